// The mat's display screens on the real hall server: a bout driven through the board engine's
// write path on the secretary's computer, followed by a scoreboard (`tablo`), the supervisor's
// screen (`ruk`) and the participants' board (`uchtablo`) of the same tournament; two scoreboards
// whose clocks are off by +4 s and −3 s; the lost connection.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { openApp, serverState } from './pages';
import { useHall } from './fixture';
import { clearTournament, commit, drive, openShifted, seedTournament, textOf, waitScreen } from './boards-pages';
import { printedByFrame } from './documents-print';

const { server, context } = useHall();

/** The secretary's computer: drives the bouts as the mat panel would. */
let main: Page;
let tablo: Page;
let ruk: Page;
let uch: Page;
let cats: string[] = [];

const until = (p: Page, fn: (arg: any) => unknown, arg?: unknown, timeout = 10_000) => p.waitForFunction(fn as any, arg, { polling: 50, timeout });
const has = (p: Page, selector: string) => p.evaluate((s) => !!document.querySelector(s), selector);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const add = (side: string, kind: string, delta = 1) => `(s, now, E) => E.Board.add(s, '${side}', '${kind}', ${delta}, now)`;
/** Hall clock minus a stamp of the bout on mat 1, read on the page. */
const since = (p: Page, field: 'readyAt' | 'endAt') =>
  p.evaluate((f) => (window.__judo as any).boards.hallNow() - (window.__judo as any).state.tatami.t1[f], field);

beforeAll(async () => {
  main = await openApp(context, `${server.url}/#turnir`);
  cats = await seedTournament(main, { sizes: [4, 3], time: 120 });
  tablo = await openApp(context, `${server.url}/#tablo-1`);
  ruk = await openApp(context, `${server.url}/#ruk-1`);
  uch = await openApp(context, `${server.url}/#uchtablo`);
  for (const p of [tablo, ruk, uch]) await until(p, (n) => Object.keys((window.__judo as any).state.cats).length === n, cats.length);
});

