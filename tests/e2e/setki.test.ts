// The draw and protocols screen on the real hall server: the sample tournament drawn at once,
// every system's view with its results entered through the dialog until the places stand, the
// leaders, the exchange of positions, a cancelled semi-final seen on a second page, a tie settled
// by hand, corrected places, and a device whose writes are refused.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { startRelay } from '../support/relay';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';
import {
  addCategory, catIdOf, drawWith, enginePlaces, enterResult, fightThrough, openCategory, row, serverCat, shownPlaces, untilServerCat,
} from './setki-pages';

const { server, chrome } = useHall();
let main: Page;

const until = (p: Page, fn: (arg: any) => unknown, arg?: unknown, timeout = 10_000) => p.waitForFunction(fn as any, arg, { polling: 50, timeout });
const text = (p: Page, sel: string) => p.evaluate((s) => (document.querySelector(s) as HTMLElement | null)?.innerText ?? '', sel);

async function go(p: Page, hash: string): Promise<void> {
  await p.bringToFront();
  await p.evaluate((h) => (location.hash = h), hash);
  await until(p, (h) => (window.__judo.ui as any).route === h.slice(1), hash);
}

async function confirmWith(p: Page, question: string | RegExp, yes = true): Promise<void> {
  await until(p, () => !!document.querySelector('#modal .ask'));
  const q = await text(p, '#modal .ask');
  if (typeof question === 'string') expect(q).toBe(question);
  else expect(q).toMatch(question);
  await p.click(`#modal [data-act="${yes ? 'askYes' : 'askNo'}"]`);
}

beforeAll(async () => {
  main = await openApp(chrome.context, `${server.url}/#setki`);
});

describe('the sample tournament', () => {
  it('before the weigh-in the screen says where categories come from', async () => {
    expect(await text(main, '#view .empty-cats')).toContain('Категорий пока нет');
    expect(await text(main, '#view .empty-cats')).toContain('Категории появятся после взвешивания.');
    await main.click('#view .empty-cats [data-act="nav"]');
    await until(main, () => window.__judo.ui.route === 'vzveshivanie');
  });

  it('is drawn with one button, the mats spread by the bouts, and a second press has nothing to do', async () => {
    await go(main, '#turnir');
    await main.click('[data-act="demo"]:not([data-big])');
    await waitToast(main, /^Пример загружен/);
    await go(main, '#setki');
    const rows = await main.locator('table.cats tbody tr[data-key]').count();
    expect(rows).toBeGreaterThan(5);
    expect(await main.locator('table.cats .chip', { hasText: 'нет жеребьёвки' }).count()).toBe(rows);
    await main.click('[data-act="drawAll"]');
    await waitToast(main, `Жеребьёвка проведена: ${rows}`);
    const cats = await until(main, (n) => {
      const list = Object.values((window.__judo.state as any).cats) as any[];
      return list.length === n && list.every((c) => c.drawnAt) ? list : null;
    }, rows).then((h) => h.jsonValue() as Promise<any[]>);
    // Every category with bouts is on a mat; one-athlete categories are on none.
    for (const c of cats) expect(c.tatami > 0).toBe((c.matches ?? []).length > 0);
    expect(await main.locator('table.cats .chip', { hasText: 'нет жеребьёвки' }).count()).toBe(0);
    await main.click('[data-act="drawAll"]');
    await waitToast(main, 'Все категории уже разыграны');
  });
});

const SYSTEMS: [w: string, n: number, choice: string, label: string, view: string][] = [
  ['40', 5, 'ko', 'Олимпийская (без утешения)', '.br.main'],
  ['41', 8, 'repf', 'Олимпийская (с утешением от полуфиналиста)', '.br.tree'],
  ['42', 16, 'repf', 'Олимпийская (с утешением от полуфиналиста)', '.br.tree'],
  ['43', 8, 'repfin', 'Олимпийская (с утешением от финалистов)', '.br.tree'],
  ['44', 7, 'groups', 'Смешанная система (6–8 участников)', '.gtable'],
  ['45', 9, 'fours', 'Круговая (по четвёркам)', '.gtable'],
  ['46', 3, 'rr', 'Круговая (2–6 участников)', '.gtable'],
  ['47', 4, 'rr', 'Круговая (2–6 участников)', '.gtable'],
  ['48', 5, 'auto', 'Круговая (2–6 участников)', '.gtable'],
];

