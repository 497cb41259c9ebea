// The head judge's report set printed for real: a tournament fought to the end, every paper
// rendered by Chromium to A4 and read back (headings, officials from the judges' list and the
// settings' fall-backs, counts of the tournament), the full report as one file in order, and a
// hand-edited act that tries to run script printed harmless.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildTournament } from './documents-fixtures';
import { expectInOrder, printedByFrame, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp } from './pages';

const { server, context } = useHall({ browser: { acceptDownloads: true } });
let page: Page;

const JUDGES = [
  { id: 'j1', name: 'Громов Игорь Петрович', role: 'Главный судья соревнований', cat: 'ВК', city: 'Тула' },
  { id: 'j2', name: 'Лебедева Анна Сергеевна', role: 'Главный секретарь', cat: '1К', city: 'Тула' },
  { id: 'j3', name: 'Врачёв Олег Ильич', role: 'Врач соревнований', cat: '', city: 'Тула' },
  { id: 'j4', name: 'Весов Пётр Иванович', role: 'Судья на взвешивании', cat: '2К', city: 'Алексин' },
  { id: 'j5', name: 'Арбитров Семён Ильич', role: 'Руководитель ковра', cat: '1К', city: 'Тула' },
];

const SETTINGS = {
  name: 'Первенство Тульской области',
  place: 'СК «Заря»',
  address: 'г. Тула, ул. Ленина, 1',
  date: '2026-05-30',
  days: 1,
  orgName: 'Федерация дзюдо Тульской области',
  judge: 'Петров Пётр Петрович',
  secretary: 'Сидорова А.А.',
  venueRep: 'Залов Иван Иванович',
  tatami: 2,
  tatamiSet: true,
  judges: JUDGES,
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

async function setSettings(patch: Record<string, unknown>): Promise<void> {
  await page.evaluate(async (p) => {
    const j = (window as any).__judo;
    await j.store.set('meta', 'settings', { ...j.state.settings, ...p });
  }, patch);
}

const printPaper = async (key: string, file: string, name = key) => toPdf(context, await printedByFrame(page, () => act('docPrint', { doc: key }), file), `report-${name}`);

/** What the tournament holds, counted from its documents in the page. */
let facts: { weighed: number; cats: number; withBouts: number; bouts: number; clubs: number; prizes: Array<{ place: number; name: string }>; topClub: string };

beforeAll(async () => {
  page = await openApp(context, `${server.url}/#otchet`);
  await buildTournament(page, {
    settings: SETTINGS,
    cats: [
      { w: '31', n: 8, system: 'repf', fight: 9999 },
      { w: '34', n: 5, system: 'rr', fight: 9999 },
      { w: '38', n: 6, system: 'ko', fight: 9999 },
      { w: '42', n: 1 },
      { w: '27', g: 'f', n: 4, system: 'rr', fight: 9999 },
    ],
  });
  facts = await page.evaluate(() => {
    const j = (window as any).__judo;
    const JE = (window as any).JE;
    const s = j.state.settings;
    const list = JE.categoryList(j.state.athletes, j.state.cats, JE.effectiveSettingsOf(s, 'judo'));
    let bouts = 0;
    const prizes: Array<{ place: number; name: string }> = [];
    for (const c of list) {
      const r = c.drawnAt ? JE.resolver(c, s) : null;
      if (r) bouts += r.bouts.filter((b: any) => r.st[b.id].status === 'done').length;
      if (c.drawnAt) for (const p of JE.computePlaces(c, s).rows) if (p.place <= 3) prizes.push({ place: p.place, name: j.state.athletes[p.id].name });
    }
    const all = Object.values(j.state.athletes) as any[];
    const st = JE.tournamentStandings(j.state.cats, j.state.athletes, JE.effectiveSettingsOf(s, 'judo'));
    return {
      weighed: all.length,
      cats: list.length,
      withBouts: list.filter((c: any) => c.roster.length > 1).length,
      bouts,
      clubs: new Set(all.map((a) => a.club)).size,
      prizes,
      topClub: st[0].rows[0].club,
    };
  });
  expect(facts.bouts).toBeGreaterThan(15);
});

describe('report set', () => {
  it('shows every paper with its buttons and the two forms', async () => {
    await page.waitForSelector('.rp-list tr[data-key="team"]');
    const titles = await page.$$eval('.rp-list tr b', (els) => els.map((e) => e.textContent));
    expect(titles).toEqual([
      'Титульный лист отчёта', 'Акт приёма места проведения', 'Протокол взвешивания', 'Протокол мандатной комиссии', 'Отчёт врача соревнования',
      'Отчёт главного судьи соревнования', 'Список судейской коллегии', 'Протоколы соревнований', 'Итоги соревнования', 'Итоги в командном зачёте',
    ]);
    expect(await page.textContent('#rpAct .rp-missing')).toBe(
      'Не заполнено: представитель проводящей организации — в акте на этих местах будут линии для записи от руки.',
    );
    // "Посмотреть": the preview dialog titled with the paper, the document in its frame.
    await page.click('.rp-list tr[data-key="weigh"] [data-act="docView"]');
    await page.waitForSelector('.doc-preview iframe');
    expect(await page.textContent('.doc-preview h2')).toBe('Протокол взвешивания');
    expect(await page.$eval('.doc-preview iframe', (f) => (f as HTMLIFrameElement).srcdoc)).toContain('Всего участников');
    await page.screenshot({ path: '/tmp/reports-preview-1366.png' });
    await page.keyboard.press('Escape');
    await page.waitForSelector('.doc-preview', { state: 'detached' });
    for (const [w, h] of [[1366, 768], [1920, 1080]] as const) {
      await page.setViewportSize({ width: w, height: h });
      await page.screenshot({ path: `/tmp/reports-screen-${w}.png`, fullPage: true });
    }
  });

  it('prints each paper from the live data with the officials of the judges\' list', async () => {
    const title = await printPaper('title', 'titulnyy-list.html');
    expect(title.pages).toBe(1);
    expectInOrder(title.text, [
      'Федерация дзюдо Тульской области', 'ОТЧЁТ', 'о проведении соревнования', 'Первенство Тульской области', 'по виду спорта «дзюдо»',
      'Сроки проведения:', '30 мая 2026 г.', 'Место проведения:', 'СК «Заря», г. Тула, ул. Ленина, 1',
      'Главный судья соревнований:', 'И.П. Громов, ВК (г. Тула)', 'Главный секретарь соревнований:', 'А.С. Лебедева, 1К (г. Тула)', 'г. Тула, 2026 г.',
    ]);

    const actDoc = await printPaper('actHall', 'akt-priema-mesta-provedeniya.html', 'act');
    expectInOrder(actDoc.text, [
      'АКТ ПРИЁМА МЕСТА ПРОВЕДЕНИЯ СОРЕВНОВАНИЯ', '30 мая 2026 г.', 'Мы, комиссия в составе:', 'главный судья соревнований — И.П. Громов', 'врач соревнований — О.И. Врачёв',
      'представитель сооружения — И.И. Залов', '29 мая 2026 г.', 'Комиссия приняла решение, что спортивный зал СК «Заря» к проведению соревнований готов.',
      'Пояснения (если необходимо)', 'Члены комиссии:', 'Главный судья соревнований', 'И.П. Громов', 'Представитель сооружения', 'И.И. Залов', 'Врач соревнований', 'О.И. Врачёв',
      'Представитель проводящей организации', 'ф.и.о.',
    ]);

    const weigh = await printPaper('weigh', 'protokol-vzveshivaniya.html');
    expectInOrder(weigh.text, ['Протокол взвешивания', '№', 'Жребий', 'Пол', 'Вес', 'Ф. И. О.', 'Команда', 'Тренер', 'юноши, до 31 кг — 8 чел.']);
    expectInOrder(weigh.text, ['до 42 кг — 1 чел.', 'девушки, до 27 кг — 4 чел.', 'Всего участников', String(facts.weighed)]);
    expectInOrder(weigh.text, ['Судья на взвешивании', 'П.И. Весов', 'Врач соревнований', 'О.И. Врачёв', 'Главный судья соревнований', 'И.П. Громов', 'Главный секретарь', 'А.С. Лебедева']);
    // The solo 42 is not drawn: a dash in place of its draw number.
    expect(weigh.text).toContain('—');

    const mandate = await printPaper('mandate', 'otchet-mandatnoy-komissii.html');
    const info = execFileSync('pdfinfo', [mandate.file], { encoding: 'utf8' });
    expect(Number(/Page size:\s+([\d.]+) x ([\d.]+)/.exec(info)![1])).toBeGreaterThan(800);
    expectInOrder(mandate.text, ['Протокол мандатной комиссии', 'Юноши', '№', 'п/п', 'Субъект', 'Весовые категории', '31 кг', 'Всего', 'Девушки', 'Разряды и звания', 'Всего', String(facts.weighed)]);

    const doctor = await printPaper('doctor', 'otchet-vracha.html');
    expect(doctor.pages).toBe(2);
    expectInOrder(doctor.text, ['Отчёт руководителя медицинской службы соревнований', 'ДЗЮДО', '30 мая 2026 г.', 'И.П. Громов, ВК', `Всего: ${facts.weighed}`, 'Юноши: 20', 'Девушки: 4', 'предложений не было.', 'Врач соревнований', 'О.И. Врачёв']);
    expectInOrder(doctor.pageTexts[1]!, ['ОТЧЁТ О МЕДИЦИНСКОМ ОБСЛУЖИВАНИИ', 'приложение № 1', 'стр.2', 'О.И. Врачёв']);

    const main = await printPaper('main', 'otchet-glavnogo-sudi.html');
    expect(main.pages).toBe(1);
    expectInOrder(main.pageTexts[0]!, [
      'Отчёт главного судьи соревнований', '1. Общие сведения', 'Татами', '2', 'Главный судья', 'И.П. Громов, ВК (г. Тула)', '2. Участники', 'Заявлено', String(facts.weighed),
      'Допущено (взвешено)', String(facts.weighed), 'Команд', String(facts.clubs), '3. Судейская коллегия', 'Всего судей', '5', 'По категориям', 'ВК — 1, 1К — 2, 2К — 1, без категории — 1',
      '4. Система проведения соревнования', '5. Ход соревнований', 'Весовых категорий', `${facts.cats} (со схватками — ${facts.withBouts})`, 'Схваток проведено', `${facts.bouts} из ${facts.bouts}`,
      'Как побеждали', '9. Медицинское обслуживание', 'бригады врачей.', '12. Замечания и предложения', 'Главный судья соревнований', 'И.П. Громов',
    ]);

    const judges = await printPaper('judges', 'spisok-sudeyskoy-kollegii.html');
    expectInOrder(judges.text, ['Список судейской коллегии', 'Должность', 'Фамилия, имя, отчество', 'Категория', 'Город', 'Главный судья соревнований', 'Громов Игорь Петрович', 'Главный секретарь', 'Лебедева Анна Сергеевна', 'Судья на взвешивании', 'Руководитель ковра', 'Врач соревнований']);

    const protocols = await printPaper('protocols', 'protokoly-sorevnovaniy.html');
    // One sheet per category with bouts.
    expect(protocols.pages).toBe(facts.withBouts);

    const results = await printPaper('results', 'itogi-sorevnovaniya.html');
    expectInOrder(results.text, ['Итоги соревнования', 'Вес', 'Место', 'жр.', 'Ф. И. О.', 'Команда']);
    const flat = results.text.replace(/\s+/g, ' ');
    for (const p of facts.prizes) expect(flat).toContain(p.name);
    // Two fifth places of the 8-bracket print as a range.
    expect(flat).toContain('5-6');

    const team = await printPaper('team', 'itogi-komandnyy-zachet.html');
    expectInOrder(team.text, ['Итоги в командном зачёте', 'Очки за места:', 'Место', 'Команда', '1 место', '2 место', '3 место', '5 место', 'Очки', '1', facts.topClub]);
    fs.copyFileSync(title.file, '/tmp/reports-title.pdf');
    fs.copyFileSync(weigh.file, '/tmp/reports-weigh.pdf');
    fs.copyFileSync(team.file, '/tmp/reports-team.pdf');
  });

  it('prints the full report as one file, every paper from a new page in order', async () => {
    const text = await printedByFrame(page, () => act('docPrintAll'), 'polnyy-otchet.html');
    const pdf = await toPdf(context, text, 'report-full');
    expectInOrder(pdf.text, [
      'ОТЧЁТ', 'АКТ ПРИЁМА МЕСТА ПРОВЕДЕНИЯ', 'Протокол взвешивания', 'Протокол мандатной комиссии', 'Отчёт руководителя медицинской службы', 'ОТЧЁТ О МЕДИЦИНСКОМ ОБСЛУЖИВАНИИ',
      'Отчёт главного судьи соревнований', 'Список судейской коллегии', 'Протокол соревнований', 'Итоги соревнования', 'Итоги в командном зачёте',
    ]);
    // Title, act, weigh-in, mandate, doctor (2), head judge, judges' list, the protocols, results, standings: at least one page each.
    expect(pdf.pages).toBeGreaterThanOrEqual(9 + facts.withBouts);
    const firstLines = pdf.pageTexts.map((t) => t.trim().split('\n')[0] ?? '');
    expect(firstLines[0]!.replace(/\s+/g, '')).toContain('ФедерациядзюдоТульскойобласти');
    const sizes = execFileSync('pdfinfo', ['-f', '1', '-l', String(pdf.pages), pdf.file], { encoding: 'utf8' });
    // The mandate protocol keeps its landscape page inside the full report.
    expect(sizes.match(/size:\s+841[.\d]* x 594/g)?.length ?? 0).toBeGreaterThanOrEqual(1);
  });

  it('falls back to the settings\' officials when the list lacks the role, and prints lines for the rest', async () => {
    await setSettings({ judges: JUDGES.filter((j) => j.role !== 'Главный судья соревнований' && j.role !== 'Врач соревнований') });
    await page.waitForFunction(() => !(window as any).__judo.state.settings.judges.some((j: any) => j.role === 'Врач соревнований'));
    const title = await printPaper('title', 'titulnyy-list.html', 'title-fallback');
    expectInOrder(title.text, ['Главный судья соревнований:', 'П.П. Петров', 'Главный секретарь соревнований:', 'А.С. Лебедева']);
    const weigh = await printPaper('weigh', 'protokol-vzveshivaniya.html', 'weigh-fallback');
    expectInOrder(weigh.text, ['Врач соревнований', 'ф.и.о.', 'Главный судья соревнований', 'П.П. Петров']);
    expect(await page.textContent('#rpAct .rp-missing')).toContain('врач');
    await setSettings({ judges: JUDGES });
  });

  it('prints a stored act holding script and an image with a handler as harmless text', async () => {
    await setSettings({ act: { note: '', custom: '<p>Зал принят <b>полностью</b>.</p><script>window.parent.__pwned=1</script><img src="https://example.invalid/x.png" onerror="window.parent.__pwned=2"><p onclick="x()" style="background:url(https://example.invalid/y)">Подписи</p>' } });
    await page.waitForSelector('#rpAct .rp-custom');
    const text = await printedByFrame(page, () => act('docPrint', { doc: 'actHall' }), 'akt-priema-mesta-provedeniya.html');
    const body = text.slice(text.indexOf('<body'));
    expect(body.match(/<script/g)).toHaveLength(1);
    expect(body).not.toMatch(/<img|onerror|onclick|example\.invalid/);
    const pdf = await toPdf(context, text, 'act-custom');
    expectInOrder(pdf.text, ['Зал принят полностью.', 'Подписи']);
    expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();

    // Editing: the act opens as an editable page and is stored cleaned.
    await page.click('[data-act="actEdit"]');
    await page.waitForSelector('#rpActEdit');
    await page.evaluate(() => {
      const el = document.getElementById('rpActEdit')!;
      el.insertAdjacentHTML('beforeend', '<p>Дописано от руки</p><iframe src="about:blank"></iframe>');
    });
    await page.click('[data-act="actEdSave"]');
    await waitToast(page, 'Исправления акта сохранены');
    const custom: string = await page.evaluate(() => (window as any).__judo.state.settings.act.custom);
    expect(custom).toContain('Дописано от руки');
    expect(custom).not.toMatch(/<iframe|<script|<img/);

    await page.click('[data-act="actReset"]');
    await page.click('[data-act="askYes"]');
    await waitToast(page, 'Акт снова собирается по шаблону');
    expect(await page.evaluate(() => (window as any).__judo.state.settings.act.custom)).toBeUndefined();
  });

  it('saves the head judge\'s wording and prints it', async () => {
    await page.fill('#rpMain textarea[name="level"]', 'Турнир прошёл отлично.');
    await page.fill('#rpMain input[name="brig"]', '21');
    await page.check('#rpMain input[name="prizes"]');
    await page.click('#rpMain button[type="submit"]');
    await waitToast(page, 'Сведения для отчёта главного судьи сохранены');
    const main = await printPaper('main', 'otchet-glavnogo-sudi.html', 'main-edited');
    expectInOrder(main.pageTexts[0]!, ['Турнир прошёл отлично.', 'Медицинское обслуживание осуществляли 21 бригада врачей.', 'медалями, ценными призами.']);
    await page.click('[data-act="mrReset"]');
    await waitToast(page, 'Стандартные формулировки возвращены');
    expect(await page.inputValue('#rpMain textarea[name="level"]')).toBe('Турнир прошёл на высоком организационном уровне.');
  });
});
