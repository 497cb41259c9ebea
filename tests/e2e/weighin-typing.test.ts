// Typing weights in Chromium against the real hall server: Enter through the list while another
// page writes athletes, refused and cleared values, absent marks, the panel's tabs and search,
// and adding an athlete at the scales.
import type { Page } from 'playwright-core';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { launchChromium } from './chromium.mjs';
import { openApp } from './pages';
import { fieldValue, focusedField, open, seedTournament, serverAthletes, waitServer, waitToast, YEAR } from './weighin-pages';
import { useHall } from './fixture';

const { server, chrome } = useHall({ browser: { viewport: { width: 1280, height: 1600 } } });

let page: Page;
let other: Page;

// Typed here (t…) and written by the other page (o…), alternating in name order.
const NAMES: Array<[string, string]> = [
  ['t1', 'Андреев Андрей'],
  ['o1', 'Бондарев Борис'],
  ['t2', 'Воробьёв Вадим'],
  ['o2', 'Гусев Геннадий'],
  ['t3', 'Дмитриев Денис'],
  ['o3', 'Егоров Егор'],
  ['t4', 'Жуков Женя'],
  ['o4', 'Зайцев Захар'],
  ['t5', 'Иванов Иван'],
  ['o5', 'Козлов Кирилл'],
  ['t6', 'Лебедев Лев'],
  ['o6', 'Морозов Марк'],
];
const TYPED: Record<string, [string, number, string]> = {
  t1: ['46,5', 46.5, '50'],
  t2: ['38.2', 38.2, '42'],
  t3: ['55', 55, '55'],
  t4: ['60,05', 60.05, '66'],
  t5: ['74,3', 74.3, '73+'],
};

beforeAll(async () => {
  // Tall enough that the toast never covers the rows the test clicks.
  page = await openApp(chrome.context, `${server.url}/#vzveshivanie`);
  other = await openApp(chrome.context, `${server.url}/#turnir`);
});

beforeEach(async () => {
  // A page behind another one gets no animation frames, and every click waits for them.
  await page.bringToFront();
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await seedTournament(page, NAMES.map(([id, name]) => ({ id, name, club: id.startsWith('t') ? 'СШ Север' : 'СШ Юг' })));
  await open(page, 'vzveshivanie', 'input[data-kg="o6"]');
  await other.waitForFunction(() => Object.keys(window.__judo.state.athletes).length === 12);
});

