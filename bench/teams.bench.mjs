#!/usr/bin/env node
// How fast the team screen answers, in Chromium against the real hall server: a tournament of
// 4,000 athletes in team mode, 16 clubs made teams, 8 weights (about 31 athletes of a club in a
// weight, so every line has a chooser), the teams drawn with repechage, the meets spread over
// 8 mats and three first-round meets fought to the end. Each figure runs from the user's event
// (or a result written into a meet) to the first frame drawn after it (render, style, layout and
// paint), measured in the page; then TRACED more rounds under a Chromium trace split into the
// main thread's time in script, style, layout and paint. Last, the panel of mat 1 (a page of its
// own, its queue holding team bouts) redrawn after a result written into a meet of its mat.
// The machine's load average is printed beside every figure.
//
//   node bench/teams.bench.mjs   (HALL_SERVER, PAGE, ATHLETES, ROUNDS and TRACED may be set;
//   PROFILE=<words of a figure's label> prints the functions that took the most of its script time)
import os from 'node:os';
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { traced } from './page-trace.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 20);
const TRACED = Number(process.env.TRACED ?? 3);
const WEIGHTS = ['46', '50', '55', '60', '66', '73', '81', '81+'];
const CLUBS = 16;

const PROFILE = process.env.PROFILE || '';

const load = () => os.loadavg()[0].toFixed(1);

/** 4,000 boys of one age group in 16 clubs and 8 weights; the first of a club in a weight is its main one. */
async function seed(page) {
  await page.evaluate(
    async ([total, weights, clubs]) => {
      const j = window.__judo;
      const year = new Date().getFullYear();
      const settings = {
        ...(j.state.settings ?? {}), name: 'Замер команд', date: `${year}-06-01`, place: 'Тула', sport: 'judo', mode: 'kom', tatami: 8, tatamiSet: true, minRest: 0,
        ages: [{ id: 'u18', name: 'Юноши до 18 лет', y1: year - 17, y2: year - 15, time: 4, gs: 0, m: weights, f: ['48'] }],
        teams: { sys: 'repf' },
      };
      await j.store.set('meta', 'settings', settings);
      const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
      const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
      const docs = [];
      const first = new Set();
      for (let i = 0; i < total; i++) {
        const club = `СШ №${1 + (i % clubs)}`;
        const w = weights[Math.floor(i / clubs) % weights.length];
        const key = `${club}|${w}`;
        const kg = parseFloat(w) - (w.endsWith('+') ? -3 : 1);
        docs.push({
          id: `t${i}`, name: `${sur[i % sur.length]} ${given[(i >> 3) % given.length]} ${i}`, dob: '', by: year - 16, g: 'm', decl: w, club, region: '', coach: '', rank: 'КМС',
          ias: '', level: '', age: 'u18', kg, cat: w, status: 'ok', ...(first.has(key) ? {} : { dub: 'main' }),
        });
        first.add(key);
      }
      await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
    },
    [ATHLETES, WEIGHTS, CLUBS],
  );
  await page.waitForFunction((n) => Object.keys(window.__judo.state.athletes).length >= n, ATHLETES, { timeout: 120_000 });
}

const toast = (page, re) =>
  page.waitForFunction((s) => new RegExp(s).test(document.getElementById('toast')?.textContent ?? ''), re.source, { timeout: 60_000 });

/** Teams from the clubs, drawn, spread over the mats; three first-round meets fought to the end. */
async function drawAndFight(page) {
  await go(page, '#komandy', '#komTeams');
  await page.click('[data-act="komFromClubs"]');
  await toast(page, /^Команд: 16/);
  await page.click('[data-act="komDraw"]');
  await toast(page, /^Жребий команд/);
  await page.click('[data-act="komSpread"]');
  await toast(page, /^Встречи разложены/);
  await page.evaluate(async () => {
    const w = window.__judo;
    const ev = () => w.J.teamEvent(w.J.effectiveSettingsOf(w.state.settings), w.state.athletes, w.state.cats);
    const ready = ev().order.filter((m) => m.a && m.b);
    for (const m of ready.slice(1, 4)) {
      for (let i = 0; i < ev().weights.length; i++) {
        const x = w.J.toggleWin(ev(), w.J.effectiveSettingsOf(w.state.settings), w.state.athletes, m.id, i, i % 3 ? 'a' : 'b');
        if (x) await w.store.set('cats', x.doc.id, x.doc);
      }
    }
  });
}

