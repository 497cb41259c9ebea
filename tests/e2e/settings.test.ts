// The tournament screen on the real hall server: creating a tournament, the regulations form,
// the age groups, and switching the sport (a build for all sports) or the sambo discipline.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startHallServer, type HallServer } from '../support/hall-server';

import { openApp, serverState } from './pages';
import { useHall, waitToast } from './fixture';

const { context } = useHall({ server: false });

const servers: HallServer[] = [];
const buildDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-settings-pages-'));

/** The page built for another sport setting: the sport selector and the discipline selector depend on it. */
function buildPage(sport: 'all' | 'sambo'): string {
  const out = path.join(buildDir, `index-${sport}.html`);
  execFileSync(process.execPath, ['client/build.mjs', '--sport', sport, '--out', out], { stdio: 'pipe' });
  return out;
}

async function serverWith(page?: string): Promise<HallServer> {
  const s = await startHallServer(page ? { page } : {});
  servers.push(s);
  return s;
}

async function settingsOf(s: HallServer): Promise<Record<string, any>> {
  return ((await serverState(s.url)).meta?.settings ?? null) as Record<string, any>;
}

/** Waits until the server holds what the predicate wants (writes travel in the next turn). */
async function untilServer<T>(s: HallServer, read: (full: Record<string, Record<string, any>>) => T, ok: (v: T) => boolean): Promise<T> {
  const until = Date.now() + 5000;
  for (;;) {
    const v = read(await serverState(s.url));
    if (ok(v) || Date.now() > until) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function createTournament(p: Page, s: HallServer, sport = 'judo'): Promise<void> {
  await p.click(`[data-act="startNew"][data-sport="${sport}"]`);
  await p.waitForSelector('#reg-card');
  await untilServer(s, (f) => f.meta?.settings, (v) => !!v);
}

async function put(p: Page, col: string, id: string, doc: unknown): Promise<void> {
  await p.evaluate(([c, i, d]) => window.__judo.store.set(c as string, i as string, d), [col, id, doc] as const);
}

function athlete(id: string, by: number, more: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    id, name: `Спортсмен ${id}`, dob: '', by, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '',
    age: null, kg: null, cat: null, status: 'reg', ...more,
  };
}

afterAll(async () => {
  for (const s of servers) await s.stop();
  fs.rmSync(buildDir, { recursive: true, force: true });
});

describe('a judo tournament on the hall server', () => {
  let server: HallServer;
  let main: Page;

  beforeAll(async () => {
    server = await serverWith();
    main = await openApp(context, `${server.url}/#turnir`);
  });

  it('the start screen creates a tournament dated today on this computer, which becomes the main one', async () => {
    expect(await main.locator('#view h1').textContent()).toBe('Кварелт соревнований по единоборствам');
    expect(await main.locator('#view .lead').textContent()).toBe(
      'От заявок до протокола: взвешивание, жеребьёвка, пульты судей, табло для зала и итоги в одной программе.',
    );
    // A judo build offers judo only.
    expect(await main.locator('[data-act="startNew"]').count()).toBe(1);
    expect(await main.locator('[data-act="demo"][data-big]').getAttribute('title')).toMatch(/^100 вымышленных участников/);

    await createTournament(main, server);
    const s = await settingsOf(server);
    const [today, device] = await main.evaluate(() => {
      const d = new Date();
      const p = (n: number) => String(n).padStart(2, '0');
      return [`${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`, localStorage.getItem('zt-device')];
    });
    expect(s).toMatchObject({ sport: 'judo', date: today, adminId: device, tatami: 3, rrMax: 5 });
    expect(s.ages.map((g: any) => g.id)).toEqual(['u9']);
    const year = Number(today.slice(0, 4));
    expect([s.ages[0].y1, s.ages[0].y2]).toEqual([year - 8, year - 7]);
    expect(await main.locator('#ages-card .gname').textContent()).toBe(`${year - 8}–${year - 7} г.р.`);
    expect(await main.locator('.turnir-tiles .tile').allTextContents()).toEqual([
      '0заявлено', '0прошли взвешивание', '0 из 0категорий разыграно', '0 из 0схваток проведено',
    ]);
  });

  it('the form refuses 9 mats, then saves its fields with their limits', async () => {
    await main.fill('#f_reg_name', '  Кубок города  ');
    await main.fill('#f_reg_tatami', '9');
    await main.click('#reg-card button[type="submit"]');
    expect(await main.evaluate(() => (document.querySelector('#reg-card form') as HTMLFormElement).checkValidity())).toBe(false);
    await main.waitForTimeout(300);
    expect(await settingsOf(server)).toMatchObject({ name: '', tatami: 3 });
    expect(await main.inputValue('#f_reg_name')).toBe('  Кубок города  ');

    await main.fill('#f_reg_tatami', '4');
    await main.selectOption('#f_reg_infoN', '2');
    // The second board's field comes alive with the choice, before anything is saved.
    expect(await main.isDisabled('#f_reg_infoCut2')).toBe(false);
    expect(await main.isDisabled('#f_reg_infoCut3')).toBe(true);
    await main.fill('#f_reg_infoCut1', '3');
    await main.fill('#f_reg_infoCut2', '1');
    await main.fill('#f_reg_gap', '1.5');
    await main.selectOption('#f_reg_reglament', 'bronze_during');
    await main.click('#reg-card button[type="submit"]');
    await waitToast(main, 'Положение сохранено');
    const s = await untilServer(server, (f) => f.meta!.settings as any, (v) => v.tatami === 4);
    expect(s).toMatchObject({ name: 'Кубок города', tatami: 4, tatamiSet: true, infoN: 2, infoCut: [3, 1, 0, 0], gap: 1.5, reglament: 'bronze_during' });
    expect(await main.locator('#hall-card table.mats tbody tr').count()).toBe(4);
    expect(await main.locator('#hall-card [data-act="navInfo"]').allTextContents()).toEqual([
      'Открыть инфотабло 1 · Татами 1–3',
      'Открыть инфотабло 2 · Татами 4',
    ]);
    // The server computer's own page: the direct addresses of the hall network are there.
    expect(await main.locator('#hall-card .hall-addr').textContent()).toMatch(/^(На каждом устройстве|Компьютер с сервером)/);
  });

  it('an unsaved edit survives another device writing meanwhile', async () => {
    const other = await openApp(context, `${server.url}/#uchastniki`);
    await main.fill('#f_reg_place', 'Дворец спорта');
    await main.click('#reg-card h2');
    await put(other, 'athletes', 'aX1', athlete('aX1', 2018));
    await main.waitForFunction(() => document.querySelector('.turnir-tiles .tile .big')?.textContent === '1');
    expect(await main.inputValue('#f_reg_place')).toBe('Дворец спорта');
    expect((await settingsOf(server)).place).toBe('');
    await other.close();
  });

  it('adds the next older group, saves the table in order and regroups, deletes ticked groups', async () => {
    const year = Number((await settingsOf(server)).date.slice(0, 4));
    // Born a year too early for the one group there is: no group yet.
    await put(main, 'athletes', 'aOld', athlete('aOld', year - 9, { kg: 31, status: 'reg' }));
    await main.click('[data-act="ageAdd"]');
    await waitToast(main, `Добавлен возраст ${year - 10}–${year - 9} г.р. — проверьте веса и нажмите «Сохранить группы».`);
    expect(await main.locator('#ages-card tbody tr').count()).toBe(2);
    const added = await untilServer(server, (f) => (f.meta!.settings as any).ages.map((g: any) => g.id), (v) => v.length === 2);
    expect(added).toEqual(['u9', 'u11']);

    // Years typed the wrong way round, weights with stray blanks, minutes.
    await main.fill('#age_y1_u9', String(year - 7));
    await main.fill('#age_y2_u9', String(year - 8));
    await main.fill('#age_m_u11', ' 28, 32 ,, 32+ ');
    await main.fill('#age_time_u11', '2.5');
    expect(await main.locator('#agesnow_u11').textContent()).toBe('9–10 лет');
    await main.click('#ages-card button[type="submit"]');
    // The athlete entered in the test before had no group either.
    await waitToast(main, 'Группы сохранены. Спортсменов перенесено: 2');
    const s = await untilServer(server, (f) => f.meta!.settings as any, (v) => v.ages[1].time === 150);
    expect(s.ages[0]).toMatchObject({ id: 'u9', y1: year - 8, y2: year - 7 });
    expect(s.ages[1]).toMatchObject({ id: 'u11', m: ['28', '32', '32+'], time: 150 });
    expect((await serverState(server.url)).athletes!.aOld).toMatchObject({ age: 'u11', cat: '32', status: 'ok' });

    await main.check('#ages-card tr[data-age="u11"] input[type="checkbox"]');
    expect(await main.locator('#ageDelSel').isEnabled()).toBe(true);
    await main.click('#ageDelSel');
    expect(await main.locator('#modal .ask').textContent()).toBe(`Удалить возраст ${year - 10}–${year - 9} г.р.? В них заявлено спортсменов: 1 — они останутся без группы.`);
    await main.click('#modal [data-act="askYes"]');
    await waitToast(main, `Удалён возраст ${year - 10}–${year - 9} г.р.`);
    const after = await untilServer(server, (f) => f, (f) => (f.meta!.settings as any).ages.length === 1);
    expect((after.meta!.settings as any).ages.map((g: any) => g.id)).toEqual(['u9']);
    expect((after.athletes!.aOld as any).age).toBe('u11');
    // The last group cannot go.
    expect(await main.locator('[data-act="ageDel"]').count()).toBe(0);
  });

  it('refuses a weight list with something that is no weight in it, and an empty bout time, keeping what is stored', async () => {
    await main.setViewportSize({ width: 1366, height: 768 });
    const before = (await settingsOf(server)).ages;
    const name = await main.locator('#ages-card tr[data-age="u9"] .gname').textContent();
    const save = () => main.click('#ages-card button[type="submit"]');
    await main.fill('#age_m_u9', '22, abc, 30, , 30+');
    await save();
    await waitToast(main, `Веса «Мужчины» у группы «${name}»: «abc» — не весовая категория. Впишите числа через запятую, например: 22, 24, 27, 30+. Группы не сохранены.`);
    expect(await main.evaluate(() => document.activeElement?.id)).toBe('age_m_u9');
    // What was typed stays there to be corrected.
    expect(await main.inputValue('#age_m_u9')).toBe('22, abc, 30, , 30+');
    await main.fill('#age_m_u9', '22, 26, 30, 30+');
    await main.fill('#age_time_u9', '');
    await save();
    await waitToast(main, `Время схватки у группы «${name}»: впишите минуты, не меньше 0,25, например 1,5 или 4. Группы не сохранены.`);
    expect(await main.evaluate(() => document.activeElement?.id)).toBe('age_time_u9');
    // The field with the cursor is below the sticky header, not under it.
    const [field, header] = await main.evaluate(() => [
      document.activeElement!.getBoundingClientRect().top,
      document.getElementById('top')!.getBoundingClientRect().bottom,
    ]);
    expect(field).toBeGreaterThanOrEqual(header);
    await main.waitForTimeout(300);
    expect((await settingsOf(server)).ages).toEqual(before);
    await main.fill('#age_time_u9', '1.5');
    await save();
    await waitToast(main, /^Группы сохранены/);
    const after = await untilServer(server, (f) => (f.meta!.settings as any).ages[0], (g) => g.m.length === 4);
    expect(after).toMatchObject({ m: ['22', '26', '30', '30+'], time: 90 });
    await main.setViewportSize({ width: 1280, height: 800 });
  });
});

describe('switching the sport in a build for all sports', () => {
  let server: HallServer;
  let main: Page;

  beforeAll(async () => {
    server = await serverWith(buildPage('all'));
    main = await openApp(context, `${server.url}/#turnir`);
  });

  it('asks, and on consent removes the draw and the mat documents and regroups every athlete', async () => {
    expect(await main.locator('[data-act="startNew"]').evaluateAll((els) => els.map((e) => (e as HTMLElement).dataset.sport))).toEqual([
      'judo', 'sambo', 'games',
    ]);
    expect(await main.locator('#view .lead').textContent()).toMatch(/ Правила, табло и оформление подстраиваются под вид спорта\.$/);
    await createTournament(main, server, 'judo');
    const year = Number((await settingsOf(server)).date.slice(0, 4));
    await put(main, 'athletes', 'a1', athlete('a1', year - 13, { age: 'u9', kg: 44, cat: '40+', status: 'ok' }));
    await put(main, 'athletes', 'a2', athlete('a2', year - 12, { age: 'u9', ageManual: true, kg: 36, cat: '36', status: 'ok' }));
    await put(main, 'cats', 'u9_m_40p', {
      id: 'u9_m_40p', age: 'u9', g: 'm', w: '40+', system: 'rr', slots: ['a1', 'a2'], ath: ['a1', 'a2'], drawnAt: Date.now(), tatami: 1,
      groups: { all: [0, 1] },
      matches: [{ id: 'm1', stage: 'rr', group: 'all', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res: { aId: 'a1', bId: 'a2', win: 'a', type: 'ippon' } }],
    });
    await put(main, 'tatami', 't1', { v: 1, tatami: 1, catId: 'u9_m_40p', matchId: 'm1', seq: 1 });
    await main.waitForFunction(() => document.querySelectorAll('.turnir-tiles .tile .big')[3]?.textContent === '1 из 1');
    expect(await main.locator('.turnir-tiles .tile .big').allTextContents()).toEqual(['2', '2', '1 из 2', '1 из 1']);

    await main.selectOption('#f_sport', 'sambo');
    await main.waitForSelector('#modal .ask');
    expect(await main.locator('#modal .ask').textContent()).toBe(
      'Переключить турнир на «Самбо»? Возрастные группы, веса и время заменятся стандартными для этого вида спорта. Жеребьёвка и результаты будут удалены.',
    );
    await main.click('#modal [data-act="askNo"]');
    await main.waitForFunction(() => (document.getElementById('f_sport') as HTMLSelectElement).value === 'judo');
    expect((await settingsOf(server)).sport).toBe('judo');
    expect(Object.keys((await serverState(server.url)).cats!)).toEqual(['u9_m_40p']);

    await main.selectOption('#f_sport', 'sambo');
    await main.click('#modal [data-act="askYes"]');
    await waitToast(main, 'Турнир переключён на «Самбо»');
    const full = await untilServer(server, (f) => f, (f) => Object.keys(f.cats ?? {}).length === 0);
    expect(full.cats).toEqual({});
    expect(full.tatami).toEqual({});
    const s = full.meta!.settings as any;
    expect(s.sport).toBe('sambo');
    expect(s.ages.map((g: any) => g.id)).toEqual(['s12']);
    // Both athletes are 12–13 years old: the sambo group takes them, the hand-chosen one too.
    expect(full.athletes!.a1).toMatchObject({ age: 's12', cat: '46', status: 'ok' });
    expect(full.athletes!.a2).toMatchObject({ age: 's12', cat: '38', status: 'ok' });
    expect(full.athletes!.a2!.ageManual).toBeFalsy();
    // The words of the sport follow.
    expect(await main.locator('label[for="f_reg_tatami"]').textContent()).toBe('Число ковров');
    expect(await main.locator('#hall-card tbody tr td b').first().textContent()).toBe('Ковёр 1');
    expect(await main.locator('#reg-card .circle h3').textContent()).toBe('Баллы в круге (больше — лучше)');
  });
});

describe('switching the discipline in a sambo build', () => {
  it('replaces the groups by the discipline\'s and moves the athletes into them', async () => {
    const server = await serverWith(buildPage('sambo'));
    const main = await openApp(context, `${server.url}/#turnir`);
    await createTournament(main, server, 'sambo');
    const year = Number((await settingsOf(server)).date.slice(0, 4));
    expect((await settingsOf(server)).ages.map((g: any) => g.id)).toEqual(['s12']);
    await put(main, 'athletes', 'b1', athlete('b1', year - 13, { age: 's12', kg: 45, cat: '46', status: 'ok' }));
    await put(main, 'athletes', 'b2', athlete('b2', year - 15, { kg: 57, status: 'reg' }));

    await main.selectOption('#f_disc', 'combat');
    await main.waitForSelector('#modal .ask');
    expect(await main.locator('#modal .ask').textContent()).toBe(
      'Переключить турнир на «Боевое самбо»? Возрастные группы, весовые категории и время схваток заменятся стандартными для этой дисциплины. Взвешивание и жеребьёвку потребуется провести заново.',
    );
    await main.click('#modal [data-act="askYes"]');
    await waitToast(main, 'Вид соревнований: Боевое самбо. Веса и время заменены на стандартные.');
    const full = await untilServer(server, (f) => f.athletes!, (a) => a.b2!.age === 'c14');
    expect((full as any).b2).toMatchObject({ age: 'c14', cat: '58', status: 'ok' });
    // Thirteen is too young for combat sambo: no group, no category.
    expect((full as any).b1).toMatchObject({ age: null, cat: null, status: 'reg' });
    const s = await settingsOf(server);
    expect(s.disc).toBe('combat');
    expect(s.ages.map((g: any) => g.id)).toEqual(['c14', 'c16', 'c18', 'csen']);
    expect(await main.inputValue('#f_disc')).toBe('combat');
  });
});