describe('a judo bout on the three screens', () => {
  it('a free mat: the next pair and the mat\'s categories; the supervisor\'s queue; the participants\' list', async () => {
    await waitScreen(tablo, 'waiting');
    const t = await textOf(tablo, '#tablo');
    expect(t).toMatch(/Татами 1/);
    expect(t).toMatch(/Приготовиться М - до \d+ кг/);
    expect(await tablo.locator('.tw-ath').count()).toBe(2);
    expect(await textOf(tablo, '.tw-chip.now')).toMatch(/· идёт$/);
    expect(await tablo.locator('.tw-chip').count()).toBe(2);

    const r = await textOf(ruk, '#ruk');
    expect(r).toContain('Руководитель татами 1');
    expect(r).toContain('Пара на татами ещё не вызвана.');
    expect(r).toMatch(/Следующая\s*№\d+ · /i);
    expect(r).toMatch(/Через одну/i);
    expect(r).toMatch(/осталось схваток: 6/);

    const u = await textOf(uch, '#uchtablo');
    expect(u).toContain('Нажмите на весовую категорию, чтобы открыть шахматку.');
    expect(u).toMatch(/4 чел\. · идёт/);
    expect(u).toMatch(/3 чел\. · идёт/);
  });

  it('a called pair has its splash for 5 s while it stands ready; a started bout shows the scoreboard at once', async () => {
    const first = await drive(main, 1, 'call');
    await waitScreen(tablo, 'ready');
    expect(await textOf(tablo, '#tablo')).toContain(`Приготовиться М - `);
    expect(await textOf(tablo, '.tw-ath-a .tw-name')).toBe(first.a.name.split(' ').slice(0, 2).join(' '));
    await until(ruk, () => document.querySelector('.rn-phase')?.textContent === 'пауза');
    // Nobody starts it: after 5 s the scoreboard of the waiting bout.
    await waitScreen(tablo, 'board', 8000);
    expect(await since(tablo, 'readyAt')).toBeGreaterThanOrEqual(5000);

    // The next pair is called and started at once: no splash over a started bout.
    await drive(main, 1, 'call');
    await waitScreen(tablo, 'ready');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await waitScreen(tablo, 'board');
    expect(await since(tablo, 'readyAt')).toBeLessThan(5000);
    expect(await tablo.evaluate(() => document.getElementById('tablo')!.dataset.phase)).toBe('live');
    await until(ruk, () => document.querySelector('.rn-phase')?.textContent === 'идёт');
  });

  it('scores and shido show on the scoreboard with the leader tag; the supervisor sees them and the bout record', async () => {
    await drive(main, 1, add('a', 'w'));
    await drive(main, 1, add('b', 's'));
    await drive(main, 1, add('b', 'y'));
    // The last of the three writes has arrived: the yuko of b.
    await until(tablo, () => document.querySelectorAll('.tb-side-b .tb-card.on').length === 1 && document.querySelectorAll('.tb-side-b .tb-pt')[2]?.textContent === '1');
    const pts = (side: string) => tablo.evaluate((s) => [...document.querySelectorAll(`.tb-side-${s} .tb-pt`)].map((e) => e.textContent), side);
    expect(await pts('a')).toEqual(['0', '1', '0']);
    expect(await pts('b')).toEqual(['0', '0', '1']);
    expect(await has(tablo, '.tb-side-a .tb-leadtag')).toBe(true);
    expect(await has(tablo, '.tb-side-b .tb-leadtag')).toBe(false);
    expect(await textOf(tablo, '.tb-head')).toMatch(/^Татами 1\s+М - до \d+ кг/);

    await until(ruk, () => document.querySelectorAll('.rr-b .rr-mark').length === 2);
    expect(await textOf(ruk, '.rn-a .rn-lead')).toBe('ЛИДИРУЕТ');
    expect(await textOf(ruk, '.rn-a .rn-pts')).toBe('0 1 0');
    expect(await ruk.evaluate(() => [...document.querySelectorAll('.rr-b .rr-mark b')].map((e) => e.textContent))).toEqual(['SH1', 'Y']);
    expect(await textOf(ruk, '.rr-a .rr-sum')).toBe('0–1–0');
  });

  it('a hold: its seconds count and its bar fills on both screens, with the marks at 5 s and 10 s', async () => {
    await drive(main, 1, `(s, now, E) => E.Board.osae(s, 'b', now)`);
    await until(tablo, () => !!document.getElementById('tbHoldB'));
    expect(await tablo.evaluate(() => [...document.querySelectorAll('.tb-tags-b .tb-bar em')].map((e) => (e as HTMLElement).style.left))).toEqual(['25%', '50%']);
    await until(tablo, () => Number(document.getElementById('tbHoldB')!.textContent) >= 2, null, 6000);
    const bar = await tablo.evaluate(() => parseFloat(document.getElementById('tbHoldBarB')!.style.width));
    expect(bar).toBeGreaterThanOrEqual(10);
    expect(bar).toBeLessThan(40);
    await until(ruk, () => Number(document.getElementById('tbHoldB')?.textContent) >= 2);
    // Broken off before 5 s: no score, the bar goes.
    await drive(main, 1, '(s, now, E) => E.Board.toketa(s, now)');
    await until(tablo, () => !document.getElementById('tbHoldB'));
  });

  it('golden score: "+" and the golden-score time counting up in yellow under "Золотой счёт"', async () => {
    // Equal scores when the time runs out: the waza-ari and yuko are taken back, the clock set to its last 0.3 s.
    await drive(main, 1, add('a', 'w', -1));
    await drive(main, 1, add('b', 'y', -1));
    await drive(main, 1, '(s, now, E) => E.Board.mate(s, now)');
    await drive(main, 1, '(s, now, E) => E.Board.adjust(s, 300 - s.time.remain)');
    await drive(main, 1, '(s, now, E) => E.Board.hajime(s, now)');
    await sleep(400);
    const gs = await drive(main, 1, '(s, now, E) => E.Board.tick(s, now)');
    expect(gs).toMatchObject({ gs: true, phase: 'paused' });
    await until(tablo, () => document.querySelector('.tb-clockbox.gs .tb-gscap')?.textContent === 'Золотой счёт');
    expect(await textOf(tablo, '#tbClock')).toBe('+0:00');
    await drive(main, 1, '(s, now, E) => E.Board.hajime(s, now)');
    await until(tablo, () => document.getElementById('tbClock')?.textContent === '+0:02', null, 5000);
    expect(await tablo.evaluate(() => getComputedStyle(document.getElementById('tbClock')!).color)).toBe('rgb(245, 196, 0)');
    await until(ruk, () => /^\+0:0\d$/.test(document.getElementById('tbClock')?.textContent ?? ''));
    expect(await ruk.evaluate(() => document.querySelector('.rn-clock small')?.textContent)).toBe('Золотой счёт');
  });

  it('the end: the winner banner and frame, no leader tag, the end signal; 10 s later the free mat', async () => {
    // A press on the page lets the browser sound.
    await tablo.bringToFront();
    await tablo.keyboard.press('Shift');
    const played = await tablo.evaluate(() => (window.__judo as any).signal.lastPlayed()?.at ?? 0);
    const ended = await drive(main, 1, add('b', 'y'));
    expect(ended).toMatchObject({ phase: 'end', winner: 'b', winType: 'yuko' });
    await until(tablo, () => !!document.querySelector('.tb-banner'));
    const winner = ended.b.name.split(' ').slice(0, 2).join(' ');
    expect([await textOf(tablo, '.tb-banner b'), await textOf(tablo, '.tb-banner span')]).toEqual([winner, 'Юко']);
    expect(await has(tablo, '.tb-side-b.tb-win')).toBe(true);
    expect(await has(tablo, '.tb-leadtag')).toBe(false);
    await until(tablo, (t) => ((window.__judo as any).signal.lastPlayed()?.at ?? 0) > t, played, 5000);
    await until(ruk, () => document.querySelector('.rn-phase')?.textContent === 'закончена');
    expect(await textOf(ruk, '.rr-b .rr-res')).toMatch(/^Победа Y : 0\s*по юко$/);

    await waitScreen(tablo, 'waiting', 14_000);
    expect(await since(tablo, 'endAt')).toBeGreaterThanOrEqual(10_000);
    // The ended bout waits for its result: the waiting screen already announces the next pair.
    expect(await textOf(tablo, '#tablo')).toMatch(/Приготовиться/);
  });

  it('after the result is recorded the participants\' board shows it and the bout that was on the mat', async () => {
    const s = await main.evaluate(() => (window.__judo as any).state.tatami.t1);
    await commit(main, 1);
    await until(ruk, () => !document.getElementById('rukRecord'));
    expect(await textOf(ruk, '.ruk-now')).toContain('Пара на татами ещё не вызвана.');
    await uch.bringToFront();
    await uch.click(`.uch-cat[data-id="${s.catId}"]`);
    await until(uch, (id) => !!document.querySelector(`.cv-bout[data-key="${id}"] .cv-line.won`), s.matchId);
    expect(await textOf(uch, `.cv-bout[data-key="${s.matchId}"] .cv-line.won`)).toMatch(/Ю$/);
    expect(await textOf(uch, '.uch-head')).toContain('← Все весовые категории');
    // A read-only picture: nothing in the category can be pressed.
    expect(await uch.locator('.uch-open [data-act], .uch-open button, .uch-open input').count()).toBe(0);
    // The open category's protocol and the supervisor's buttons print the category's protocol.
    const title = await textOf(uch, '.uch-open h2');
    const printed = await printedByFrame(uch, () => uch.click('[data-act="chessOne"]'), 'shakhmatka.html');
    expect(printed).toContain(title.replace(/.*, /, ''));
    await ruk.bringToFront();
    const fromRuk = await printedByFrame(ruk, () => ruk.click(`.rk-proto[data-id="${s.catId}"]`), 'shakhmatka.html');
    expect(fromRuk).toContain(title.replace(/.*, /, ''));
    await uch.bringToFront();
    await uch.click('[data-act="uchCat"][data-id=""]');
    await until(uch, () => !!document.querySelector('.uch-hint'));
  });

  it('the supervisor\'s note is kept with the bout in its category, never in the bout state; at the end it waits for the result', async () => {
    const called = await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await ruk.bringToFront();
    await until(ruk, (id) => (document.getElementById('rukNote') as HTMLTextAreaElement | null)?.dataset.bout === id, called.matchId);
    const stored = async () => (await serverState(server.url)).tatami?.t1 as { phase?: string; seq?: number } | undefined;
    await expect.poll(async () => (await stored())?.phase).toBe('live');
    const seq = (await stored())!.seq;
    await ruk.fill('#rukNote', 'Тренер синего подал протест');
    const noteOf = async () => {
      const cat = (await serverState(server.url)).cats![called.catId] as any;
      return cat.matches.find((b: any) => b.id === called.matchId).note;
    };
    await expect.poll(noteOf, { timeout: 5000 }).toBe('Тренер синего подал протест');
    expect((await stored())!.seq).toBe(seq);

    await drive(main, 1, `(s, now, E) => E.Board.finishManual(s, 'a', 'ippon', now)`);
    await until(ruk, () => document.querySelector('.rn-phase')?.textContent === 'закончена');
    await ruk.fill('#rukNote', 'Протест отклонён');
    await sleep(1200);
    expect(await noteOf()).toBe('Тренер синего подал протест');
    await commit(main, 1);
    await expect.poll(noteOf, { timeout: 5000 }).toBe('Протест отклонён');
    const bout = ((await serverState(server.url)).cats![called.catId] as any).matches.find((b: any) => b.id === called.matchId);
    expect(bout.res).toMatchObject({ win: 'a', type: 'ippon' });
  });
});

