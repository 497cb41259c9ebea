// Documents printed for real: the protocol sheets of every system, the start protocol on one
// sheet and on two, the award sheet, the mats' printouts, each rendered by Chromium to an A4 PDF
// and read back; the print screen, the sandboxed preview, the file inside a hosting site's
// frame, and fitting that waits for the fonts. The protocol buttons of the draw screen are
// called by their action names (the same names its buttons carry).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildTournament, HOSTILE_CLUB, HOSTILE_NAME } from './documents-fixtures';
import { expectInOrder, printedByFrame, stripTexts, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp } from './pages';

const { server, context } = useHall({ browser: { acceptDownloads: true } });

let page: Page;
let ids: Record<string, string>;

const SETTINGS = {
  name: 'Первенство <b>города</b> & области',
  place: 'г. Тула',
  date: '2026-05-30',
  days: 2,
  orgName: 'Федерация дзюдо Тульской области',
  judge: 'Петров Пётр Петрович',
  secretary: 'Сидорова А.А.',
  tatami: 2,
  tatamiSet: true,
};

/** Calls an action of the page by name, with the data attributes a button would carry. */
function act(name: string, data: Record<string, string> = {}): Promise<unknown> {
  return page.evaluate(
    ([n, d]) => {
      const el = document.createElement('button');
      for (const [k, v] of Object.entries(d as Record<string, string>)) el.dataset[k] = v;
      el.dataset.act = n as string;
      document.body.appendChild(el);
      el.click();
      el.remove();
    },
    [name, data] as const,
  );
}

/** The engine's places of a category, each as the places list prints it: place, name, club. */
async function places(catId: string): Promise<Array<{ place: number; line: string }>> {
  return page.evaluate((id) => {
    const j = (window as any).__judo;
    const cat = j.state.cats[id];
    return (window as any).JE.computePlaces(cat, j.state.settings).rows.map((r: any) => {
      const a = j.state.athletes[r.id];
      return { place: r.place, line: [`${r.place}`, a.name, [a.club, a.rank].filter(Boolean).join(', ')].join(' ') };
    });
  }, catId);
}

beforeAll(async () => {
  page = await openApp(context, `${server.url}/#pechat`);
  ids = await buildTournament(page, {
    settings: SETTINGS,
    names: [HOSTILE_NAME],
    clubs: [HOSTILE_CLUB, 'СШ Динамо', 'СШ Спартак', 'Клуб Юг', 'Клуб Восток'],
    cats: [
      { w: '31', n: 16, system: 'repf', fight: 9999 },
      { w: '34', n: 64, system: 'repf', fight: 40 },
      { w: '38', n: 5, system: 'ko', fight: 9999 },
      { w: '42', n: 8, system: 'repfin', fight: 9999 },
      { w: '46', n: 4, system: 'rr', fight: 9999 },
      { w: '50', n: 7, system: 'groups', fight: 9999 },
      { w: '55', n: 13, system: 'fours', fight: 10 },
      { w: '60', n: 1 },
      { w: '66', n: 3, draw: false },
      { w: '27', g: 'f', n: 40, system: 'repf', fight: 0 },
    ],
  });
});

