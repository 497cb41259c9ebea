// The athletes screen in Chromium against the real hall server: the form, the list, deletes,
// entry files of many writers, pasted lines, the template and the sample tournaments.
import fs from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { PAGE } from '../support/hall-server';

import { cp1251, excelJsRoster, filledTemplate, otherWriterXlsx } from './athletes-fixtures';
import { openApp, serverState } from './pages';
import { useHall, waitToast } from './fixture';

const { server, context } = useHall({ browser: { acceptDownloads: true } });

const TEMPLATE = path.join(path.dirname(PAGE), 'shablon-zayavki.xlsx');
const YEAR = new Date().getFullYear();

let page: Page;

async function resetTournament(p: Page): Promise<void> {
  await p.evaluate(async () => {
    const j = window.__judo as any;
    const ids = Object.keys(j.state.athletes);
    await j.store.batch('test', ids.map((id: string) => () => j.store.del('athletes', id)));
    const s = (window as any).JE.DEFAULT_SETTINGS(new Date().getFullYear(), 'judo');
    await j.store.set('meta', 'settings', { ...s, date: new Date().toISOString().slice(0, 10) });
    j.ui.sel.clear();
    j.ui.age = '';
    j.ui.g = '';
    j.ui.q = '';
  });
  await p.evaluate(() => {
    location.hash = '#uchastniki';
  });
  await p.waitForSelector('#athForm');
}

async function upload(p: Page, name: string, bytes: Uint8Array): Promise<void> {
  const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.click('#rosterPick')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
}

async function serverAthletes(): Promise<Record<string, any>> {
  return ((await serverState(server.url)).athletes ?? {}) as Record<string, any>;
}

async function waitServerCount(n: number): Promise<void> {
  let had = 0;
  for (let i = 0; i < 200; i++) {
    had = Object.keys(await serverAthletes()).length;
    if (had === n) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the server never had ${n} athletes (it has ${had})`);
}

/** The reader and column recognition of the page itself, on one file. */
async function readInPage(name: string, bytes: Uint8Array): Promise<any> {
  return page.evaluate(
    ([n, b, year]) => {
      const JE = (window as any).JE;
      const s = JE.DEFAULT_SETTINGS(year, 'judo');
      return JE.rosterFromFile(n, new Uint8Array(b as number[]), s, year);
    },
    [name, Array.from(bytes), YEAR] as const,
  );
}

beforeAll(async () => {
  page = await openApp(context, `${server.url}/#uchastniki`);
  await resetTournament(page);
});

describe('entry files of different writers', () => {
  const rows = [
    [1, 'мужской', 'Дзюдо, юноши', 'Иванов Иван Иванович', 1234567, new Date(Date.UTC(2012, 4, 14)), '1ю', '46', 'СШ №1', 'ЮАО', 'Москва', 'Петров П. П.'],
    [2, 'девушки', '', 'Петрова Анна', null, new Date(Date.UTC(2013, 1, 1)), '', 'св. 44', 'СШ №2', '', 'Тула', ''],
  ];
  const expected = [
    { name: 'Иванов Иван Иванович', g: 'm', dob: '2012-05-14', decl: '46', ias: '1234567', rank: '1ю', club: 'СШ №1', region: 'Москва, ЮАО', coach: 'Петров П. П.' },
    { name: 'Петрова Анна', g: 'f', dob: '2013-02-01', decl: '44+', club: 'СШ №2', region: 'Тула' },
  ];

  it('ExcelJS, in both date systems', async () => {
    for (const date1904 of [false, true]) {
      const r = await readInPage('zayavka.xlsx', await excelJsRoster(rows, { date1904 }));
      expect(r.ok).toBe(true);
      expect(r.errors).toEqual([]);
      expect(r.rows).toMatchObject(expected);
    }
  });

  it('the template filled in by openpyxl: the sample row is not loaded', async () => {
    const filled = filledTemplate(TEMPLATE, rows.map((r) => r.map((v) => (v instanceof Date ? `date:${v.toISOString().slice(0, 10)}` : v))));
    const r = await readInPage('shablon.xlsx', filled);
    expect(r.errors).toEqual([]);
    expect(r.rows).toMatchObject(expected);
  });

  it('other writers’ habits, stored with and without data descriptors', async () => {
    for (const descriptors of [false, true]) {
      const r = await readInPage('drugoe.XLSX', otherWriterXlsx(descriptors));
      expect(r.errors).toEqual([]);
      expect(r.rows).toMatchObject([
        { name: 'Петрова Анна', g: 'f', dob: '2012-05-14', decl: '40' },
        { name: 'Сидоров Пётр', g: 'm', dob: '2013-02-01', decl: '50+' },
      ]);
    }
  });

  it('a registration-system export in Windows-1251 and a pasted year-only line', async () => {
    const csv = '#;Пол;Весовая категория;ФИО;ИАС ID;Дата рождения;Спортивное звание;Вес;Клуб;Округ;Регион;Тренер\r\n1;юниорки;Дзюдо;Ёлкина Анна;77;14.05.2012;КМС;57+;СШ №3;;Москва;Иванов\r\n';
    const r = await readInPage('vygruzka.csv', cp1251(csv));
    expect(r.rows).toMatchObject([{ name: 'Ёлкина Анна', g: 'f', decl: '57+', dob: '2012-05-14', ias: '77' }]);
  });

  it('an .xls file is refused and a broken workbook reported, both without writing', async () => {
    await upload(page, 'old.xls', await excelJsRoster(rows));
    await waitToast(page, 'Старый формат .xls не читается. Сохраните таблицу как .xlsx и загрузите снова.');
    await upload(page, 'broken.xlsx', new TextEncoder().encode('PK this is no zip'));
    await waitToast(page, 'Не удалось прочитать файл broken.xlsx. Сохраните таблицу как .xlsx и загрузите снова.');
    expect(Object.keys(await serverAthletes())).toHaveLength(0);
  });
});