describe('two scoreboards whose clocks are off', () => {
  let ahead: Page;
  let behind: Page;
  afterAll(async () => {
    await ahead?.close();
    await behind?.close();
  });

  it('+4 s and −3 s (injected): both show the same clock within 10 ms', async () => {
    // A browser keeps six connections to one address, and every page holds one for its long poll.
    await ruk.close();
    await uch.close();
    ahead = await openShifted(context, `${server.url}/#tablo-1`, 4000);
    behind = await openShifted(context, `${server.url}/#tablo-1`, -3000);
    await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    for (const p of [ahead, behind]) {
      await until(p, () => (window.__judo as any).state.tatami.t1?.phase === 'live');
      // Each page has measured its own offset to the hall clock.
      await until(p, () => (window.__judo as any).boards.offset() !== null);
    }
    expect(Math.abs((await ahead.evaluate(() => (window.__judo as any).boards.offset())) - 4000)).toBeLessThan(3);
    expect(Math.abs((await behind.evaluate(() => (window.__judo as any).boards.offset())) + 3000)).toBeLessThan(3);
    await sleep(1000);
    const read = (p: Page) => p.evaluate(() => (window.__judo as any).boards.figures(1) as { clockMs: number; at: number; clock: string });
    for (let i = 0; i < 5; i++) {
      const [x, y] = await Promise.all([read(ahead), read(behind)]);
      // The clock runs down: the time left plus the moment it was read is the same on every board.
      expect(Math.abs(x.clockMs + x.at - (y.clockMs + y.at))).toBeLessThan(10);
      await sleep(300);
    }
    for (const p of [ahead, behind]) await p.bringToFront();
    const shown = await Promise.all([ahead, behind].map((p) => textOf(p, '#tbClock')));
    expect(shown[0]).toMatch(/^1:5\d$/);
    await drive(main, 1, '(s, now, E) => E.Board.mate(s, now)');
    for (const p of [ahead, behind]) await until(p, () => (window.__judo as any).state.tatami.t1?.phase === 'paused');
    await sleep(300);
    const [a, b] = await Promise.all([textOf(ahead, '#tbClock'), textOf(behind, '#tbClock')]);
    expect(a).toBe(b);
  });
});