describe('every system on screen, fought through the result dialog', () => {
  it.each(SYSTEMS)('до %s кг: %i athletes, %s', async (w, n, choice, label, view) => {
    await main.bringToFront();
    await addCategory(main, w, n);
    const id = await catIdOf(main, w);
    await drawWith(main, id, choice);
    await openCategory(main, id);
    expect(await text(main, '#catView .cv-sys')).toBe(label);
    expect(await main.locator(`#catView ${view}`).count()).toBeGreaterThan(0);
    // Every bout the engine has (void ones aside) has its box, drawn once.
    const boxes = await main.evaluate((cid) => {
      const JE = (window as any).JE;
      const r = JE.resolver((window.__judo.state as any).cats[cid], null);
      const want = r.bouts.filter((b: any) => r.st[b.id].status !== 'void').map((b: any) => `bx-${b.id}`).sort();
      const got = [...document.querySelectorAll('#catView .bx')].map((e) => (e as HTMLElement).dataset.key).sort();
      return { want, got };
    }, id);
    expect(boxes.got).toEqual(boxes.want);
    const results = await fightThrough(main, id);
    expect(results).toBeGreaterThan(0);
    const computed = await enginePlaces(main, id);
    expect(computed.finished).toBe(true);
    expect(computed.rows).toHaveLength(n);
    expect(await shownPlaces(main)).toEqual(computed.rows);
    expect(await text(main, `${row(id)} .chip`)).toBe(`${results} из ${results}`);
  });

  it('keeps a bracket of 64 legible on a 1366×768 screen: no box over another, names at 13 px, the bracket scrolls', async () => {
    await main.setViewportSize({ width: 1366, height: 768 });
    await addCategory(main, '64', 64);
    const id = await catIdOf(main, '64');
    await drawWith(main, id, 'repf');
    await openCategory(main, id);
    const m = await main.evaluate(() => {
      const boxes = [...document.querySelectorAll('#catView .br.main > .bx')].map((b) => b.getBoundingClientRect());
      let overlaps = 0;
      for (let i = 0; i < boxes.length; i++)
        for (let k = i + 1; k < boxes.length; k++) {
          const a = boxes[i]!;
          const b = boxes[k]!;
          if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) overlaps++;
        }
      const scroller = document.querySelector('#catView .br-scroll') as HTMLElement;
      const name = document.querySelector('#catView .br.main .bx-s .nm') as HTMLElement;
      const card = document.getElementById('catView')!.getBoundingClientRect();
      return {
        boxes: boxes.length, overlaps, font: parseFloat(getComputedStyle(name).fontSize),
        scrollsSideways: scroller.scrollWidth > scroller.clientWidth, scrollsDown: scroller.scrollHeight > scroller.clientHeight,
        fitsScreen: scroller.getBoundingClientRect().width <= card.width,
      };
    });
    expect(m).toEqual({ boxes: 63, overlaps: 0, font: 13.5, scrollsSideways: true, scrollsDown: true, fitsScreen: true });
    await main.setViewportSize({ width: 1280, height: 800 });
  });

  it('shows a one-athlete category as won without bouts and an undrawn one as its roster', async () => {
    const [only] = await addCategory(main, '49', 1, { names: ['Одинцов Олег Олегович'] });
    const solo = await catIdOf(main, '49');
    await drawWith(main, solo, 'auto');
    await openCategory(main, solo);
    expect(await text(main, '#catView .solo')).toBe('Единственный участник занимает первое место без схваток: Одинцов Олег.');
    expect(only).toBeTruthy();
    await addCategory(main, '50', 3, { names: ['Аксёнов Ян Янович', 'Быков Лев Львович', 'Волков Ян Львович'] });
    const undrawn = await catIdOf(main, '50');
    await openCategory(main, undrawn);
    expect(await text(main, '#catView .roster')).toBe('Участники: Аксёнов Ян, Быков Лев, Волков Ян');
    expect(await text(main, `${row(undrawn)} .chip`)).toBe('нет жеребьёвки');
    expect(await main.locator('#catView [data-act="drawOne"]').textContent()).toBe('Провести жеребьёвку');
  });
});