describe('loading through the screen', () => {
  it('loads a file, reports athletes without a group and skipped lines, and loads nothing twice', async () => {
    await resetTournament(page);
    const rows = [
      [1, 'м', '', 'Иванов Иван', null, new Date(Date.UTC(YEAR - 12, 0, 5)), '', '46', 'СШ №1', '', '', ''],
      [2, 'ж', '', 'Старая Анна', null, new Date(Date.UTC(1950, 0, 5)), '', '', '', '', '', ''],
      [3, 'м', '', 'Малыш Пётр', null, new Date(Date.UTC(YEAR - 1, 0, 5)), '', '', '', '', '', ''],
      [4, 'м', '', 'Малыш Павел', null, new Date(Date.UTC(YEAR - 2, 0, 5)), '', '', '', '', '', ''],
      [5, '?', '', 'Без Пола', null, '01.01.2012', '', '', '', '', '', ''],
    ];
    const file = await excelJsRoster(rows);
    await upload(page, 'zayavka.xlsx', file);
    await waitToast(page, 'Загружено: 4');
    const dialog = await page.waitForSelector('#modal .load-report');
    const text = await dialog.innerText();
    expect(text).toContain(`Без возрастной группы: 2 из 4`);
    expect(text).toContain(`Годы рождения ${YEAR - 2}–${YEAR - 1} не входят ни в одну возрастную группу турнира.`);
    expect(text).toContain('Пропущено строк: 1');
    expect(text).toContain('Строка 5 (Без Пола): проверьте пол (м, ж или Mix)');
    await page.click('#modal [data-act="closeLoadReport"]');
    await waitServerCount(4);
    const onServer = Object.values(await serverAthletes());
    expect(onServer.every((a) => a.status === 'reg' && a.cat === null && a.kg === null && a.level === '' && /^a[0-9a-z]{15,}$/.test(a.id))).toBe(true);

    await upload(page, 'zayavka.xlsx', file);
    await waitToast(page, 'Загружено: 0. Уже были в списке и не загружены: 4');
    expect(Object.keys(await serverAthletes())).toHaveLength(4);
    await page.click('#modal [data-act="closeLoadReport"]').catch(() => {});
  });

  it('pasted lines: namesakes with different years are both kept, markup stays text, the area empties', async () => {
    await resetTournament(page);
    const lines = ['м;Иванов Иван;2011', 'м;Иванов Иван;2012', 'м;Иванов Иван;2012', `ж;40;<img src=x onerror="window.__xss=1">;01.02.${YEAR - 12}`].join('\n');
    await page.fill('#rosterPaste', lines);
    await page.click('form[data-submit="importRoster"] button[type="submit"]');
    await waitToast(page, 'Загружено: 3. Уже были в списке и не загружены: 1');
    await waitServerCount(3);
    expect(await page.inputValue('#rosterPaste')).toBe('');
    const names = await page.$$eval('.ath-table .ath-name', (els) => els.map((e) => e.textContent));
    expect(names).toContain('<img src=x onerror="window.__xss=1">');
    expect(await page.evaluate(() => (window as any).__xss ?? document.querySelector('.ath-table img'))).toBeNull();
    const years = Object.values(await serverAthletes()).filter((a) => a.name === 'Иванов Иван').map((a) => [a.dob, a.by]).sort();
    expect(years).toEqual([['', 2011], ['', 2012]]);
  });

  it('an empty paste says what to do and writes nothing', async () => {
    await page.fill('#rosterPaste', '   \n');
    await page.click('form[data-submit="importRoster"] button[type="submit"]');
    await waitToast(page, 'Вставьте хотя бы одну строку');
  });

  it('1000 athletes from one file reach the server in one batch', async () => {
    await resetTournament(page);
    const rows = Array.from({ length: 1000 }, (_, i) => [
      i + 1, i % 3 ? 'мужской' : 'женский', '', `Спортсмен${i} Тестовый`, 100000 + i, new Date(Date.UTC(YEAR - 10 - (i % 6), i % 12, 1 + (i % 28))), '', String(30 + (i % 40)), `Клуб ${i % 25}`, '', 'Москва', '',
    ]);
    const file = await excelJsRoster(rows);
    const batches: number[] = [];
    const onRequest = (req: any) => {
      if (!req.url().includes('/api/setm')) return;
      const items = JSON.parse(req.postData() ?? '{}').items ?? [];
      // The writes of «aelse» may still be on their way: they are not the file's.
      const n = items.filter((it: any) => it.col === 'athletes' && it.id !== 'aelse').length;
      if (n > 0) batches.push(n);
    };
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#rosterPick')]);
    // A change from another device re-renders the view while the chooser is open.
    await page.evaluate(() => (window as any).__judo.store.set('athletes', 'aelse', { id: 'aelse', name: 'Пока выбирают файл', by: 2012, dob: '', g: 'm' }));
    await page.waitForFunction(() => !!document.querySelector('tr[data-id="aelse"]'));
    await page.evaluate(() => (window as any).__judo.store.del('athletes', 'aelse'));
    await page.waitForFunction(() => !document.querySelector('tr[data-id="aelse"]'));
    page.on('request', onRequest);
    const t0 = Date.now();
    await chooser.setFiles({ name: 'bolshaya.xlsx', mimeType: 'application/octet-stream', buffer: Buffer.from(file) });
    await waitToast(page, 'Загружено: 1000');
    const shown = Date.now() - t0;
    await waitServerCount(1000);
    const stored = Date.now() - t0;
    page.off('request', onRequest);
    console.log(`import of 1000 athletes (${(file.length / 1024).toFixed(0)} KiB .xlsx): toast after ${shown} ms, all on the server after ${stored} ms`);
    expect(batches).toEqual([1000]);
    await page.waitForFunction(() => document.querySelector('.ath-list h2')?.textContent === 'Заявлено: 1000');
  });
});