describe('a sambo bout', () => {
  beforeAll(async () => {
    await clearTournament(main);
    cats = await seedTournament(main, { sport: 'sambo', sizes: [3], time: 180 });
    await until(tablo, () => document.documentElement.dataset.sport === 'sambo');
  });

  it('warnings as bars, at four the red card framed and no bars; activity; a pain hold\'s bar', async () => {
    await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await drive(main, 1, add('a', 'act'));
    await drive(main, 1, add('b', 'w'));
    await drive(main, 1, add('b', 'w'));
    await drive(main, 1, `(s, now, E) => E.Board.pain(s, 'a', now)`);
    await tablo.bringToFront();
    await waitScreen(tablo, 'board');
    await until(tablo, () => document.querySelectorAll('.tb-side-b .tb-warn').length === 2 && !!document.getElementById('tbPainA'));
    expect(await textOf(tablo, '.tb-side-a .tb-act')).toBe('А');
    expect(await textOf(tablo, '.tb-head')).toMatch(/^Ковёр 1/);
    // Two warnings give the other side a point.
    expect(await textOf(tablo, '.tb-side-a .tb-pt')).toBe('1');
    await until(tablo, () => Number(document.getElementById('tbPainA')!.textContent) >= 1, null, 5000);
    await drive(main, 1, '(s, now, E) => E.Board.painStop(s, now)');
    await drive(main, 1, add('b', 'w'));
    await drive(main, 1, add('b', 'w'));
    await until(tablo, () => !!document.querySelector('.tb-side-b .tb-card.red.framed'));
    expect(await tablo.locator('.tb-side-b .tb-warn').count()).toBe(0);
    expect(await tablo.getAttribute('.tb-side-b .tb-card.red', 'title')).toBe('П-4 — снятие');
    expect(await textOf(tablo, '.tb-banner span')).toBe('Снятие врачом');
  });
});