describe('the selectors of the category list', () => {
  it('carry only the chosen option until pressed, then all of them', async () => {
    const [a, b] = [await catIdOf(main, '40'), await catIdOf(main, '41')];
    const count = (sel: string) => main.evaluate((s) => document.querySelector(s)!.querySelectorAll('option').length, sel);
    expect(await count(`${row(a)} select[data-chg="catSys"]`)).toBe(1);
    await main.click(`${row(a)} select[data-chg="catSys"]`);
    await until(main, (s) => document.querySelector(s)!.querySelectorAll('option').length > 1, `${row(a)} select[data-chg="catSys"]`);
    expect(await main.inputValue(`${row(a)} select[data-chg="catSys"]`)).toBe('ko');
    expect(await count(`${row(a)} select[data-chg="catTat"]`)).toBe(4);
    expect(await count(`${row(b)} select[data-chg="catSys"]`)).toBe(1);
    await main.keyboard.press('Escape');
  });
});

describe('before and after the first result', () => {
  let id: string;
  let ids: string[];

  beforeAll(async () => {
    ids = await addCategory(main, '51', 8, { clubs: ['Север', 'Юг', 'Восток', 'Запад'] });
    id = await catIdOf(main, '51');
  });

  it('the leaders dialog refuses one number twice, places leader 1 on top and moves him when changed', async () => {
    await openCategory(main, id);
    await main.click('#catView [data-act="seedsEdit"]');
    await main.selectOption(`#modal select[name="seed_${ids[3]}"]`, '1');
    await main.selectOption(`#modal select[name="seed_${ids[5]}"]`, '1');
    await main.click('#modal [data-act="seedsApply"]');
    await waitToast(main, '«М1» выбран у двух спортсменов. У каждого лидера свой номер.');
    await main.selectOption(`#modal select[name="seed_${ids[5]}"]`, '0');
    await main.click('#modal [data-act="seedsApply"]');
    await waitToast(main, 'Лидеры веса применены: жеребьёвка проведена с учётом маток и подматок.');
    let cat = await untilServerCat(server.url, id, (c) => !!c.drawnAt && c.seeds?.[ids[3]!] === 1, 'the leader');
    expect(cat.system).toBe('repf');
    expect(cat.slots[0]).toBe(ids[3]);
    expect(await text(main, '#catView .leaders')).toMatch(/^Лидеры веса: М1 /);

    // The leader is moved: another athlete is М1, the first one М2 (the top of the lower half).
    await main.click('#catView [data-act="seedsEdit"]');
    await main.selectOption(`#modal select[name="seed_${ids[3]}"]`, '2');
    await main.selectOption(`#modal select[name="seed_${ids[6]}"]`, '1');
    await main.click('#modal [data-act="seedsApply"]');
    await waitToast(main, 'Лидеры веса применены: жеребьёвка проведена с учётом маток и подматок.');
    cat = await untilServerCat(server.url, id, (c) => c.seeds?.[ids[6]!] === 1 && c.slots[0] === ids[6], 'the moved leader');
    expect(cat.slots[4]).toBe(ids[3]);
  });

  it('exchanges two positions with two clicks, and refuses once a bout has a result', async () => {
    await openCategory(main, id);
    const before = (await serverCat(server.url, id)).slots as (string | null)[];
    await main.click('#catView .sw-chip[data-i="1"]');
    expect(await main.locator('#catView .sw-chip.on').count()).toBe(1);
    await main.click('#catView .sw-chip[data-i="2"]');
    const after = await untilServerCat(server.url, id, (c) => c.slots[1] === before[2], 'the exchange');
    expect([after.slots[1], after.slots[2]]).toEqual([before[2], before[1]]);
    // Bouts that refer to positions follow the exchange.
    expect(await main.evaluate((cid) => (window as any).JE.resolver((window.__judo.state as any).cats[cid], null).st.m1.b, id)).toBe(before[2]);

    await enterResult(main, id, 'm1', 'a');
    expect(await main.locator('#catView .exchange').count()).toBe(0);
    await main.evaluate((cid) => (window.__judo as any).A.swap({ id: cid, i: '0' }), id);
    await waitToast(main, 'В категории уже есть результаты: поменять участников местами нельзя.');
    expect((await serverCat(server.url, id)).slots).toEqual(after.slots);
  });

  it('a redraw over results asks first, and refusing leaves everything as it was', async () => {
    const stored = await serverCat(server.url, id);
    await main.click(`${row(id)} [data-act="drawOne"]`);
    await confirmWith(main, 'В категории уже есть результаты. Провести жеребьёвку заново и удалить их?', false);
    await main.waitForTimeout(200);
    expect(await serverCat(server.url, id)).toEqual(stored);
  });

  it('an athlete weighed into the drawn category marks it stale and keeps its bouts and results', async () => {
    await addCategory(main, '51', 1, { prefix: 'late51' });
    await until(main, (sel) => document.querySelector(sel)?.textContent === 'состав изменён', `${row(id)} .chip`);
    expect(await text(main, '#catView .stale-note')).toBe('Состав категории изменился после жеребьёвки. Проведите её заново.');
    expect(await main.locator('#catView .bx').count()).toBeGreaterThan(0);
    // Drawing all (the undrawn category of 50 kg is due) leaves a stale category with results alone.
    const drawnAt = (await serverCat(server.url, id)).drawnAt;
    await main.click('[data-act="drawAll"]');
    await waitToast(main, 'Жеребьёвка проведена: 1');
    const kept = await serverCat(server.url, id);
    expect(kept.drawnAt).toBe(drawnAt);
    expect(kept.matches.find((b: any) => b.id === 'm1').res).toBeTruthy();
    await main.click('[data-act="drawAll"]');
    await waitToast(main, 'Все категории уже разыграны');
  });
});

