// The mats' schedule on the draw screen and the time estimate of the tournament screen, for the
// sample tournament on the real hall server: the plan of the mats, a mat reserved for girls, a
// category moved by hand, the final block opened and held back again.
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';
import { choose, row, untilServerCat } from './setki-pages';

const { server, chrome } = useHall();
let main: Page;

const until = (p: Page, fn: (arg: any) => unknown, arg?: unknown) => p.waitForFunction(fn as any, arg, { polling: 50, timeout: 10_000 });
const texts = (p: Page, sel: string) => p.evaluate((s) => [...document.querySelectorAll(s)].map((e) => (e as HTMLElement).innerText.trim()), sel);

/** What the engine says for the replica of the page. */
function engine<T>(p: Page, what: 'plan' | 'finals' | 'time' | 'spread'): Promise<T> {
  return p.evaluate((w) => {
    const j = window.__judo as any;
    const JE = (window as any).JE;
    const s = JE.effectiveSettingsOf(j.state.settings);
    const list = JE.categoryList(j.state.athletes, j.state.cats, s);
    if (w === 'plan') return JE.matPlan(list, s);
    if (w === 'finals') return { card: JE.finalsCard(list, s), block: JE.finalBlock(list, s) };
    if (w === 'spread') return JE.spread(list, s);
    return JE.timeEstimate(list, s);
  }, what) as Promise<T>;
}

async function settingsOf(): Promise<Record<string, any>> {
  return ((await serverState(server.url)).meta?.settings ?? {}) as Record<string, any>;
}

async function untilSettings(ok: (s: Record<string, any>) => boolean): Promise<Record<string, any>> {
  const end = Date.now() + 10_000;
  for (;;) {
    const s = await settingsOf();
    if (ok(s) || Date.now() > end) return s;
    await new Promise((r) => setTimeout(r, 80));
  }
}

beforeAll(async () => {
  main = await openApp(chrome.context, `${server.url}/#turnir`);
  await main.click('[data-act="demo"]:not([data-big])');
  await waitToast(main, /^Пример загружен/);
});

describe('the time estimate of the tournament screen', () => {
  it('shows per mat the bouts and the time the schedule estimates', async () => {
    const t = await engine<any>(main, 'time');
    expect(t.show).toBe(true);
    await main.waitForSelector('#timeEstimate');
    expect(await texts(main, '#timeEstimate h2')).toEqual(['Примерное время соревнований']);
    expect(await texts(main, '#timeEstimate .tile .big')).toEqual(t.tiles.map((x: any) => x.value));
    expect(await texts(main, '#timeEstimate .tile .mute')).toEqual(t.tiles.map((x: any) => x.caption));
    expect(t.tiles[0].caption).toMatch(/^всего, \d+ схваток на 3 татами$/);
    expect(await texts(main, '#timeEstimate th')).toEqual(['Татами', 'Схваток', 'Осталось', 'Время', 'Осталось времени']);
    const cells = await main.evaluate(() => [...document.querySelectorAll('#timeEstimate tbody tr')].map((r) => [...r.children].map((c) => c.textContent)));
    expect(cells.map((c) => c.slice(0, 3))).toEqual(t.rows.map((r: any) => [r.label, String(r.bouts), String(r.left)]));
    // Before the draw no category has a mat: they are dealt out, and the note says so.
    expect(await texts(main, '#timeEstimate p')).toEqual([t.note]);
    expect(t.note).toContain('Категории без татами распределены поровну. ');
  });
});