describe('the scoreboard\'s sound', () => {
  it('is switched by its button and kept in the browser', async () => {
    await tablo.bringToFront();
    await tablo.click('.tb-sound');
    await until(tablo, () => document.querySelector('.tb-sound')?.getAttribute('aria-pressed') === 'false');
    expect(await tablo.evaluate(() => localStorage.getItem('zt-sound'))).toBe('0');
    await tablo.reload();
    await until(tablo, () => !!document.querySelector('.tb-sound'));
    expect(await tablo.evaluate(() => [(window.__judo as any).ui.sound, document.querySelector('.tb-sound')!.getAttribute('title')])).toEqual([
      false,
      'Звук табло выключен',
    ]);
    await tablo.click('.tb-sound');
    await until(tablo, () => document.querySelector('.tb-sound')?.getAttribute('aria-pressed') === 'true');
  });
});

describe('the lost connection', () => {
  it('the scoreboard shows the banner and keeps its clock running from the last time base', async () => {
    await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await tablo.bringToFront();
    await waitScreen(tablo, 'board');
    await server.stop();
    await until(tablo, () => !!document.getElementById('netlost') && document.body.classList.contains('netlost'), null, 15_000);
    expect(await textOf(tablo, '#netlost')).toMatch(/НЕТ СВЯЗИ С СЕРВЕРОМ ЗАЛА\s+Время и счёт на этом экране могли устареть/);
    const before = await textOf(tablo, '#tbClock');
    await until(tablo, (t) => { const c = document.getElementById('tbClock'); return !!c && c.textContent !== t; }, before);
  });
});