async function installTimer(page) {
  await page.evaluate(() => {
    const turn = () => new Promise((r) => setTimeout(r, 0));
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    window.__timed = async (fn) => {
      performance.mark('zt-t0');
      const t0 = performance.now();
      fn();
      await turn();
      await turn();
      await frame();
      await turn();
      const ms = performance.now() - t0;
      performance.mark('zt-t1');
      return ms;
    };
    // A bout of a meet as a mat panel writes it: with a result (`on`) or without.
    window.__boutWrite = (matchId, index, on, k) => {
      const w = window.__judo;
      const s = w.J.effectiveSettingsOf(w.state.settings);
      const ev = w.J.teamEvent(s, w.state.athletes, w.state.cats);
      const m = ev.byId.get(matchId);
      const l = m.lines[index];
      const res = on ? { aId: l.aId, bId: l.bId, win: k % 2 ? 'a' : 'b', type: 'ippon', a: { i: k % 2 }, b: { i: 1 - (k % 2) }, sec: 60 + k, gs: false, at: Date.now(), tatami: m.mat } : null;
      const cat = { kom: matchId, slots: [l.aId, l.bId], matches: [{ id: `b${index + 1}`, stage: 'main', round: 0, a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res }] };
      const x = w.J.fromPseudoCategory(ev, s, w.state.athletes, cat);
      return () => w.store.set('cats', x.doc.id, x.doc);
    };
  });
}

async function go(page, hash, selector) {
  await page.evaluate((h) => {
    document.activeElement?.blur?.();
    location.hash = h;
  }, hash);
  await page.waitForSelector(selector, { timeout: 60_000 });
}

async function measure(page, cdp, label, once) {
  const before = load();
  const xs = [];
  for (let i = 0; i < ROUNDS; i++) xs.push(await once(i));
  console.log(`  ${label} (${ROUNDS}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}; load ${before}–${load()}`);
  if (PROFILE && label.includes(PROFILE)) await profile(cdp, once);
  if (!TRACED) return;
  const ts = [];
  for (let i = 0; i < TRACED; i++) ts.push(await traced(cdp, () => once(ROUNDS + i)));
  const med = (k) => pct(ts.map((t) => t[k]), 50).toFixed(1);
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  console.log(
    `    in the page, thread ms (median of ${TRACED}): script ${med('script')} + style ${med('style')} + layout ${med('layout')} + paint ${med('paint')} + other ${med('other')} = ${med('total')}; ` +
      `busy in the 0.5 s after the frame ${med('after')}; ${elements} elements`,
  );
}

/** Five rounds under the V8 profiler: the 15 functions of the most own time, summed over the rounds. */
async function profile(cdp, once) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  for (let i = 0; i < 5; i++) await once(ROUNDS + TRACED + i);
  const { profile: p } = await cdp.send('Profiler.stop');
  const dt = new Map();
  for (let i = 0; i < p.samples.length; i++) dt.set(p.samples[i], (dt.get(p.samples[i]) ?? 0) + (p.timeDeltas[i] ?? 0));
  const own = new Map();
  for (const n of p.nodes) {
    const f = n.callFrame;
    const key = `${f.functionName || '(anonymous)'} :${f.lineNumber + 1}:${f.columnNumber + 1}`;
    own.set(key, (own.get(key) ?? 0) + (dt.get(n.id) ?? 0));
  }
  const top = [...own].filter(([k]) => !/^\((idle|program|garbage collector)\)/.test(k)).sort((a, b) => b[1] - a[1]).slice(0, 15);
  for (const [k, us] of top) console.log(`      ${(us / 5000).toFixed(1).padStart(6)} ms/round  ${k}`);
}