describe('protocol sheets', () => {
  it('prints one A4 sheet per drawn category, in category order, with names, places and headings', async () => {
    const text = await printedByFrame(page, () => act('chessAll'));
    const pdf = await toPdf(context, text, 'shakhmatki-all');
    // Drawn categories with bouts: 31, 34, 38, 42, 46, 50, 55 and the girls' 27; not the solo 60 nor the undrawn 66.
    expect(pdf.pages).toBe(8);
    for (const t of pdf.pageTexts) expectInOrder(t, ['Федерация дзюдо', 'Первенство <b>города</b> & области', 'г. Тула · 30.05.2026 – 31.05.2026', 'Протокол соревнований']);
    const order = ['27', '31', '34', '38', '42', '46', '50', '55'].map((w) => (w === '27' ? `Ж, до ${w} кг` : `М, до ${w} кг`));
    // Gender in descending code order (m before f), then weight.
    const expected = [...order.slice(1), order[0]!];
    expected.forEach((cat, i) => expectInOrder(pdf.pageTexts[i]!, [cat, 'Главный судья соревнований', 'П.П. Петров', 'Главный секретарь', 'А.А. Сидорова']));
    // The 16-bracket: the places of the engine, in order, in the places column.
    const p16 = await places(ids['31']!);
    expect(p16.map((p) => p.place)).toEqual([1, 2, 3, 3, 5, 5, 7, 7, 9, 9, 9, 9, 13, 13, 13, 13]);
    expectInOrder(pdf.pageTexts[0]!, ['Основная сетка', '1/8 финала', '1/4 финала', 'Полуфинал', 'Места', ...p16.map((p) => p.line), 'Утешительные и за 3-е место', 'За 3-е место']);
    expect(pdf.pageTexts[0]).toContain('ФИНАЛ');
    // Round robin, mixed, ko: headings of their systems.
    // Bouts and places side by side: each line of the layout reading has both columns.
    const p4 = await places(ids['46']!);
    expectInOrder(pdf.pageTexts[4]!, ['Круговая (2–6 участников)', 'Спортсмен', 'Побед', 'Баллы', 'Схватки', '1-й круг', '2-й круг', '3-й круг']);
    expectInOrder(pdf.pageTexts[4]!, ['Места', ...p4.map((p) => p.line)]);
    const p7 = await places(ids['50']!);
    expect(p7.map((p) => p.place)).toEqual([1, 2, 3, 3, 5, 5, 7]);
    expectInOrder(pdf.pageTexts[5]!, ['Смешанная система', 'Группа А', 'Группа Б', 'Схватки: подгруппа А', 'Схватки: подгруппа Б', 'Финальная часть', 'Полуфинал', 'Финал']);
    expectInOrder(pdf.pageTexts[5]!, ['Места', ...p7.map((p) => p.line)]);
    expectInOrder(pdf.pageTexts[6]!, ['Круговая (по четвёркам)', 'Группа А', 'Группа Б', 'Группа В', 'Группа Г', 'Схватки']);
    // The girls' 40, not fought yet, on its one sheet: every surname is there.
    const girls: string[] = await page.evaluate((id) => {
      const j = (window as any).__judo;
      return j.state.cats[id].slots.filter(Boolean).map((a: string) => j.state.athletes[a].name.split(' ')[0]);
    }, ids['27']!);
    expect(girls).toHaveLength(40);
    for (const n of girls) expect(pdf.pageTexts[7]).toContain(n);
  });

  it('fits the 64-athlete bracket onto its one page and prints every name', async () => {
    const text = await printedByFrame(page, () => act('chessOne', { id: ids['34']! }), 'shakhmatka.html');
    const pdf = await toPdf(context, text, 'repf-64');
    expect(pdf.pages).toBe(1);
    const names: string[] = await page.evaluate((id) => {
      const j = (window as any).__judo;
      return j.state.cats[id].slots.filter(Boolean).map((a: string) => j.state.athletes[a].name.split(' ')[0]);
    }, ids['34']!);
    expect(names).toHaveLength(64);
    const flat = pdf.text.replace(/\s+/g, ' ');
    for (const n of names) expect(flat).toContain(n);
  });

  it('prints a name holding markup as text and runs no script of the data', async () => {
    const text = await printedByFrame(page, () => act('chessOne', { id: ids['31']! }));
    expect(text).not.toContain('<img src=x');
    expect(text).toContain('&lt;img src=x onerror=&quot;window.parent.__pwned=1&quot;&gt;');
    const pdf = await toPdf(context, text, 'hostile');
    expect(pdf.text.replace(/\s+/g, ' ')).toContain('Взломов <b>Жирный</b> <img src=x onerror="window.parent.__pwned=1">');
    expect(pdf.text).toContain('Клуб «Север» & Ко');
    expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();
    // Only the document's own script, under its nonce.
    expect(text.match(/<script/g)).toHaveLength(1);
    expect(text).toMatch(/<meta http-equiv="Content-Security-Policy" content="default-src &#39;none&#39;; script-src &#39;nonce-[0-9a-f]{32}&#39;/);
  });

  it('«Сохранить для печати» saves the protocol as a file named after its category, that prints', async () => {
    const id = ids['42']!;
    const [download] = await Promise.all([page.waitForEvent('download'), act('chessSave', { id })]);
    expect(download.suggestedFilename()).toBe(`shakhmatka-${id}.html`);
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zt-saved-')), download.suggestedFilename());
    await download.saveAs(file);
    const pdf = await toPdf(context, fs.readFileSync(file, 'utf8'), 'saved');
    expect(pdf.pages).toBe(1);
    expectInOrder(pdf.text, ['Протокол соревнований', 'М, до 42 кг', 'Олимпийская (с утешением от финалистов)', 'Главный судья соревнований']);
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  });
});

describe('start protocol', () => {
  it('asks for one sheet or a stand, and prints the draw without any result', async () => {
    await act('startProto', { id: ids['31']! });
    await page.waitForSelector('#modal .doc-start');
    expect(await page.textContent('#modal')).toContain('Лист А3 — альбомный: вся сетка целиком');
    const text = await printedByFrame(page, () => page.click('#modal [data-mode="a4"]'), 'startovyy-protokol.html');
    const pdf = await toPdf(context, text, 'start-a4');
    expect(pdf.pages).toBe(1);
    expectInOrder(pdf.text, ['Стартовый протокол', 'Основная сетка', '1/8 финала']);
    // No result, score, time, places or repechage: the category is fully fought.
    expect(pdf.text).not.toMatch(/Места|Утешительные|\d:\d\d|I : /);
    const first: string[] = await page.evaluate((id) => {
      const j = (window as any).__judo;
      return j.state.cats[id].slots.map((a: string) => j.state.athletes[a].name.split(' ')[0]);
    }, ids['31']!);
    for (const n of first) expect(pdf.text).toContain(n);
  });

  it('for a stand: two landscape sheets cut through the final, the header on the first', async () => {
    await act('startProto', { id: ids['27']! });
    const text = await printedByFrame(page, () => page.click('#modal [data-mode="a3"]'), 'startovyy-protokol.html');
    expect(text).toContain('size: A4 landscape');
    const pdf = await toPdf(context, text, 'start-a3', (p) =>
      p.evaluate(() => {
        const first = document.querySelector<HTMLElement>('.doc-sheet[data-split="1"]')!;
        const inner = first.querySelector<HTMLElement>('.doc-inner')!;
        const final = inner.querySelector<HTMLElement>('.pr-final')!;
        const s = Number(first.dataset.scale);
        const mid = (final.getBoundingClientRect().top - inner.getBoundingClientRect().top) / s + final.offsetHeight / 2;
        return { cut: Number(first.dataset.cut), mid: mid * s, scale: s };
      }),
    );
    expect(pdf.pages).toBe(2);
    expectInOrder(pdf.pageTexts[0]!, ['Стартовый протокол', 'Ж, до 27 кг', 'Лист 1 из 2 — верхняя часть. Продолжение на листе 2, листы стыкуются по линии разреза.']);
    expect(pdf.pageTexts[1]).not.toContain('Стартовый протокол');
    expectInOrder(pdf.pageTexts[1]!, ['Главный судья соревнований']);
    // The cut runs through the middle of the final's box.
    expect(Math.abs(pdf.probe!.cut - pdf.probe!.mid)).toBeLessThan(1.5);
    // About twice the scale of the same bracket on one portrait sheet: names about twice as large.
    expect(pdf.probe!.scale).toBeGreaterThan(0.3);
  });
});

describe('award sheet and the mats', () => {
  it('the award sheet counts the medals and lists every drawn category with its places', async () => {
    const text = await printedByFrame(page, () => act('printAwards'), 'nagradnoy-list.html');
    expect(text).toContain('size: A4 landscape');
    const pdf = await toPdf(context, text, 'awards');
    const counts: number[] = await page.evaluate(() => {
      const j = (window as any).__judo;
      const JE = (window as any).JE;
      const n = [0, 0, 0];
      for (const c of Object.values(j.state.cats) as any[]) for (const r of JE.computePlaces(c, j.state.settings).rows) if (r.place <= 3) n[r.place - 1]++;
      return n;
    });
    expectInOrder(pdf.text, ['Наградной лист', `Нужно наград: 1 место — ${counts[0]}, 2 место — ${counts[1]}, 3 место — ${counts[2]}`]);
    // Every drawn category with athletes, finished or not, the solo one included.
    expectInOrder(pdf.text, ['М, до 31 кг', 'М, до 34 кг', 'М, до 38 кг']);
    expect(pdf.text).toContain('не завершена');
    expect(pdf.text).toContain('Мест пока нет');
    // Four columns read down: the 16-bracket's places in order (a long list goes on in the next column).
    const columns = stripTexts(pdf.file, 1, 4, 10);
    expectInOrder(columns.join('\n'), ['М, до 31 кг', ...(await places(ids['31']!)).map((p) => p.line), 'М, до 34 кг', 'М, до 38 кг']);
    expect(pdf.pages).toBeGreaterThanOrEqual(1);
    expect(pdf.text).toContain('Главный судья соревнований');
  });

  it('the plan of the mats and the distribution by mats', async () => {
    const plan = await toPdf(context, await printedByFrame(page, () => act('printPlan')), 'plan');
    expect(plan.pages).toBe(1);
    expectInOrder(plan.pageTexts[0]!, ['Кто на каких татами борется', 'Татами № 1', 'Татами № 2']);
    // A box per mat and one for the undrawn category on no mat, side by side.
    const [one, two, none] = stripTexts(plan.file, 1, 3, 10);
    expectInOrder(one!, ['Татами № 1', '1. до 31 кг 2014–2015 г.р., М · 16 чел. · завершена', '2. до 38 кг']);
    expectInOrder(two!, ['Татами № 2', '1. до 34 кг 2014–2015 г.р., М · 64 чел.', '5. до 27 кг 2014–2015 г.р., Ж · 40 чел.']);
    expectInOrder(none!, ['Без татами', '1. до 66 кг 2014–2015 г.р., М · 3 чел.']);
    const mats = await toPdf(context, await printedByFrame(page, () => act('printMats')), 'mats');
    expectInOrder(mats.text, ['Распределение весовых категорий по татами', 'Всего схваток:', 'Татами № 1', 'Весовая категория', 'Итого', 'Татами № 2', 'Без схваток (один участник)', 'Главный судья соревнований']);
    expect(mats.text.replace(/\s+/g, ' ')).toContain('. Время — примерно: схватка плюс 0,5 мин на вызов и смену пар.');
  });
});

describe('the screen «Печать» and the preview', () => {
  it('counts what it will print and prints the protocols its filters leave', async () => {
    await page.evaluate(() => (location.hash = '#pechat'));
    await page.waitForSelector('#peChessCount');
    expect(await page.textContent('.pe-how')).toContain('Документ открывается в окне печати, там же можно выбрать «Сохранить как PDF».');
    expect(await page.textContent('#peMatsCount')).toBe('Категорий со схватками: 9, не распределено по татами: 1');
    expect(await page.textContent('#peChessCount')).toBe('К печати: 8 категорий');
    const finished = await page.evaluate(() => {
      const j = (window as any).__judo;
      const cats = Object.values(j.state.cats) as any[];
      return `Завершено: ${cats.filter((c) => (window as any).JE.computePlaces(c, j.state.settings).finished).length} из ${cats.length}`;
    });
    expect(await page.textContent('#peAwardsCount')).toBe(finished);
    await page.selectOption('#peAge', 'u15');
    await page.waitForFunction(() => document.getElementById('peChessCount')?.textContent === 'К печати: 0 категорий');
    await page.selectOption('#peAge', 'u13');
    await page.selectOption('#peW', ids['42']!);
    await page.waitForFunction(() => document.getElementById('peChessCount')?.textContent === 'К печати: 1 категория');
    const text = await printedByFrame(page, () => page.click('.pe-chess .btn.pri'), 'shakhmatki.html');
    const pdf = await toPdf(context, text, 'selected');
    expect(pdf.pages).toBe(1);
    expect(pdf.text).toContain('Олимпийская (с утешением от финалистов)');
    // Changing the age clears the weight.
    await page.selectOption('#peAge', '');
    await page.waitForFunction(() => document.getElementById('peChessCount')?.textContent === 'К печати: 8 категорий');
    expect(await page.inputValue('#peW')).toBe('');
  });

  it('shows the document in a sandboxed frame without its button, and prints it from there', async () => {
    await page.click('.pe-awards [data-act="prView"]');
    const frameEl = await page.waitForSelector('#modal iframe.doc-frame');
    expect(await frameEl.getAttribute('sandbox')).toBe('allow-scripts');
    const frame = (await frameEl.contentFrame())!;
    await frame.waitForFunction(() => !!document.documentElement.dataset.fitted);
    expect(await frame.evaluate(() => !!document.getElementById('docPrint'))).toBe(false);
    expect(await frame.evaluate(() => document.title)).toBe('Наградной лист');
    // The document's origin is its own: it cannot reach the application.
    expect(await frame.evaluate(() => { try { return typeof (window.parent as any).__judo; } catch { return 'blocked'; } })).toBe('blocked');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#modal', { state: 'hidden' });
    await page.click('.pe-awards [data-act="prView"]');
    await page.waitForSelector('#modal iframe.doc-frame');
    const text = await printedByFrame(page, () => page.click('#modal [data-act="docPrev"]'), 'nagradnoy-list.html');
    expect(text).toContain('Нужно наград');
    expect(await page.isHidden('#modal')).toBe(true);
  });

  it("looks at one category's protocol in the plain form: no signatures, the hint instead of buttons", async () => {
    await act('catView', { id: ids['46']! });
    const frameEl = await page.waitForSelector('#modal iframe.doc-frame');
    expect(await page.textContent('#modal h2')).toBe('Протокол: 2014–2015 г.р., М, до 46 кг');
    expect(await page.textContent('#modal')).toContain('Закрыть — клавиша Esc');
    expect(await page.$('#modal [data-act="docPrev"]')).toBeNull();
    const frame = (await frameEl.contentFrame())!;
    await frame.waitForFunction(() => !!document.documentElement.dataset.fitted);
    expect(await frame.evaluate(() => getComputedStyle(document.querySelector('.doc-sign')!).display)).toBe('none');
    await page.mouse.click(5, 5);
    await page.waitForSelector('#modal', { state: 'hidden' });
  });

  it('says why there is nothing to print', async () => {
    await act('chessOne', { id: ids['66']! });
    await waitToast(page, 'Шахматки появятся после жеребьёвки.');
  });
});

describe('fonts', () => {
  it('offline a document names local fonts only; with the web font it fits only once the font is there', async () => {
    const doc = await printedByFrame(page, () => act('chessOne', { id: ids['46']! }));
    expect(doc).not.toContain('fonts.googleapis');
    expect(doc).toContain('font: 13px/1.3 "Golos Text", "Segoe UI", Arial, sans-serif');
    const online: string = await page.evaluate(() => {
      const j = (window as any).__judo;
      const body = document.createElement('div');
      void body;
      return j.doc.page(
        { title: 'Проба', body: { text: '<section class="doc-sheet" data-fit="1"><div class="doc-body"><div class="doc-inner"><div class="pr-l1"><span class="pr-nm">Иванов Иван Иванович</span></div></div></div></section>' } },
        'preview',
        undefined,
        'https://fonts.googleapis.com/css2?family=Golos+Text',
      );
    });
    expect(online).toContain('<link rel="stylesheet" href="https://fonts.googleapis.com/css2?family=Golos+Text">');
    const p = await context.newPage();
    let release!: () => void;
    const fontArrives = new Promise<void>((r) => (release = r));
    await p.route('https://fonts.googleapis.com/**', (route) =>
      route.fulfill({ contentType: 'text/css', body: "@font-face { font-family: 'Golos Text'; src: url(https://fonts.gstatic.com/golos.ttf); }" }),
    );
    await p.route('https://fonts.gstatic.com/**', async (route) => {
      await fontArrives;
      await route.fulfill({ contentType: 'font/ttf', body: fs.readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf') });
    });
    await p.setContent(online, { waitUntil: 'domcontentloaded' });
    await p.waitForTimeout(800);
    expect(await p.evaluate(() => document.documentElement.dataset.fitted ?? null)).toBeNull();
    release();
    await p.waitForFunction(() => !!document.documentElement.dataset.fitted);
    expect(await p.evaluate(() => document.fonts.check('16px "Golos Text"'))).toBe(true);
    await p.close();
  });
});

describe('inside a hosting site', () => {
  it('saves the document as a file that opens its print dialog by itself', async () => {
    const host = await context.newPage();
    await host.setContent(`<iframe id="app" src="${server.url}/#pechat" style="width:1200px;height:900px"></iframe>`);
    const frame = (await (await host.waitForSelector('#app')).contentFrame())!;
    await frame.waitForSelector('#peMatsCount');
    expect(await frame.textContent('.pe-how')).toContain('браузер не даёт печатать напрямую, поэтому документ сохраняется файлом');
    const [download] = await Promise.all([host.waitForEvent('download'), frame.click('.pe-mats .btn.pri')]);
    expect(download.suggestedFilename()).toBe('raspredelenie-po-kovram.html');
    await frame.waitForFunction(
      () => document.getElementById('toast')?.textContent === 'Документ сохранён файлом raspredelenie-po-kovram.html. Откройте его — окно печати появится само.',
    );
    const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zt-saved-')), download.suggestedFilename());
    await download.saveAs(file);
    const text = fs.readFileSync(file, 'utf8');
    expect(text).toContain('data-how="file"');
    await host.close();
    // Opened on its own, the file asks for the print dialog a moment after loading.
    const opened = await context.newPage();
    await opened.addInitScript(() => {
      (window as any).__loaded = 0;
      window.addEventListener('load', () => ((window as any).__loaded = performance.now()));
      window.print = () => {
        (window as any).__printedAt = performance.now();
      };
    });
    await opened.goto(`file://${file}`);
    await opened.waitForFunction(() => !!(window as any).__printedAt, undefined, { timeout: 10_000 });
    const gap = await opened.evaluate(() => (window as any).__printedAt - (window as any).__loaded);
    expect(gap).toBeGreaterThanOrEqual(290);
    await opened.close();
    fs.rmSync(path.dirname(file), { recursive: true, force: true });
  });
});

describe('sambo: the elimination-by-points systems and the circle points', () => {
  beforeAll(async () => {
    ids = await buildTournament(page, {
      sport: 'sambo',
      settings: { ...SETTINGS, name: 'Турнир по самбо' },
      cats: [
        { w: '35', n: 9, system: 'pen6', fight: 9999 },
        { w: '38', n: 6, system: 'lose2', fight: 9999 },
        { w: '42', n: 4, system: 'rr', fight: 9999 },
      ],
    });
  });

  it('prints the athlete tables, the rounds and the places', async () => {
    const pdf = await toPdf(context, await printedByFrame(page, () => act('chessAll')), 'sambo');
    expect(pdf.pages).toBe(3);
    const [pen6, lose2, rr] = pdf.pageTexts;
    expectInOrder(pen6!, ['С выбыванием после 6 штрафных очков', 'Подгруппа А', 'Подгруппа Б', '№', 'Спортсмен', 'Схваток', 'Побед', 'Штрафные', 'Положение', 'Схватки', '1-й круг', 'Финальная часть', 'Полуфинал', 'Финал']);
    expect(pen6).toMatch(/\d-е место/);
    expectInOrder(lose2!, ['С выбыванием после 2 поражений', 'Очки', 'Положение', 'Схватки', '1-й круг']);
    expectInOrder(rr!, ['Баллы в круге', 'Баллы в круге: чистая победа 4 : 0, по баллам 3 : 1', 'Место выше у того, у кого баллов в круге больше.']);
    for (const [t, id] of [[pen6!, ids['35']!], [lose2!, ids['38']!]] as const) {
      const p = await places(id);
      expect(p.length).toBeGreaterThan(2);
      expectInOrder(t, ['Места', ...p.slice(0, 3).map((x) => x.line)]);
    }
  });

  it('the start protocol of elimination by points: only the numbers and the names', async () => {
    await act('startProto', { id: ids['35']! });
    const pdf = await toPdf(context, await printedByFrame(page, () => page.click('#modal [data-mode="a4"]')), 'sambo-start');
    expect(pdf.pages).toBe(1);
    expectInOrder(pdf.text, ['Стартовый протокол', '№', 'Спортсмен']);
    expect(pdf.text).not.toMatch(/Штрафные|Положение|Схваток|Места/);
  });
});

describe('games: the two stages', () => {
  beforeAll(async () => {
    ids = await buildTournament(page, {
      sport: 'games',
      settings: { ...SETTINGS, name: 'Игры в борьбу' },
      cats: ['18', '20', '22', '24', '26', '28', '30'].map((w, i) => ({ w, n: 4 + (i % 3), fight: i < 4 ? 9999 : 2 })),
    });
  });

  it('announces more than twelve protocols before building them', async () => {
    const text = await printedByFrame(page, async () => {
      await act('chessAll');
      await waitToast(page, 'Готовлю 14 шахматок — это займёт около минуты. Можно печатать по коврам или по возрастам в разделе «Печать».');
    });
    const pdf = await toPdf(context, text, 'games-all');
    expect(pdf.pages).toBe(14);
    // The stage stays in the header's box; the ages go below it.
    for (const [i, stage] of [[0, 'Игра «Борьба за поясок»:'], [7, 'Игра «Перевёртыши»:']] as const) {
      expectInOrder(pdf.pageTexts[i]!, [stage, 'Mix, до 18 кг', '2019–2020 г.р. · Ковёр']);
    }
  });

  it('an award sheet per stage, the shared third places with their ranks', async () => {
    const one = await toPdf(context, await printedByFrame(page, () => act('printAwards', { stage: 's1' }), 'nagradnoy-list-s1.html'), 'games-awards-s1');
    expectInOrder(one.pageTexts[0]!, ['«Борьба за поясок»', 'Нужно наград:']);
    expect(one.text).toContain('НАГРАДНОЙ ЛИСТ');
    expect(one.text).not.toContain('«Перевёртыши»');
    expect(one.text).toMatch(/3 \(2\)/);
    const both = await toPdf(context, await printedByFrame(page, () => act('printAwards'), 'nagradnoy-list.html'), 'games-awards');
    expect(both.pages).toBe(2);
    expectInOrder(both.pageTexts[0]!, ['«Борьба за поясок»']);
    expectInOrder(both.pageTexts[1]!, ['«Перевёртыши»']);
  });
});