describe('typing with Enter', () => {
  it('goes through the list while another page writes athletes: nothing typed or written is lost', async () => {
    // The other page weighs the o… athletes, one every 120 ms, while this one types.
    const writing = other.evaluate(async () => {
      const j = window.__judo as any;
      for (let i = 1; i <= 6; i++) {
        const a = j.state.athletes[`o${i}`];
        const kg = 40 + i;
        await j.store.set('athletes', a.id, { ...a, kg, cat: (window as any).JE.weightFor(j.state.settings, a.age, a.g, kg), status: 'ok' });
        await new Promise((r) => setTimeout(r, 120));
      }
    });
    await page.click('input[data-kg="t1"]');
    for (const [id] of NAMES.slice(0, 10)) {
      expect(await focusedField(page)).toBe(id);
      const typed = TYPED[id];
      if (typed) await page.keyboard.type(typed[0], { delay: 15 });
      await page.keyboard.press('Enter');
    }
    await writing;
    // t6 is half typed when the other page changes that very athlete.
    expect(await focusedField(page)).toBe('t6');
    await page.keyboard.type('4');
    await other.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('athletes', 't6', { ...j.state.athletes.t6, club: 'СШ Восток' });
    });
    await page.waitForFunction(() => document.querySelector('tr[data-ath="t6"] td:nth-child(2)')?.textContent === 'СШ Восток');
    expect(await page.evaluate(() => [(document.activeElement as HTMLInputElement).value, (document.activeElement as HTMLInputElement).selectionStart])).toEqual(['4', 1]);
    // Rows of the other page's athletes show its weights while the cursor is still in the list.
    expect(await fieldValue(page, 'o5')).toBe('45');
    expect(await page.textContent('tr[data-ath="o6"] .wi-cat')).toBe('до 46 кг');
    expect(await page.textContent('#wiHead')).toBe('Взвешивание, осталось 1');
    await page.keyboard.type('8,5');
    await page.keyboard.press('Enter');

    const s = await waitServer(server.url, (x) => x.t6?.kg === 48.5 && x.o6?.kg === 46, 'every weight');
    for (const [id, [, kg, cat]] of Object.entries(TYPED)) expect(s[id], id).toMatchObject({ kg, cat, status: 'ok' });
    for (let i = 1; i <= 6; i++) expect(s[`o${i}`].kg).toBe(40 + i);
    expect(s.t6).toMatchObject({ kg: 48.5, cat: '50', club: 'СШ Восток' });
    expect(await page.textContent('#wiHead')).toBe('Взвешивание, осталось 0');
  });

  it('refuses weights outside 10–300 kg and unreadable text, keeping the stored weight and the cursor', async () => {
    await page.click('input[data-kg="t1"]');
    await page.keyboard.type('46,5');
    await page.keyboard.press('Enter');
    await page.click('input[data-kg="t1"]');
    const range = 'Андреев Андрей: вес не изменён. Вес должен быть от 10 до 300 кг.';
    for (const [text, message] of [
      ['465', range],
      ['4,6', range],
      ['-50', range],
      ['46 кг', 'Андреев Андрей: вес не изменён. Вес не распознан: введите число, например 46,5.'],
    ]) {
      await page.fill('input[data-kg="t1"]', text);
      await page.keyboard.press('Enter');
      await waitToast(page, message);
      expect(await focusedField(page)).toBe('t1');
      expect(await fieldValue(page, 't1')).toBe('46.5');
    }
    await page.waitForTimeout(300);
    expect((await serverAthletes(server.url)).t1).toMatchObject({ kg: 46.5, cat: '50', status: 'ok' });
  });

  it('the refusal names its athlete and goes once the next athlete is weighed', async () => {
    await page.fill('input[data-kg="t2"]', '465');
    await page.keyboard.press('Enter');
    await waitToast(page, 'Воробьёв Вадим: вес не изменён. Вес должен быть от 10 до 300 кг.');
    await page.fill('input[data-kg="t2"]', '46,5');
    await page.keyboard.press('Enter');
    await page.keyboard.type('55');
    await page.keyboard.press('Enter');
    await waitServer(server.url, (s) => s.t2?.kg === 46.5 && s.o2?.kg === 55, 't2 and o2 weighed');
    // Long before the 6 s of the refusal are over.
    expect(await page.evaluate(() => document.getElementById('toast')!.hidden)).toBe(true);
    // A refusal of another athlete is not taken away by a weight saved elsewhere meanwhile.
    await page.fill('input[data-kg="t3"]', 'abc');
    await page.keyboard.press('Enter');
    await waitToast(page, 'Дмитриев Денис: вес не изменён.');
    await other.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('athletes', 'o3', { ...j.state.athletes.o3, kg: 50 });
    });
    await waitServer(server.url, (s) => s.o3?.kg === 50, 'o3 weighed by the other page');
    expect(await page.textContent('#toast')).toContain('Дмитриев Денис: вес не изменён.');
  });

  it('clearing a weight returns the athlete to registration without category; the change event writes too', async () => {
    await page.fill('input[data-kg="t2"]', '50');
    await page.click('#wiHead'); // leaving the field is a change
    await waitServer(server.url, (s) => s.t2?.kg === 50, 't2 at 50');
    await page.fill('input[data-kg="t2"]', '');
    await page.keyboard.press('Enter');
    await waitServer(server.url, (s) => s.t2?.kg === null && s.t2?.cat === null && s.t2?.status === 'reg', 't2 cleared');
    await page.fill('input[data-kg="t3"]', '0');
    await page.keyboard.press('Enter');
    expect((await serverAthletes(server.url)).t3.kg).toBeNull();
  });

  it('marks an athlete absent and back; a typed weight brings an absent athlete back', async () => {
    await page.click('tr[data-ath="t4"] [data-act="toggleOut"]');
    await waitServer(server.url, (s) => s.t4?.status === 'out', 't4 absent');
    await page.waitForSelector('tr[data-ath="t4"].wi-out');
    expect(await page.textContent('tr[data-ath="t4"] [data-act="toggleOut"]')).toBe('Вернуть');
    // Enter through an untouched field of an absent athlete leaves them absent.
    await page.click('input[data-kg="t4"]');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    expect((await serverAthletes(server.url)).t4.status).toBe('out');
    await page.click('input[data-kg="t4"]');
    await page.keyboard.type('70');
    await page.keyboard.press('Enter');
    await waitServer(server.url, (s) => s.t4?.status === 'ok' && s.t4?.kg === 70 && s.t4?.cat === '73', 't4 back and weighed');
    await page.click('tr[data-ath="t5"] [data-act="toggleOut"]');
    await page.click('tr[data-ath="t5"] [data-act="toggleOut"]');
    await waitServer(server.url, (s) => s.t5?.status === 'reg', 't5 back without a category');
  });
});