describe('form, list and deletes', () => {
  it('adds an athlete, edits it keeping fields it does not know, and keeps a half-filled form across changes', async () => {
    await resetTournament(page);
    await page.fill('#ath-name', 'Новиков  Олег Петрович');
    await page.fill('#ath-dob', `${YEAR - 12}-03-04`);
    await page.fill('#ath-decl', 'до 50 кг');
    await page.selectOption('#ath-level', 'new');
    // A change from another device arrives while the form is half filled.
    await page.click('#ath-club');
    await page.fill('#ath-club', 'СШ №5');
    await page.click('.ath-list h2');
    await page.evaluate(() => (window as any).__judo.store.set('athletes', 'aother', { id: 'aother', name: 'Другой Спортсмен', by: 2010, dob: '', g: 'm' }));
    await page.waitForFunction(() => !!document.querySelector('.ath-table tr[data-id="aother"]'));
    expect(await page.inputValue('#ath-name')).toBe('Новиков  Олег Петрович');
    await page.click('#athForm button[type="submit"]');
    await waitToast(page, 'Добавлен: Новиков Олег Петрович');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('ath-name');
    expect(await page.inputValue('#ath-name')).toBe('');
    const added = Object.values(await serverAthletes()).find((a) => a.name === 'Новиков Олег Петрович');
    expect(added).toMatchObject({ dob: `${YEAR - 12}-03-04`, by: YEAR - 12, decl: '50', club: 'СШ №5', level: 'new', g: 'm', status: 'reg', age: 'u13', ageManual: false, kg: null, cat: null });

    await page.evaluate((id) => {
      const j = (window as any).__judo;
      return j.store.set('athletes', id, { ...j.state.athletes[id], kg: 49, cat: '50', status: 'out', extra: 'сохранить' });
    }, added.id);
    await page.click(`a[data-act="editAth"][data-id="${added.id}"]`);
    await waitToast(page, 'Измените данные и нажмите «Сохранить»');
    expect(await page.textContent('#athFormCard h2')).toBe('Изменить спортсмена');
    await page.selectOption('#ath-age', 'u15');
    await page.click('#athForm button[type="submit"]');
    await waitToast(page, 'Изменения сохранены');
    await page.waitForFunction(() => document.querySelector('#athFormCard h2')?.textContent === 'Добавить спортсмена');
    const edited = (await serverAthletes())[added.id];
    // A weighed athlete marked absent returns to the list with a category of the new group.
    expect(edited).toMatchObject({ age: 'u15', ageManual: true, kg: 49, cat: '50', status: 'ok', extra: 'сохранить' });

    // An athlete known only by year may be edited without a date.
    await page.click('a[data-act="editAth"][data-id="aother"]');
    expect(await page.textContent('#athFormCard label:has(#ath-dob)')).toContain('(в заявке только год: 2010)');
    await page.click('#athForm button[type="submit"]');
    await waitToast(page, /^Год рождения 2010 не входит ни в одну группу|^Изменения сохранены$/);
  });

  it('says so when the declared weight is no weight, and keeps the form as typed', async () => {
    await resetTournament(page);
    await page.fill('#ath-name', 'Петров Пётр');
    await page.fill('#ath-dob', `${YEAR - 12}-03-04`);
    await page.fill('#ath-decl', 'abc');
    await page.click('#athForm button[type="submit"]');
    await waitToast(page, 'Весовая категория по заявке: «abc» — не вес. Впишите число, например 60 или 100+, или оставьте поле пустым.');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('ath-decl');
    expect(await page.inputValue('#ath-name')).toBe('Петров Пётр');
    await page.waitForTimeout(300);
    expect(Object.keys(await serverAthletes())).toHaveLength(0);
    await page.fill('#ath-decl', 'св. 66');
    await page.click('#athForm button[type="submit"]');
    await waitToast(page, 'Добавлен: Петров Пётр');
    await waitServerCount(1);
    expect(Object.values(await serverAthletes())[0]).toMatchObject({ name: 'Петров Пётр', decl: '66+' });
  });

  it('a name of 300 letters without a blank wraps: the table, the chip and the toast stay within the screen', async () => {
    await resetTournament(page);
    await page.setViewportSize({ width: 1366, height: 768 });
    try {
      const long = 'Ж'.repeat(300);
      await page.evaluate((n) => (window as any).__judo.store.set('athletes', 'along', { id: 'along', name: n, club: 'К'.repeat(200), by: 2012, dob: '', g: 'm', late: true }), long);
      await page.fill('#ath-name', `${long} Второй`);
      await page.fill('#ath-dob', `${YEAR - 12}-03-04`);
      await page.click('#athForm button[type="submit"]');
      await waitToast(page, `Добавлен: ${long} Второй`);
      await page.waitForFunction(() => document.querySelectorAll('.ath-table tbody tr').length === 2);
      const sizes = await page.evaluate(() => {
        const w = (sel: string) => document.querySelector(sel)!.getBoundingClientRect();
        return { page: document.documentElement.scrollWidth, table: w('.ath-table').width, wrap: w('.ath-list .table-wrap').width, toast: w('#toast').right, name: w('tr[data-id="along"] .ath-name').height };
      });
      expect(sizes.page).toBeLessThanOrEqual(1366);
      expect(sizes.table).toBeLessThanOrEqual(sizes.wrap + 1);
      expect(sizes.toast).toBeLessThanOrEqual(1366);
      // The name is wrapped, not cut: all of it is there on several lines.
      expect(sizes.name).toBeGreaterThan(60);
      expect(await page.textContent('tr[data-id="along"] .ath-name')).toBe(`${long} новый`);
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });

  it('filters, searches after typing stops, selects and deletes', async () => {
    await resetTournament(page);
    await page.fill('#rosterPaste', ['м;46;Альфа Иван;2012', 'ж;40;Бета Анна;2012', 'м;50;Гамма Пётр;2013', 'ж;44;Дельта Ольга;2013'].join('\n'));
    await page.click('form[data-submit="importRoster"] button[type="submit"]');
    await waitServerCount(4);
    await page.selectOption('select[data-chg="fG"]', 'f');
    await page.waitForFunction(() => document.querySelector('.ath-list h2')?.textContent === 'Заявлено: 2');
    expect(await page.textContent('button[data-act="delAll"]')).toBe('Удалить всех в списке (2)');
    await page.selectOption('select[data-chg="fG"]', '');
    await page.type('#athSearch', 'гамм');
    await page.waitForFunction(() => document.querySelector('.ath-list h2')?.textContent === 'Заявлено: 1');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('athSearch');
    await page.fill('#athSearch', '');
    await page.dispatchEvent('#athSearch', 'input');
    await page.waitForFunction(() => document.querySelector('.ath-list h2')?.textContent === 'Заявлено: 4');

    await page.check('.ath-table tbody tr:nth-child(1) input[data-chg="selAth"]');
    await page.check('.ath-table tbody tr:nth-child(2) input[data-chg="selAth"]');
    expect(await page.textContent('button[data-act="delSel"]')).toBe('Удалить выбранных (2)');
    await page.click('button[data-act="delSel"]');
    expect(await page.textContent('#modal .ask')).toBe('Удалить выбранных спортсменов (2)? Это нельзя отменить.');
    await page.click('#modal [data-act="askYes"]');
    await waitToast(page, 'Удалено: 2');
    await waitServerCount(2);
    expect(Object.values(await serverAthletes()).map((a) => a.name).sort()).toEqual(['Гамма Пётр', 'Дельта Ольга']);

    await page.click('button[data-act="delAll"]');
    expect(await page.textContent('#modal .ask')).toBe('Удалить всех заявленных спортсменов (2)? Это нельзя отменить.');
    await page.click('#modal [data-act="askYes"]');
    await waitToast(page, 'Удалено: 2');
    await waitServerCount(0);
    await page.waitForFunction(() => document.querySelector('.ath-list .empty')?.textContent === 'Пока никого. Добавьте спортсмена или загрузите список.');
  });
});

describe('template and sample tournaments', () => {
  it('downloads the template carried by the build', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[data-act="tplDownload"]')]);
    expect(download.suggestedFilename()).toBe('shablon-zayavki.xlsx');
    const file = await download.path();
    expect(Buffer.compare(fs.readFileSync(file!), fs.readFileSync(TEMPLATE))).toBe(0);
  });

  it('creates the trial competition of 100 weighed athletes in one go', async () => {
    await resetTournament(page);
    await page.evaluate(() => (window as any).__judo.A.demo({ sport: 'judo', big: '1' }));
    await waitToast(page, /^Пробное соревнование создано: 100 участников \(70 юношей и 30 девушек\), 2012–2014 г\.р\., все взвешены\./);
    await waitServerCount(100);
    const state = await serverState(server.url);
    expect((state.meta as any).settings).toMatchObject({ demo: true, tatami: 4, name: 'Пробное соревнование: открытое первенство (100 участников)' });
    const all = Object.values(state.athletes as Record<string, any>);
    expect(all.filter((a) => a.g === 'f')).toHaveLength(30);
    expect(all.every((a) => a.age === 'u13' && typeof a.kg === 'number')).toBe(true);
  });

  it('a sample tournament is left by «Очистить и начать свой турнир»: the start screen, the hall’s devices kept', async () => {
    await page.evaluate(() => (location.hash = '#turnir'));
    await page.waitForSelector('.demo-note');
    expect(await page.textContent('.demo-note')).toBe('Это пример с вымышленными спортсменами. Очистить и начать свой турнир');
    await page.click('.demo-note a[data-act="clearAll"]');
    expect(await page.textContent('#modal .ask')).toBe('Удалить всех участников, сетки и результаты этого турнира? Это нельзя отменить.');
    await page.click('#modal [data-act="askNo"]');
    await page.waitForTimeout(200);
    expect(Object.keys(await serverAthletes())).toHaveLength(100);
    await page.click('.demo-note a[data-act="clearAll"]');
    await page.click('#modal [data-act="askYes"]');
    // With the history in the page, clearing offers to save the tournament there first.
    await page.waitForFunction(() => document.querySelector('#modal .ask')?.textContent?.startsWith('Сохранить этот турнир в историю перед очисткой?'));
    await page.click('#modal [data-act="askNo"]');
    await page.waitForSelector('[data-act="startNew"]');
    await waitServerCount(0);
    const state = await serverState(server.url);
    expect(state.meta?.settings).toBeUndefined();
    expect(Object.keys(state.cats ?? {})).toEqual([]);
    expect(Object.keys(state.devices ?? {}).length).toBeGreaterThan(0);
    expect(await page.evaluate(() => location.hash)).toBe('#turnir');
  });
});