describe('results seen on a second page', () => {
  it('cancelling a semi-final result turns the final back to pending, writing it again restores the final', async () => {
    const id = await catIdOf(main, '41');
    const other = await openApp(chrome.context, `${server.url}/#setki`);
    await openCategory(other, id);
    const cat = await serverCat(server.url, id);
    const semi = cat.matches.find((b: any) => b.stage === 'semi');
    const final = cat.matches.find((b: any) => b.stage === 'final');
    expect(await other.getAttribute(`#catView [data-key="bx-${final.id}"]`, 'class')).toMatch(/\bdone\b/);

    await main.bringToFront();
    await openCategory(main, id);
    await main.click(`#catView [data-act="openMatch"][data-m="${semi.id}"]`);
    await main.click('#modal [data-act="clearRes"]');
    await confirmWith(main, `Отменить результат схватки №${semi.id.slice(1)}?`);
    await waitToast(main, 'Результат отменён. Следующие схватки этой ветки потребуется провести заново.');
    await until(other, (sel) => /\bpending\b/.test(document.querySelector(sel)?.className ?? ''), `#catView [data-key="bx-${final.id}"]`);
    expect(await other.locator('#catView ol.places li').count()).toBeLessThan(8);

    await enterResult(main, id, semi.id, semi.res.win, semi.res.type);
    await until(other, (sel) => /\bdone\b/.test(document.querySelector(sel)?.className ?? ''), `#catView [data-key="bx-${final.id}"]`);
    expect(await shownPlaces(other)).toEqual((await enginePlaces(other, id)).rows);
    await other.close();
  });
});

describe('places by hand', () => {
  it('a three-way tie is shown, and settled by a place order', async () => {
    const ids = await addCategory(main, '52', 3);
    const id = await catIdOf(main, '52');
    await drawWith(main, id, 'rr');
    await openCategory(main, id);
    const slots = (await serverCat(server.url, id)).slots as string[];
    // 0 beats 1, 2 beats 0, 1 beats 2: a circle of equal wins.
    await enterResult(main, id, 'm1', 'a');
    await enterResult(main, id, 'm2', 'b');
    await enterResult(main, id, 'm3', 'b');
    expect(await text(main, '#catView .gt-tie')).toMatch(/^Равенство побед и баллов: /);
    expect(await main.locator('#catView .gt-tie [data-act="tie"]').count()).toBe(0);
    expect(await main.locator('#catView ol.places li').count()).toBe(0);
    await main.click('#catView .gt-tie [data-act="manualOrder"]');
    const order = [slots[1]!, slots[2]!, slots[0]!];
    const selects = main.locator('#modal select[name="place"]');
    // One athlete on two places is refused.
    await selects.nth(0).selectOption(order[0]);
    await selects.nth(1).selectOption(order[0]);
    await main.click('#modal button[type="submit"]');
    await waitToast(main, 'Каждому месту нужен свой спортсмен');
    for (let i = 0; i < 3; i++) await selects.nth(i).selectOption(order[i]!);
    await main.click('#modal button[type="submit"]');
    await waitToast(main, 'Порядок мест сохранён');
    const stored = await untilServerCat(server.url, id, (c) => !!c.manualOrder?.all, 'the place order');
    expect(stored.manualOrder.all).toEqual(order);
    const computed = await enginePlaces(main, id);
    expect(computed.finished).toBe(true);
    expect(await shownPlaces(main)).toEqual(computed.rows);
    expect(ids).toContain(order[0]);
  });

  it('corrects a place by hand and gives the computed places back', async () => {
    const id = await catIdOf(main, '40');
    await openCategory(main, id);
    const before = await shownPlaces(main);
    await main.click('#catView [data-act="fixPlaces"]');
    const field = main.locator('#modal input[type="number"]').nth(1);
    await field.fill('4');
    await main.click('#modal button[type="submit"]');
    await waitToast(main, 'Места исправлены: 1');
    const stored = await untilServerCat(server.url, id, (c) => Object.keys(c.placeFix ?? {}).length === 1, 'the corrected place');
    expect(Object.values(stored.placeFix)).toEqual([4]);
    const after = await shownPlaces(main);
    expect(after).toEqual((await enginePlaces(main, id)).rows);
    expect(after.find(([, name]) => name === before[1]![1])![0]).toBe('4');

    await main.click('#catView [data-act="fixPlaces"]');
    expect(await main.locator('#modal .chip', { hasText: 'исправлено' }).count()).toBe(1);
    await main.click('#modal [data-act="resetPlaces"]');
    await waitToast(main, 'Места посчитаны программой');
    await untilServerCat(server.url, id, (c) => Object.keys(c.placeFix ?? {}).length === 0, 'no corrections');
    expect(await shownPlaces(main)).toEqual(before);
  });
});

