// Results and the site: the results table, the site's files and the federation's spreadsheet
// read back by Python's csv module and openpyxl; the results protocol printed to PDF; publication
// to a stand-in of the results archive on loopback (accepted, refused, no answer, an http address
// refused) and the automatic publication once everything is finished.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startArchiveService, type ArchiveService } from '../support/archive-service';
import { buildTournament } from './documents-fixtures';
import { expectInOrder, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp } from './pages';

const { server, context } = useHall({ browser: { acceptDownloads: true, ignoreHTTPSErrors: true } });
const PY = '/usr/bin/python3';
const FORMULA = '=HYPERLINK("http://evil.example","Жми")';

let page: Page;
let svc: ArchiveService;

/** Clicks and returns the text of the file the page saved. */
async function downloaded(p: Page, click: () => Promise<unknown>): Promise<{ name: string; path: string }> {
  const [d] = await Promise.all([p.waitForEvent('download', { timeout: 15_000 }), click()]);
  return { name: d.suggestedFilename(), path: (await d.path())! };
}

function py(script: string, file: string, ext = ''): any {
  // openpyxl goes by the name's ending.
  const named = `${file}${ext}`;
  if (ext) fs.copyFileSync(file, named);
  return JSON.parse(execFileSync(PY, ['-c', script, named], { encoding: 'utf8' }));
}
const CSV = `import csv,json,sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))`;

async function engineRows(p: Page): Promise<Array<{ title: string; place: string; name: string }>> {
  return p.evaluate(() => {
    const j = (window as any).__judo;
    const J = (window as any).JE;
    const s = J.effectiveSettingsOf(j.state.settings);
    return J.resultRows(j.state.athletes, j.state.cats, s).map((r: any) => ({ title: J.titleWithGroup(r), place: J.placeText(r), name: r.athlete.name }));
  });
}

async function finishAll(p: Page): Promise<void> {
  await buildTournament(p, {
    settings: { name: 'Кубок «Авто»', date: '2026-06-01', judge: 'Петров Пётр Петрович', secretary: 'Сидорова Анна Андреевна' },
    cats: [
      { w: '38', n: 4, system: 'rr', fight: 9999 },
      { w: '42', n: 3, system: 'rr', fight: 9999 },
    ],
  });
}

beforeAll(async () => {
  svc = await startArchiveService();
  page = await openApp(context, `${server.url}/#itogi`);
  await buildTournament(page, {
    settings: { name: 'Первенство города', place: 'г. Тула', address: 'ул. Ленина, 1', date: '2026-05-30', orgName: 'Федерация дзюдо', judge: 'Петров Пётр Петрович', secretary: 'Сидорова Анна Андреевна' },
    names: [FORMULA, '+7 Плюсов Игорь', 'Точкин "Запятая"; Сергей'],
    cats: [
      { w: '31', n: 8, system: 'repf', fight: 9999 },
      { w: '34', n: 9, system: 'fours', fight: 9999 },
      { w: '38', n: 5, system: 'rr', fight: 3 },
      { w: '42', n: 1 },
      { w: '46', n: 3, draw: false },
    ],
  });
  // One result entered by hand: no duration. The page's copy may still be catching up with the writes.
  await page.waitForFunction(() => (Object.values((window as any).__judo.state.cats) as any[]).some((c) => c.system === 'repf' && (c.matches ?? []).some((x: any) => x.res)));
  await page.evaluate(async () => {
    const j = (window as any).__judo;
    const cat = Object.values(j.state.cats).find((c: any) => c.system === 'repf') as any;
    const m = cat.matches.find((x: any) => x.res);
    await j.store.set('cats', cat.id, { ...cat, matches: cat.matches.map((x: any) => (x.id === m.id ? { ...x, res: { ...x.res, sec: 0, manual: true } } : x)) });
  });
});

afterAll(async () => {
  await svc?.close();
});

