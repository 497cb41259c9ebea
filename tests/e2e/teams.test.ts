// Team competitions in Chromium against the real hall server: four teams gathered from the clubs
// and drawn, a line-up chosen, the bouts of one team match fought on the panel of mat 1 from
// another address (a tablet with a mat grant) with the meet's score on the mat's scoreboard, a
// weight won by walk-over and a 2 : 2 decided by the quality of the wins; the result on the team screen of another page, the other matches by hand,
// the places of teams, and the printed protocol read back from its PDF.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startRelay, type Relay } from '../support/relay';
import { printedByFrame, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';

const { server, chrome } = useHall({ browser: { viewport: { width: 1366, height: 900 } } });
let relay: Relay;
let main: Page;
let other: Page;
let tablet: Page;
let tablo: Page;

const WEIGHTS = ['50', '55', '60', '66'];
const CLUBS = ['Альфа', 'Бета', 'Гамма', 'Дельта'];

/** Every club has a man in every weight, but Бета nobody at 66 and two (no main one) at 60. */
async function seed(page: Page): Promise<void> {
  await page.evaluate(
    async ({ weights, clubs }) => {
      const j = (window as any).__judo;
      const year = new Date().getFullYear();
      const settings = {
        ...(j.state.settings ?? {}), name: 'Кубок команд', date: `${year}-05-17`, place: 'Тула', sport: 'judo', mode: 'kom', tatami: 2, tatamiSet: true, minRest: 0,
        ages: [{ id: 'u18', name: 'Юноши до 18 лет', y1: year - 17, y2: year - 15, time: 4, gs: 0, m: weights, f: ['48'] }],
      };
      const writes: Array<() => unknown> = [() => j.store.set('meta', 'settings', settings)];
      let n = 0;
      const surnames = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Лебедев', 'Козлов', 'Новиков', 'Морозов', 'Волков', 'Соловьёв', 'Зайцев', 'Павлов', 'Семёнов', 'Голубев', 'Виноградов'];
      const add = (club: string, w: string) => {
        const id = `t${++n}`;
        const a = {
          id, name: `${surnames[n - 1]} ${club}ов Иванович`, dob: '', by: year - 16, g: 'm', decl: w, club, region: '', coach: '', rank: 'КМС', ias: '', level: '',
          age: 'u18', kg: Number(w) - 1, cat: w, status: 'ok',
        };
        writes.push(() => j.store.set('athletes', id, a));
      };
      for (const club of clubs) for (const w of weights) if (!(club === 'Бета' && w === '66')) add(club, w);
      add('Бета', '60');
      await j.store.batch('Проверка', writes);
    },
    { weights: WEIGHTS, clubs: CLUBS },
  );
}

/** The team event as the page reads it. */
const event = (p: Page) =>
  p.evaluate(() => {
    const w = (window as any).__judo;
    const ev = w.J.teamEvent(w.J.effectiveSettingsOf(w.state.settings), w.state.athletes, w.state.cats);
    return ev.matches.map((m: any) => ({ id: m.id, a: m.a, b: m.b, status: m.st.status, res: m.res, mat: m.mat, names: [m.a, m.b].map((t: string) => ev.teams.get(t)?.name ?? '') }));
  });

beforeAll(async () => {
  relay = await startRelay(server.port);
  main = await openApp(chrome.context, `${server.url}/#setki`);
  await seed(main);
  // The server computer records itself as the main computer.
  await main.waitForFunction(() => !!window.__judo.state.settings?.adminId);
  other = await openApp(chrome.context, `${server.url}/#komandy`);
});

afterAll(async () => {
  await relay?.close();
});

it('draws four teams, fights one team match on a granted mat panel, decides a 2 : 2 by quality, gives places and prints the protocol', async () => {
  await main.bringToFront();
  await main.waitForSelector('#komTeams');
  await main.click('[data-act="komFromClubs"]');
  await waitToast(main, 'Команд: 4');
  await main.click('[data-act="komDraw"]');
  await waitToast(main, 'Жребий команд: 3 встреч, система «Олимпийская (без утешения)»');
  const ms = await event(main);
  const beta = ms.find((m: any) => m.names.includes('Бета') && m.status === 'ready')!;
  expect(beta).toBeTruthy();
  const betaSide: 'a' | 'b' = beta.names[0] === 'Бета' ? 'a' : 'b';
  const rival = beta.names[betaSide === 'a' ? 1 : 0];

  // The mats: spread, then Бета's match moved to mat 1 by hand.
  await main.click('[data-act="komSpread"]');
  await waitToast(main, 'Встречи разложены по 2 татами');
  const semi = ms.find((m: any) => m.status === 'ready' && m.id !== beta.id)!;
  for (const [id, mat] of [[beta.id, 1], [semi.id, 2]] as const) {
    await main.selectOption(`select[data-chg="komTat"][data-m="${id}"]`, String(mat));
    await main.waitForFunction(([m, t]) => (window as any).__judo.state.settings.teams.tat[m!] === t, [id, mat] as const);
  }

  // The protocol: 66 is a walk-over to the rival; Бета's 60 is to be chosen from two.
  await main.click(`button.kb[data-m="${beta.id}"]`);
  await main.waitForSelector('#komProto');
  const proto = async () => (await main.textContent('#komProto')) ?? '';
  expect(await proto()).toContain(betaSide === 'a' ? '0 : 4' : '4 : 0');
  expect(await proto()).toContain('неявка');
  const chooser = `#komProto select[data-chg="komAth"][data-i="2"][data-s="${betaSide}"]`;
  const pick = await main.$eval(chooser, (s) => (s as HTMLSelectElement).options[2]!.value);
  await main.selectOption(chooser, pick);
  await main.waitForFunction(
    ([id, side, v]) => Object.values((window as any).__judo.state.cats).some((c: any) => c.kom === id && c.lines?.[2]?.[`${side}Id`] === v),
    [beta.id, betaSide, pick] as const,
  );

  // The tablet at another address gets mat 1 and fights the three bouts: Бета wins 50 and 55 by
  // ippon, the rival 60 by a yuko at time up → 2 : 2 in wins, quality 20 : 15.
  tablet = await openApp(chrome.context, `${relay.url}/#tatami-1`);
  await tablet.waitForSelector('#waiting');
  const dev = await tablet.evaluate(() => (window as any).__judo.access.id as string);
  await main.evaluate(async (d) => (window as any).__judo.store.set('grants', d, { role: 'tatami-1', extra: [], revoked: false, at: Date.now() }), dev);
  tablo = await openApp(chrome.context, `${server.url}/#tablo-1`);
  await tablet.bringToFront();
  const cat = `kom-${beta.id}`;
  const ippon = betaSide === 'a' ? 'z' : 'n';
  const rivalYuko = betaSide === 'a' ? ',' : 'c';
  for (const [bout, keys, timeUp] of [
    ['b1', [ippon], false],
    ['b2', [ippon], false],
    ['b3', [rivalYuko], true],
  ] as const) {
    // The first is called from the queue; committing calls the next one.
    if (bout === 'b1') {
      // Before the first call the mat's scoreboard names the pair to get ready with the meet's
      // score: the walk-over at 66 already counts for the rival.
      const score = betaSide === 'a' ? '0 : 1' : '1 : 0';
      await tablo.bringToFront();
      await tablo.waitForFunction((sc) => document.querySelector('#tablo .tw-team-s b')?.textContent === sc, score).catch(async (e) => {
        throw new Error(`${await tablo.evaluate(() => document.getElementById('tablo')?.outerHTML.slice(0, 1500))} ${e.message}`);
      });
      expect((await tablo.textContent('#tablo .tw-team'))?.replace(/\s+/g, ' ')).toMatch(new RegExp(`Счёт командной встречи.*(Бета.*${rival}|${rival}.*Бета)`));
      expect(await tablo.$('#tablo .tw-chips')).toBeNull();
      await tablet.bringToFront();
      await tablet.click(`#pnlQueue .q-item[data-key="${cat}|${bout}"] [data-act="load"]`);
    }
    await tablet.waitForFunction(
      ([c, b]) => (window as any).__judo.state.tatami.t1?.matchId === b && (window as any).__judo.state.tatami.t1?.catId === c && (window as any).__judo.state.tatami.t1?.phase === 'ready',
      [cat, bout] as const,
    ).catch(async (e) => {
      const dbg = await tablet.evaluate(() => ({ t1: (window as any).__judo.state.tatami.t1, q: [...document.querySelectorAll('#pnlQueue .q-item')].map((x) => (x as HTMLElement).dataset.key), toast: document.getElementById('toast')?.textContent }));
      throw new Error(`${bout}: ${JSON.stringify({ ...dbg, t1: dbg.t1 && { catId: dbg.t1.catId, matchId: dbg.t1.matchId, phase: dbg.t1.phase } })} ${e.message}`);
    });
    await tablet.keyboard.press('Space');
    for (const k of keys) await tablet.keyboard.press(k);
    await tablet.waitForFunction(() => (window as any).__judo.state.tatami.t1?.phase === 'end', undefined, { timeout: timeUp ? 15_000 : 5_000 });
    await tablet.click('[data-act="commit"]');
  }
  await waitToast(tablet, `Встречу выиграла команда Бета — по очкам за качество побед`);

  // The server holds the team-match document the tablet wrote; the other page shows the result.
  const stored = Object.values((await serverState(server.url)).cats).find((c: any) => c.kom === beta.id) as any;
  expect(stored.res).toMatchObject({ win: betaSide, why: 'по очкам за качество побед', score: { a: { p4: 2 }, b: { p4: 2 } } });
  expect(stored.lines.slice(0, 3).map((l: any) => l.res?.type)).toEqual(['ippon', 'ippon', 'yuko']);
  await other.bringToFront();
  await other.waitForFunction((id) => document.querySelector(`.kb[data-m="${id}"] .kb-sc`)?.textContent === '2 : 2', beta.id);
  await other.click(`button.kb[data-m="${beta.id}"]`);
  await other.waitForSelector('#komProto');
  const text = (await other.textContent('#komProto')) ?? '';
  expect(text).toContain('Победы поровну — встреча решена по очкам за качество побед.');
  expect(text).toContain('Побеждает Бета · по очкам за качество побед');
  expect(text).toContain('Счёт встречи: 2 : 2');
  expect(await other.textContent('#komPlaces')).toContain('предварительно');

  // The other semi-final and the final by hand on the main page: white wins every weight.
  await main.bringToFront();
  for (const id of [semi.id, null]) {
    const mid = id ?? (await event(main)).find((m: any) => m.status === 'ready')!.id;
    await main.click(`button.kb[data-m="${mid}"]`);
    await main.waitForSelector(`#komProto[data-m="${mid}"]`);
    for (let i = 0; i < WEIGHTS.length; i++) {
      const btn = `#komProto [data-act="komWin"][data-i="${i}"][data-s="a"]`;
      if (!(await main.$(btn))) continue;
      await main.click(btn);
      // Pressed, or the match finished and its protocol closed.
      await main.waitForFunction((b) => !document.getElementById('komProto') || !!document.querySelector(`${b}[aria-pressed="true"]`), btn);
    }
    await waitToast(main, /^Встречу выиграла команда /);
  }
  await main.waitForFunction(() => !document.querySelector('#komPlaces .chip.warn'));
  const places = await main.$$eval('#komPlaces tbody tr', (rows) => rows.map((r) => [...r.querySelectorAll('td')].map((td) => td.textContent)));
  expect(places.map((r) => r[0])).toEqual(['1', '2', '3', '3']);
  // The rival: out in the semi-final, with the walk-over and the yuko.
  expect(places.find((r) => r[1] === rival)).toEqual(['3', rival, '0', '2', '15']);

  // The printed protocol of Бета's match.
  await main.click(`button.kb[data-m="${beta.id}"]`);
  await main.waitForSelector(`#komProto[data-m="${beta.id}"]`);
  const doc = await printedByFrame(main, () => main.click('#komProto [data-act="printKomOne"]'), 'protokol-vstrech.html');
  const pdf = await toPdf(chrome.context, doc, 'team-protocol');
  expect(pdf.pages).toBe(1);
  for (const t of ['ПРОТОКОЛ КОМАНДНОЙ ВСТРЕЧИ', 'Кубок команд', 'Команда: Бета', `Команда: ${rival}`, 'Общий результат встречи: 2:2', 'В пользу команды: Бета', 'Главный судья, судья ВК', 'Этап сетки борьбы: ПОЛУФИНАЛ'])
    expect(pdf.text.replace(/\s+/g, ' ')).toContain(t);
  expect(pdf.text).toMatch(/\d{2}\.05\.\d{4} г\./);
});