describe('sambo systems by points', () => {
  it.each([
    ['60', 6, 'pen6', 'С выбыванием после 6 штрафных очков'],
    ['61', 6, 'lose2', 'С выбыванием после 2 поражений'],
  ])('до %s кг: %i athletes, %s', async (w, n, choice, label) => {
    await main.evaluate(async () => {
      const j = window.__judo as any;
      if (j.state.settings.sport !== 'sambo') await j.store.set('meta', 'settings', { ...j.state.settings, sport: 'sambo' });
    });
    await addCategory(main, w, n);
    const id = await catIdOf(main, w);
    await drawWith(main, id, choice);
    await openCategory(main, id);
    expect(await text(main, '#catView .cv-sys')).toBe(label);
    expect(await main.locator('#catView table.ptable').count()).toBeGreaterThan(0);
    await fightThrough(main, id, 'points');
    const computed = await enginePlaces(main, id);
    expect(computed.finished).toBe(true);
    expect(await shownPlaces(main)).toEqual(computed.rows);
    expect(await main.locator('#catView table.ptable .chip', { hasText: 'борется' }).count()).toBe(0);
  });
});

describe('a device that may not change the draw', () => {
  it('is told so, and the category stays as it was', async () => {
    const relay = await startRelay(server.port);
    try {
      const judge = await openApp(chrome.context, `${relay.url}/#setki`);
      await until(judge, () => !!window.__judo.state.settings?.adminId);
      const device = await judge.evaluate(() => (window.__judo as any).access.id as string);
      await main.evaluate(async (d) => {
        await (window.__judo as any).store.set('grants', d, { role: 'glavsud', extra: [], revoked: false, at: Date.now() });
      }, device);
      await until(judge, () => window.__judo.ui.route === 'setki' && !!document.querySelector('table.cats'));
      await addCategory(main, '70', 4);
      const id = await catIdOf(main, '70');
      await judge.bringToFront();
      await judge.waitForSelector(row(id));
      await judge.click(`${row(id)} [data-act="drawOne"]`);
      await waitToast(judge, /^Жеребьёвка не записана: изменение не принято/);
      expect(await text(judge, `${row(id)} .chip`)).toBe('нет жеребьёвки');
      await judge.click('[data-act="drawAll"]');
      await waitToast(judge, /^Жеребьёвка не записана: изменение не принято .*Категории остались как были\.$/);
      expect((await serverState(server.url)).cats?.[id]).toBeUndefined();
      await judge.close();
    } finally {
      await relay.close();
    }
  });
});

describe('team mode', () => {
  it('gives the route to the team competitions', async () => {
    await main.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('meta', 'settings', { ...j.state.settings, mode: 'kom' });
    });
    await until(main, () => !!document.querySelector('#komTeams'));
    expect(await text(main, '#top .nav[data-r="setki"]')).toBe('Жеребьёвка и командные встречи');
    await main.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('meta', 'settings', { ...j.state.settings, mode: 'lk' });
    });
    await until(main, () => !!document.querySelector('table.cats'));
  });
});