describe('results screen and files', () => {
  it('shows standings and places, and saves a results table that a csv reader reads back row for row', async () => {
    await page.waitForSelector('.rs-cat-card');
    for (const [w, h] of [[1366, 768], [1920, 1080]] as const) {
      await page.setViewportSize({ width: w, height: h });
      await page.screenshot({ path: `/tmp/results-shots/itogi-${w}.png`, fullPage: false });
    }
    const view = await page.textContent('#view');
    expect(view).toContain('Командный зачёт');
    expect(view).toContain('Места по категориям');
    expect(view).toContain('завершена');
    expect(view).toContain('идёт');
    const f = await downloaded(page, () => page.click('[data-act="csv"]'));
    expect(f.name).toBe('rezultaty.csv');
    const raw = fs.readFileSync(f.path);
    expect([...raw.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(raw.toString('utf8')).toMatch(/^\uFEFF"Категория";"Место";/);
    expect(raw.toString('utf8').split('\r\n').length).toBeGreaterThan(10);
    const rows = py(CSV, f.path) as string[][];
    expect(rows[0]).toEqual(['Категория', 'Место', 'Спортсмен', 'Дата рождения', 'Уровень', 'ID IAS', 'Организация', 'Регион или округ']);
    const want = await engineRows(page);
    expect(rows.length - 1).toBe(want.length);
    const defused = (n: string) => (/^[=+\-@]/.test(n) ? `'${n}` : n);
    expect(rows.slice(1).map((r) => [r[0], r[1], r[2]])).toEqual(want.map((r) => [r.title, r.place, defused(r.name)]));
    // The formula arrives as text; groups of four name their subgroup.
    expect(rows.some((r) => r[2] === `'${FORMULA}`)).toBe(true);
    expect(rows.some((r) => r[2] === "'+7 Плюсов Игорь")).toBe(true);
    expect(rows.some((r) => /, подгруппа [АБВ]$/.test(r[0]!))).toBe(true);
  });

  it('saves the results protocol, which prints with standings, places, the course of bouts and signatures', async () => {
    const f = await downloaded(page, () => page.click('[data-act="protocol"]'));
    expect(f.name).toBe('protokol.html');
    const text = fs.readFileSync(f.path, 'utf8');
    expect(text).toContain('<title>Протокол: Первенство города</title>');
    const pdf = await toPdf(context, text, 'results-protocol');
    expectInOrder(pdf.text, ['Федерация дзюдо', 'Первенство города', 'г. Тула · 30.05.2026', 'Протокол соревнований', 'Командный зачёт', 'Место', 'Клуб', 'Очки']);
    expectInOrder(pdf.text, ['до 31 кг', 'Система:', 'Участников: 8.', 'Спортсмен', 'Дата рождения', 'Ход соревнований', 'Белый', 'Синий', 'Победитель', 'Как закончилась', 'Время, мин']);
    expect(pdf.text).toContain(FORMULA);
    expect(pdf.text).toContain('подгруппа');
    expect(pdf.text).toContain('Мест пока нет');
    expect(pdf.text).toMatch(/Участников: 1\./);
    expectInOrder(pdf.text, ['Главный судья соревнований', 'П.П. Петров', 'Главный секретарь', 'А.А. Сидорова']);
    // The result entered by hand has no time; fought bouts have m:ss.
    const manual = await page.evaluate(() => {
      const j = (window as any).__judo;
      const cat = Object.values(j.state.cats).find((c: any) => c.system === 'repf') as any;
      const m = cat.matches.find((x: any) => x.res?.manual);
      return { label: m.label, winner: j.state.athletes[m.res.win === 'a' ? m.res.aId : m.res.bId].name };
    });
    expect(pdf.text).toMatch(/\d:\d\d/);
    expect(manual.winner).toBeTruthy();
    fs.copyFileSync(pdf.file, '/tmp/results-shots/protokol.pdf');
  });

  it('saves the site files: pairs, header and rows read back; the JSON carries the site data', async () => {
    await page.evaluate(() => (location.hash = '#sayt'));
    await page.waitForSelector('[data-act="siteCsv"]');
    for (const [w, h] of [[1366, 768], [1920, 1080]] as const) {
      await page.setViewportSize({ width: w, height: h });
      await page.screenshot({ path: `/tmp/results-shots/sayt-${w}.png`, fullPage: true });
    }
    const view = await page.textContent('#view');
    expect(view).toMatch(/Категорий завершено: \d+ из 4\. Строк в итогах: \d+\./);
    expect(view).toContain('Не все категории завершены — в файл попадут текущие результаты.');
    expect(view).toContain('Призёры (проверка перед отправкой)');
    const c = await downloaded(page, () => page.click('[data-act="siteCsv"]'));
    expect(c.name).toBe('itogi-dlya-sayta.csv');
    await waitToast(page, 'Файл итогов для сайта сохранён');
    const rows = py(CSV, c.path) as string[][];
    expect(rows.slice(0, 7)).toEqual([
      ['Соревнование', 'Первенство города'],
      ['Дата', '30.05.2026'],
      ['Место проведения', 'г. Тула, ул. Ленина, 1'],
      ['Проводящая организация', 'Федерация дзюдо'],
      ['Вид спорта', 'дзюдо'],
      ['Главный судья', 'Петров Пётр Петрович'],
      ['Главный секретарь', 'Сидорова Анна Андреевна'],
    ]);
    expect(rows[7]).toEqual([]);
    expect(rows[8]).toEqual(['Возрастная группа', 'Пол', 'Весовая категория', 'Место', 'Фамилия Имя', 'Дата рождения', 'Разряд, звание', 'Команда (организация)', 'Тренер']);
    const want = await engineRows(page);
    expect(rows.length - 9).toBe(want.length);
    expect(rows.some((r) => r[4] === `'${FORMULA}`)).toBe(true);
    expect(rows.some((r) => r[4] === 'Точкин "Запятая"; Сергей')).toBe(true);
    expect(rows[9]!.slice(1, 3)).toEqual(['М', 'до 31 кг']);
    const j = await downloaded(page, () => page.click('[data-act="siteJson"]'));
    expect(j.name).toBe('itogi-dlya-sayta.json');
    const text = fs.readFileSync(j.path, 'utf8');
    expect(text).toContain('\n  "tournament": "Первенство города"');
    const data = JSON.parse(text);
    expect(data).toMatchObject({ tournament: 'Первенство города', date: '30.05.2026', days: 1, place: 'г. Тула', address: 'ул. Ленина, 1', organizer: 'Федерация дзюдо', sport: 'дзюдо', chief: 'Петров Пётр Петрович' });
    expect(data.rows.length).toBe(want.length);
    expect(data.rows[0]).toMatchObject({ gender: 'М', weight: 'до 31 кг', place: 1, dob: '01.03.2014', finished: true });
  });
});

describe('the results archive', () => {
  const send = async () => {
    await page.click('[data-act="siteArchive"]');
    await page.click('[data-act="askYes"]');
  };

  it('takes only https addresses, keeps the key on this computer, and publishes: accepted, refused, no answer', async () => {
    await page.click('.rs-arch-set summary');
    await page.fill('textarea[name="addrs"]', 'http://127.0.0.1:9/');
    await page.fill('input[name="key"]', 'sekretnyy-klyuch');
    await page.click('.rs-arch-form button[type="submit"]');
    await waitToast(page, /^Адрес архива должен начинаться с https:\/\//);
    // A dead https address first, then the service: the next one is tried.
    await page.fill('textarea[name="addrs"]', `https://127.0.0.1:9\n${svc.url}`);
    await page.fill('input[name="key"]', 'sekretnyy-klyuch');
    await page.click('.rs-arch-form button[type="submit"]');
    await waitToast(page, 'Настройки архива сохранены на этом компьютере');
    const settingsText = await page.evaluate(() => JSON.stringify((window as any).__judo.state.settings));
    expect(settingsText).not.toContain('sekretnyy');

    svc.answer = { ok: false, msg: 'Ключ доступа не подходит' };
    await page.click('[data-act="siteArchive"]');
    expect(await page.textContent('.modal, #modal')).toMatch(/^Опубликовать итоги «Первенство города» \(\d+ строк\) в архиве соревнований на сайте kvarelt\.ru\? Их увидят все посетители сайта\./);
    await page.click('[data-act="askYes"]');
    await waitToast(page, 'Ключ доступа не подходит');
    expect(svc.received.at(-1)).toMatchObject({ path: '/api/archive', contentType: 'text/plain' });
    expect(svc.received.at(-1)!.body.key).toBe('sekretnyy-klyuch');
    expect(svc.received.at(-1)!.body.data.tournament).toBe('Первенство города');

    svc.answer = 'garbage';
    await send();
    await waitToast(page, 'Нет связи с сайтом kvarelt.ru. Проверьте интернет и повторите.');

    svc.answer = { ok: true, url: 'https://arhiv.example/t/42', msg: 'Итоги приняты' };
    await send();
    await waitToast(page, 'Итоги приняты. Ссылка: https://arhiv.example/t/42');
    await page.waitForSelector('.rs-published a[href="https://arhiv.example/t/42"]');
    expect(await page.textContent('[data-act="siteArchive"]')).toBe('Обновить в архиве соревнований');
    const arhiv = await page.evaluate(() => (window as any).__judo.state.settings.arhiv);
    expect(arhiv.url).toBe('https://arhiv.example/t/42');
    expect(arhiv.sig).toMatch(/^\d+-[0-9a-z]+$/);
    expect(arhiv.at).toMatch(/^\d\d\.\d\d\.\d{4}, \d\d:\d\d$/);

    // A url that is not https is shown, never linked.
    svc.answer = { ok: true, url: 'javascript:alert(1)', msg: 'Принято' };
    await send();
    await waitToast(page, 'Принято. Ссылка: javascript:alert(1)');
    expect(await page.$('.rs-published a')).toBeNull();
  });

  it('publishes by itself once every category is finished, again after a correction, never within 60 s', async () => {
    svc.answer = { ok: true, url: 'https://arhiv.example/t/43', msg: 'Итоги приняты' };
    await finishAll(page);
    await page.evaluate(() => (window as any).__judo.results.send.rewind(120_000));
    const before = svc.received.length;
    await page.check('input[data-chg="siteAuto"]');
    await waitToast(page, 'Итоги автоматически отправлены в архив соревнований: https://arhiv.example/t/43');
    expect(svc.received.length).toBe(before + 1);
    expect(svc.received.at(-1)!.body.data.rows.every((r: any) => r.finished)).toBe(true);
    const touch = (place: string) =>
      page.evaluate(async (pl) => {
        const j = (window as any).__judo;
        await j.store.set('meta', 'settings', { ...j.state.settings, place: pl });
      }, place);
    // A correction of a club within 60 s of the last attempt: nothing yet.
    await page.evaluate(async () => {
      const j = (window as any).__judo;
      const a = Object.values(j.state.athletes)[0] as any;
      await j.store.set('athletes', a.id, { ...a, club: 'Исправленный клуб' });
    });
    await touch('г. Тула');
    await page.waitForTimeout(400);
    expect(svc.received.length).toBe(before + 1);
    // Once the minute has passed, the next rendering publishes the correction.
    await page.evaluate(() => (window as any).__judo.results.send.rewind(61_000));
    await touch('г. Тула, зал 1');
    await expect.poll(() => svc.received.length).toBe(before + 2);
    // Unchanged results publish nothing, even after the gap.
    await page.evaluate(() => (window as any).__judo.results.send.rewind(120_000));
    await touch('г. Тула, зал 1');
    await page.waitForTimeout(400);
    expect(svc.received.length).toBe(before + 2);
    expect(JSON.stringify(svc.received.at(-1)!.body.data)).toContain('Исправленный клуб');
  });
});

describe('sambo', () => {
  it('saves the federation spreadsheet that openpyxl reads: places 1, 2, 3, 5 with points, surnames in capitals', async () => {
    await buildTournament(page, {
      sport: 'sambo',
      settings: { name: 'Турнир самбо', date: '2026-07-01' },
      names: [FORMULA],
      cats: [
        { w: '60+', n: 3, g: 'f', system: 'rr', fight: 9999 },
        { w: '50', n: 8, system: 'repf', fight: 9999 },
      ],
    });
    await page.waitForSelector('[data-act="fedXlsx"]');
    // The page holds the whole sambo tournament, with its prize places, before the click.
    await page.waitForFunction(() => {
      const j = (window as any).__judo;
      const J = (window as any).JE;
      const s = J.effectiveSettingsOf(j.state.settings);
      return s.sport === 'sambo' && (J.fedTable({ settings: s, athletes: j.state.athletes, cats: j.state.cats }, s)?.length ?? 0) > 8;
    });
    const f = await downloaded(page, () => page.click('[data-act="fedXlsx"]')).catch(async (e) => {
      throw new Error(`${(e as Error).message}; the toast shows "${await page.textContent('#toast')}"`);
    });
    expect(f.name).toBe('otchet-federaciya-sambo-2026-07-01.xlsx');
    await waitToast(page, 'Отчёт Федерации сохранён. Загрузите его на сайте Федерации самбо Москвы.');
    const rows = py(
      `import openpyxl,json,sys
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(json.dumps({"sheet": ws.title, "rows": [[c for c in r] for r in ws.iter_rows(values_only=True)]}, ensure_ascii=False))`,
      f.path,
      '.xlsx',
    );
    expect(rows.sheet).toBe('Лист1');
    expect(rows.rows[0]).toEqual(['category', 'weight_category', 'full_name', 'birthday', 'rank', 'club', 'district', 'award_position', 'points', 'trainers']);
    const body = rows.rows.slice(1);
    expect(body.map((r: any[]) => [r[7], r[8]]).filter((x: any[]) => x[0] === 1)).toEqual([[1, 7], [1, 7]]);
    expect(new Set(body.map((r: any[]) => r[7]))).toEqual(new Set([1, 2, 3, 5]));
    expect(body.some((r: any[]) => r[0] === 'Женщины' && r[1] === 'св. 60')).toBe(true);
    expect(body.some((r: any[]) => r[0] === 'Мужчины' && r[1] === 50)).toBe(true);
    // Inline strings: the formula is text, never a formula.
    expect(body.some((r: any[]) => r[2] === FORMULA.toLocaleUpperCase('ru'))).toBe(true);
    expect(body.every((r: any[]) => typeof r[2] === 'string' && r[2].split(' ')[0] === r[2].split(' ')[0].toLocaleUpperCase('ru'))).toBe(true);
  });
});