it('reads "46,5" and "46.5" alike in a browser of another language', async () => {
  const en = await launchChromium({ locale: 'en-US' });
  try {
    const p = await openApp(en.context, `${server.url}/#vzveshivanie`);
    await p.waitForSelector('input[data-kg="o1"]');
    expect(await p.getAttribute('input[data-kg="o1"]', 'inputmode')).toBe('decimal');
    await p.click('input[data-kg="o1"]');
    await p.keyboard.type('46,5');
    await p.keyboard.press('Enter');
    await p.keyboard.type('47.5');
    await p.keyboard.press('Enter');
    await waitServer(server.url, (s) => s.o1?.kg === 46.5 && s.t2?.kg === 47.5, 'both weights');
  } finally {
    await en.close();
  }
});

describe('the panel at the scales', () => {
  beforeEach(async () => {
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('athletes', 't1', { ...j.state.athletes.t1, kg: 46.5, cat: '50', status: 'ok' });
      await j.store.set('athletes', 't2', { ...j.state.athletes.t2, kg: 120, cat: null, status: 'reg' });
      await j.store.set('athletes', 't3', { ...j.state.athletes.t3, status: 'out' });
    });
    await open(page, 'vesy', '#vesySearch');
  });

  it('counts, filters by tab and search, and keeps a weighed row until the list is left', async () => {
    const tiles = await page.$$eval('#wiCounters .tile', (ts) => ts.map((t) => t.textContent));
    expect(tiles).toEqual(['2взвешено', '9осталось', '1не явились', '1без категории']);
    const rows = () => page.$$eval('tr[data-ath]', (trs) => trs.map((tr) => (tr as HTMLElement).dataset.ath));
    expect(await rows()).toEqual(['o1', 'o2', 'o3', 't4', 'o4', 't5', 'o5', 't6', 'o6']);
    await page.click('[data-act="vesyF"][data-f="done"]');
    await page.waitForSelector('[data-act="vesyF"][data-f="done"].on');
    expect(await rows()).toEqual(['t1', 't2', 't3']);
    await page.click('[data-act="vesyF"][data-f="left"]');
    await page.fill('#vesySearch', 'юг');
    await page.waitForFunction(() => document.querySelectorAll('tr[data-ath]').length === 6);
    await page.fill('#vesySearch', 'Козл');
    await page.waitForFunction(() => document.querySelectorAll('tr[data-ath]').length === 1);
    await page.click('input[data-kg="o5"]');
    await page.keyboard.type('52');
    await page.keyboard.press('Enter');
    expect(await page.$$eval('#wiCounters .tile', (ts) => ts[0]!.textContent)).toBe('3взвешено');
    await page.fill('#vesySearch', 'нет такого');
    await page.waitForSelector('text=Никого не найдено.');
  });

  it('adds an athlete who is not in the entry list, once', async () => {
    await page.click('[data-act="vesyAdd"]');
    await page.fill('#va-name', '  Новиков   Никита  ');
    await page.fill('#va-dob', `${YEAR - 14}-05-14`);
    await page.fill('#va-kg', '52,4');
    await page.fill('#va-club', 'СШ Юг');
    expect(await page.inputValue('#va-rank')).toBe('б/р');
    await page.click('#vesyAddForm button[type="submit"]');
    await waitToast(page, 'Добавлен и взвешен: Новиков Никита, до 55 кг');
    const s = await waitServer(server.url, (x) => Object.values(x).some((a) => a.name === 'Новиков Никита'), 'the new athlete');
    expect(Object.values(s).find((a) => a.name === 'Новиков Никита')).toMatchObject({
      dob: `${YEAR - 14}-05-14`, by: YEAR - 14, g: 'm', club: 'СШ Юг', rank: 'б/р', decl: '', kg: 52.4, cat: '55', status: 'ok', late: true, ageManual: false, age: 'u15',
    });
    expect(await page.$('#vesyAddForm')).toBeNull();
    await page.click('[data-act="vesyAdd"]');
    await page.fill('#va-name', 'НОВИКОВ никита');
    await page.fill('#va-dob', `${YEAR - 14}-05-14`);
    await page.fill('#va-kg', '53');
    await page.click('#vesyAddForm button[type="submit"]');
    await waitToast(page, 'Новиков Никита уже есть в списке — найдите его через поиск и введите вес.');
    await page.fill('#va-dob', '1921-01-01');
    await page.fill('#va-kg', '400');
    await page.click('#vesyAddForm button[type="submit"]');
    await waitToast(page, 'Вес должен быть от 10 до 300 кг.');
    await page.fill('#va-kg', '80');
    await page.click('#vesyAddForm button[type="submit"]');
    await waitToast(page, 'Добавлен НОВИКОВ никита, но год рождения 1921 не входит ни в одну группу. Сообщите секретарю.');
    const all = await waitServer(server.url, (x) => Object.values(x).filter((a) => a.late).length === 2, 'two athletes added');
    expect(Object.values(all).find((a) => a.by === 1921)).toMatchObject({ age: null, kg: 80, cat: null, status: 'reg' });
  });
});