describe('the plan of the mats on the draw screen', () => {
  beforeAll(async () => {
    await main.evaluate(() => (location.hash = '#setki'));
    await main.click('[data-act="drawAll"]');
    await waitToast(main, /^Жеребьёвка проведена: \d+$/);
  });

  it('lists each mat with its categories in running order, and the categories on no mat', async () => {
    const plan = await engine<any>(main, 'plan');
    expect(await texts(main, '#planCard h2')).toEqual(['Кто на каких татами борется']);
    expect(await texts(main, '#planCard .mat-box h3')).toEqual(plan.boxes.map((b: any) => b.title));
    expect(plan.boxes.map((b: any) => b.title)).toEqual(['Татами 1', 'Татами 2', 'Татами 3', 'Без татами']);
    expect(await texts(main, '#planCard .mat-box > p')).toEqual(plan.boxes.map((b: any) => b.summary));
    const items = await main.evaluate(() => [...document.querySelectorAll('#planCard .mat-box')].map((b) => b.querySelectorAll('li').length));
    expect(items).toEqual(plan.boxes.map((b: any) => b.categories.length));
    expect(await texts(main, '#planCard .plan-note')).toEqual([plan.note]);
    expect(await main.locator('#planCard [data-act="printPlan"]').textContent()).toBe('🖶 Распечатать');
    expect(await main.locator('#planCard [data-act="spread"]').textContent()).toBe('Распределить по татами');
  });

  it('a mat reserved for girls takes every girls\' category at the next distribution', async () => {
    await main.selectOption('#planCard .mat-box[data-mat="1"] select[data-chg="matGsel"]', 'f');
    await untilSettings((s) => s.matG?.['1'] === 'f');
    const want = await engine<any>(main, 'spread');
    await main.click('#planCard [data-act="spread"]');
    await waitToast(main, want.message);
    expect(want.message).toMatch(/^Татами: схваток \d+ \/ \d+ \/ \d+$/);
    await until(main, () => {
      const cats = Object.values((window.__judo.state as any).cats) as any[];
      return cats.filter((c) => (c.matches ?? []).length).every((c) => (c.g === 'f') === (c.tatami === 1));
    });
    expect(await main.inputValue('#planCard .mat-box[data-mat="1"] select[data-chg="matGsel"]')).toBe('f');
  });

  it('a category moved by hand keeps its mat through the distribution', async () => {
    const id = await main.evaluate(() => (Object.values((window.__judo.state as any).cats) as any[]).find((c) => c.g === 'm' && (c.matches ?? []).length > 3).id as string);
    await choose(main, `${row(id)} select[data-chg="catTat"]`, '1');
    await until(main, (i) => (window.__judo.state as any).cats[i].matHand === true, id);
    expect(await main.locator(`#planCard .mat-box[data-mat="1"] li[data-key="plan-${id}"] .chip`).textContent()).toBe('вручную');
    await main.click('#planCard [data-act="spread"]');
    await waitToast(main, /^Татами: схваток/);
    // The toast is the page's own word; the server has the write a moment later.
    const cat = await untilServerCat(server.url, id, (c) => c.tatami === 1 && c.matHand === true, 'the hand-set mat');
    expect([cat.tatami, cat.matHand]).toEqual([1, true]);
    // "—" takes it off the mats and drops the hand mark.
    await choose(main, `${row(id)} select[data-chg="catTat"]`, '0');
    await until(main, (i) => (window.__judo.state as any).cats[i].tatami === 0 && !('matHand' in (window.__judo.state as any).cats[i]), id);
    expect(await texts(main, `#planCard .mat-box.nomat li[data-key="plan-${id}"]`)).toHaveLength(1);
  });

  it('finals held back to the end are opened by hand and held back again', async () => {
    expect(await main.locator('#finalsCard').count()).toBe(0);
    await main.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('meta', 'settings', { ...j.state.settings, reglament: 'bronze_during' });
    });
    await main.waitForSelector('#finalsCard');
    const { card, block } = await engine<any>(main, 'finals');
    expect(block.left).toBeGreaterThan(0);
    expect(await texts(main, '#finalsCard p')).toEqual([
      'Схватки за 3-е место — по ходу соревнования, за 1-е место — отдельно в конце соревнований.',
      `Финалы отложены до конца соревнований. До финального блока осталось схваток: ${block.left}`,
    ]);
    expect(card.button.act).toBe('finalsOpenNow');
    await main.click('#finalsCard [data-act="finalsOpenNow"]');
    await main.waitForSelector('#modal .ask');
    expect(await texts(main, '#modal .ask')).toEqual([
      'Начать финальный блок сейчас? Схватки за 1-е место появятся в очереди татами, даже если остались другие схватки.',
    ]);
    await main.click('#modal [data-act="askYes"]');
    await waitToast(main, 'Финальный блок начат');
    expect((await untilSettings((s) => s.finalsOpen === true)).finalsOpen).toBe(true);
    await until(main, () => document.querySelector('#finalsCard [data-act="finalsHold"]'));
    expect((await texts(main, '#finalsCard p'))[1]).toBe('Финалы идут (финальный блок открыт вручную).');
    await main.click('#finalsCard [data-act="finalsHold"]');
    await waitToast(main, 'Финалы снова отложены до конца соревнований');
    expect('finalsOpen' in (await untilSettings((s) => !('finalsOpen' in s)))).toBe(false);
    await until(main, () => document.querySelector('#finalsCard [data-act="finalsOpenNow"]'));
  });
});