/** The meet whose protocol is worked on (first round, on mat 1, not fought) and one of mat 2. */
function meets(page) {
  return page.evaluate(() => {
    const w = window.__judo;
    const ev = w.J.teamEvent(w.J.effectiveSettingsOf(w.state.settings), w.state.athletes, w.state.cats);
    const open = ev.order.filter((m) => m.a && m.b && !m.res);
    const mine = open.find((m) => m.mat === 1) ?? open[0];
    const other = open.find((m) => m.mat === 2 && m.id !== mine.id) ?? open.find((m) => m.id !== mine.id);
    return { id: mine.id, mat: mine.mat, other: other.id, count: ev.order.length, bouts: ev.pseudo.reduce((n, c) => n + c.matches.length, 0) };
  });
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    const cdp = await chrome.context.newCDPSession(page);
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    await installTimer(page);
    await seed(page);
    await drawAndFight(page);
    const m = await meets(page);
    console.log(
      `tournament of ${ATHLETES} athletes in team mode: ${CLUBS} teams, ${WEIGHTS.length} weights, ${m.count} meets on 8 mats (${m.bouts} bouts in the mats' queues), 3 meets fought; viewport 1366×768; load ${load()}`,
    );
    const proto = '#komProto';
    const openBtn = `button.kb[data-m="${m.id}"]`;
    const close = () => page.evaluate(() => window.__judo.A.komClose?.());

    await measure(page, cdp, 'open «Командные встречи»', async () => {
      await go(page, '#turnir', '.turnir-tiles');
      return page.evaluate(() => window.__timed(() => (location.hash = '#komandy')));
    });

    await measure(page, cdp, 'open the protocol of a team meet', async () => {
      await close();
      await page.waitForFunction(() => !document.getElementById('komProto'));
      return page.evaluate((s) => window.__timed(() => document.querySelector(s).click()), openBtn);
    });

    const ensureOpen = async () => {
      if (!(await page.$(proto))) {
        await page.click(openBtn);
        await page.waitForSelector(proto);
      }
    };
    await ensureOpen();
    await measure(page, cdp, 'a win click in the protocol (toggled on and off)', () =>
      page.evaluate(() => window.__timed(() => document.querySelector('#komProto [data-act="komWin"][data-i="0"][data-s="a"]').click())),
    );

    await measure(page, cdp, 'choose an athlete in a line-up', (i) =>
      page.evaluate((k) => {
        const el = document.querySelector('#komProto select[data-chg="komAth"][data-i="1"][data-s="a"]');
        return window.__timed(() => {
          el.value = el.options[1 + (k % 2)].value;
          el.dispatchEvent(new Event('change', { bubbles: true }));
        });
      }, i),
    );

    await measure(page, cdp, 'a bout result written into the open meet (as by a mat panel)', (i) =>
      page.evaluate(([id, k]) => window.__timed(window.__boutWrite(id, 7, k % 2 === 0, k)), [m.id, i]),
    );
    await measure(page, cdp, 'a bout result written into a meet on another mat', (i) =>
      page.evaluate(([id, k]) => window.__timed(window.__boutWrite(id, 7, k % 2 === 0, k)), [m.other, i]),
    );

    // The panel of mat 1 in a page of its own.
    const panel = await chrome.context.newPage();
    const pcdp = await chrome.context.newCDPSession(panel);
    panel.on('pageerror', (e) => console.error(`panel page error: ${e.message}`));
    await panel.goto(`${server.url}/#tatami-${m.mat}`);
    await panel.waitForSelector('#pnlQueue', { timeout: 60_000 });
    await installTimer(panel);
    await panel.bringToFront();
    const queued = await panel.evaluate(() => document.querySelectorAll('#pnlQueue .q-item').length);
    console.log(`panel of mat ${m.mat}: ${queued} bouts in its queue`);
    await measure(panel, pcdp, `panel of mat ${m.mat}: a bout result written into a meet of its mat`, (i) =>
      panel.evaluate(([id, k]) => window.__timed(window.__boutWrite(id, 6, k % 2 === 0, k)), [m.id, i]),
    );
    await measure(panel, pcdp, `panel of mat ${m.mat}: a bout result written into a meet on another mat`, (i) =>
      panel.evaluate(([id, k]) => window.__timed(window.__boutWrite(id, 6, k % 2 === 0, k)), [m.other, i]),
    );
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