describe('a long list', () => {
  it('after each weight the cursor is in the next athlete\'s field, past every edge of the rows drawn', async () => {
    // Far more athletes than a screen draws at once, on a short screen: Enter runs past the
    // drawn rows many times over.
    const many = Array.from({ length: 400 }, (_, i) => ({ id: `l${String(i).padStart(3, '0')}`, name: `Участник ${String(i).padStart(3, '0')}` }));
    await seedTournament(page, many);
    await page.setViewportSize({ width: 1280, height: 700 });
    try {
      await open(page, 'vesy', 'input[data-kg="l000"]');
      await page.click('input[data-kg="l000"]');
      const lost: string[] = [];
      for (let i = 0; i < 90; i++) {
        const want = many[i]!.id;
        const at = await focusedField(page);
        if (at !== want) lost.push(`${want}: ${at}`);
        if (at !== want) await page.click(`input[data-kg="${want}"]`);
        await page.keyboard.type(String(40 + (i % 20)));
        await page.keyboard.press('Enter');
      }
      expect(lost).toEqual([]);
      await waitServer(server.url, (s) => many.slice(0, 90).every((a) => s[a.id]?.kg === 40 + (Number(a.id.slice(1)) % 20)), 'the 90 weights');
    } finally {
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await page.setViewportSize({ width: 1280, height: 1600 });
    }
  });
});
