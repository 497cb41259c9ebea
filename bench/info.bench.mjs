#!/usr/bin/env node
// What the hall's overview screens cost, in Chromium against the real hall server, with a
// tournament of 4,000 athletes in drawn categories on 8 mats, a bout on every mat and some results
// recorded: the information board and the head judge's screen, each opened, then a score arriving
// from a mat, a result recorded, and (head judge) a crew place chosen — each from the event to the
// first frame drawn after it, median and p95 of the rounds.
//
// Then TRACED rounds under a Chromium trace split into script, style, layout and paint
// (bench/page-trace.mjs); PROFILE=<words of a label> prints the functions that took most of that
// figure's script time (build the page with --dev to read their names).
//
//   node bench/info.bench.mjs   (HALL_SERVER, PAGE, ATHLETES, ROUNDS, TRACED, PROFILE, SCREENS=info,glavsud may be set; SHOTS=dir saves screenshots)
import os from 'node:os';
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { profiled, traced } from './page-trace.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 15);
const SHOTS = process.env.SHOTS || '';
const TRACED = Number(process.env.TRACED ?? 3);
const PROFILE = process.env.PROFILE || '';
const load = () => os.loadavg()[0].toFixed(1);

/** Settings with judges, weighed athletes, drawn categories spread over 8 mats. */
async function seed(page, n) {
  return page.evaluate(async (count) => {
    const j = window.__judo;
    const E = window.JE;
    const year = new Date().getFullYear();
    const base = E.DEFAULT_SETTINGS(year, 'judo');
    const judges = Array.from({ length: 40 }, (_, i) => ({ id: `j${i}`, name: `Судья${i} Иван Петрович`, role: 'Арбитр', cat: '1К', city: 'Тула', org: `Орг ${i % 7}` }));
    const settings = { ...(j.state.settings ?? {}), ...base, name: 'Первенство области по дзюдо', place: 'Тула, ДС «Арена»', date: `${year}-05-16`, tatami: 8, tatamiSet: true, minRest: 0, judges };
    await j.store.set('meta', 'settings', settings);
    const eff = E.effectiveSettingsOf(settings, null);
    const groups = eff.ages.filter((g) => g.m?.length > 4);
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Александров'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Константин', 'Артём'];
    let x = 12345;
    const rnd = (k) => ((x = (x * 9301 + 49297) % 233280), Math.floor((x / 233280) * k));
    const athletes = {};
    for (let i = 0; i < count; i++) {
      const g = groups[rnd(groups.length)];
      const sex = g.f?.length && rnd(2) ? 'f' : 'm';
      const w = g[sex][rnd(g[sex].length)];
      const id = `b${String(i).padStart(5, '0')}`;
      const female = sex === 'f';
      athletes[id] = {
        id, name: `${sur[rnd(sur.length)]}${female ? 'а' : ''} ${female ? 'Анна' : given[rnd(given.length)]} Сергеевич`, dob: '', by: year - 14, g: sex,
        decl: w, club: `СШ №${1 + rnd(40)}`, region: 'Тульская область', coach: '', rank: '1 юн.', ias: '', level: '', age: g.id, kg: 50, cat: w, status: 'ok',
      };
    }
    await j.store.batch('Участники', Object.values(athletes).map((a) => () => j.store.set('athletes', a.id, a)));
    const list = E.categoryList(athletes, {}, eff);
    let s = 7;
    const random = () => ((s = (s * 9301 + 49297) % 233280) / 233280);
    const docs = list.filter((c) => c.roster.length > 1).map((c, i) => {
      const d = E.drawOne(list, c.id, athletes, eff, random, Date.now());
      d.tatami = (i % 8) + 1;
      d.order = i;
      return d;
    });
    await j.store.batch('Жеребьёвка', docs.map((d) => () => j.store.set('cats', d.id, d)));
    return docs.length;
  }, n);
}

/** Applies `op` ("call", "commit", or the source of `(s, now, E) => state`) to mat `mat` through the write path. */
function drive(page, mat, op) {
  return page.evaluate(
    async ({ mat, op }) => {
      const j = window.__judo;
      const E = window.JE;
      const id = `t${mat}`;
      const cur = j.state.tatami[id] ?? null;
      const own = j.boards.offset();
      const local = Date.now();
      const now = cur ? E.matClock({ state: cur, local, mono: performance.now(), own, isPanel: true, memo: E.newClockMemo() }).now : local;
      if (op === 'commit') {
        if (!cur) return null;
        const record = E.commitRecord(cur, now, E.hallClock(local, own));
        const cat = E.clone(j.state.cats[cur.catId]);
        const i = cat.matches.findIndex((b) => b.id === cur.matchId);
        cat.matches[i] = { ...cat.matches[i], res: record };
        await j.store.set('cats', cat.id, cat);
        await j.store.del('tatami', id);
        return null;
      }
      let next;
      if (op === 'call') {
        const eff = E.effectiveSettingsOf(j.state.settings, null);
        const list = E.categoryList(j.state.athletes, j.state.cats, eff);
        const hall = E.hallClock(local, own);
        const it = E.matQueue(list, eff, j.state.tatami, mat, hall)[0];
        if (!it) return null;
        const snap = (aid) => ({ id: aid, name: j.state.athletes[aid].name, club: j.state.athletes[aid].club, region: '' });
        next = { ...E.newBoard(it.cat, it.bout, snap(it.st.a), snap(it.st.b), eff.ages.find((g) => g.id === it.cat.age), mat, 'judo'), catName: it.cat.title, readyAt: hall };
      } else {
        if (!cur) return null;
        next = new Function('s', 'now', 'E', `return (${op})(s, now, E);`)(cur, now, E);
      }
      if (!next || next === cur) return cur;
      const stored = E.prepareWrite(op === 'call' ? null : cur, next, { now, local, own });
      await j.store.set('tatami', id, stored);
      return stored;
    },
    { mat, op },
  );
}

const settle = (page, mat, pred, timeout = 30_000) =>
  page.waitForFunction(([m, p]) => new Function('t', `return ${p}`)(window.__judo.state.tatami[`t${m}`]), [mat, pred], { polling: 20, timeout });

/** Wins the bout on the mat and records it; then calls and starts the next. Step by step from what the replica holds. */
async function fightOne(page, mat) {
  const first = await page.evaluate((m) => window.__judo.state.tatami[`t${m}`]?.matchId ?? null, mat);
  for (let i = 0; i < 40; i++) {
    const t = await page.evaluate((m) => {
      const d = window.__judo.state.tatami[`t${m}`];
      return d ? { phase: d.phase, matchId: d.matchId } : null;
    }, mat);
    if (t && t.phase === 'live' && t.matchId !== first) return;
    const key = t ? `${t.matchId}|${t.phase}` : '';
    let op;
    if (!t) op = 'call';
    else if (t.phase === 'end') op = 'commit';
    else if (t.matchId === first) op = `(s, now, E) => E.Board.finishManual(s, 'a', 'ippon', now)`;
    else op = '(s, now, E) => E.startBout(s, now)';
    const r = await drive(page, mat, op).catch(() => undefined);
    if (op === 'call' && r === null) return;
    await settle(page, mat, `(t ? t.matchId + '|' + t.phase : '') !== ${JSON.stringify(key)}`, 3000).catch(() => {});
  }
}

/** `window.__timed(fn)`: runs fn, then waits for the first frame drawn after the renders it causes. */
async function installTimer(page) {
  await page.evaluate(() => {
    const turn = () => new Promise((r) => setTimeout(r, 0));
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    window.__timed = async (fn) => {
      performance.mark('zt-t0');
      const t0 = performance.now();
      await fn();
      await turn();
      await turn();
      await frame();
      await turn();
      const ms = performance.now() - t0;
      performance.mark('zt-t1');
      return ms;
    };
  });
}

async function openTimed(page, hash, selector) {
  return page.evaluate(
    async ([h, sel]) =>
      window.__timed(async () => {
        location.hash = h;
        for (let i = 0; i < 200 && !document.querySelector(sel); i++) await new Promise((r) => setTimeout(r, 0));
      }),
    [hash, selector],
  );
}

function line(name, xs) {
  console.log(`  ${name.padEnd(44)} median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}  (${xs.length} rounds; load ${load()})`);
}

/** TRACED more rounds under a trace (thread ms by kind), and under the profiler when PROFILE names the figure. */
async function inPage(page, cdp, label, once) {
  if (PROFILE && label.includes(PROFILE)) {
    const { rows } = await profiled(cdp, () => once(), 15);
    for (const [k, ms] of rows) console.log(`      ${ms.toFixed(1).padStart(6)} ms  ${k}`);
  }
  if (!TRACED) return;
  const ts = [];
  for (let i = 0; i < TRACED; i++) ts.push(await traced(cdp, () => once()));
  const med = (k) => pct(ts.map((t) => t[k]), 50).toFixed(1);
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  console.log(
    `    in the page, thread ms (median of ${TRACED}): script ${med('script')} + style ${med('style')} + layout ${med('layout')} + paint ${med('paint')} + other ${med('other')} = ${med('total')}; ` +
      `busy in the 0.5 s after ${med('after')}; ${elements} elements`,
  );
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium();
  try {
    const setup = await chrome.context.newPage();
    setup.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await setup.goto(`${server.url}/#turnir`);
    await setup.waitForFunction(() => !!window.__judo?.store);
    const cats = await seed(setup, ATHLETES);
    // Results on every mat, and a bout live on each.
    for (let r = 0; r < 3; r++) for (let m = 1; m <= 8; m++) await fightOne(setup, m);
    await drive(setup, 1, `(s, now, E) => E.Board.add(s, 'a', 'w', 1, now)`);
    console.log(`${ATHLETES} athletes, ${cats} categories, 8 mats, a bout live on every mat`);

    const only = (process.env.SCREENS || 'info,glavsud').split(',');
    for (const [route, selector] of [['info', '#info .inf-mat'], ['glavsud', '#glavsud .gs-mat']].filter(([r]) => only.includes(r))) {
      const page = await chrome.context.newPage();
      page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
      await page.setViewportSize({ width: 1920, height: 1080 });
      await page.goto(`${server.url}/#turnir`);
      await page.waitForFunction((n) => Object.keys(window.__judo?.state?.athletes ?? {}).length >= n, ATHLETES, { timeout: 120_000 });
      await installTimer(page);
      const cdp = await page.context().newCDPSession(page);
      console.log(`${route}:`);
      const openOnce = async () => {
        await page.evaluate(() => (location.hash = '#turnir'));
        await page.waitForFunction(() => document.body.dataset.route === 'turnir');
        return openTimed(page, `#${route}`, selector);
      };
      const open = [];
      for (let i = 0; i < ROUNDS; i++) open.push(await openOnce());
      line('open the screen', open);
      await inPage(page, cdp, 'open the screen', openOnce);
      // A score and a result, written through this page's store as a mat's panel would: the change
      // is applied to the replica, rendered and drawn.
      const scoreOnce = () =>
        page.evaluate(async () => {
          const j = window.__judo;
          const E = window.JE;
          const cur = j.state.tatami.t2;
          const local = Date.now();
          const own = j.boards.offset();
          const now = E.matClock({ state: cur, local, mono: performance.now(), own, isPanel: true, memo: E.newClockMemo() }).now;
          const next = E.prepareWrite(cur, E.Board.add(cur, 'b', 'y', 1, now), { now, local, own });
          return window.__timed(() => j.store.set('tatami', 't2', next));
        });
      const score = [];
      for (let i = 0; i < ROUNDS; i++) score.push(await scoreOnce());
      line('a score arrives from a mat', score);
      await inPage(page, cdp, 'a score arrives from a mat', scoreOnce);
      let k = 0;
      // The bout on the next mat won; its result is the figure; then the next bout is started there.
      const resultOnce = async () => {
        const m = (k++ % 8) + 1;
        await drive(page, m, `(s, now, E) => E.Board.finishManual(s, 'a', 'ippon', now)`);
        await settle(page, m, "t && t.phase === 'end'");
        const ms = await page.evaluate((mm) => window.__timed(async () => {
          const j = window.__judo;
          const E = window.JE;
          const cur = j.state.tatami[`t${mm}`];
          const record = E.commitRecord(cur, Date.now(), Date.now());
          const cat = E.clone(j.state.cats[cur.catId]);
          const b = cat.matches.findIndex((x) => x.id === cur.matchId);
          cat.matches[b] = { ...cat.matches[b], res: record };
          await j.store.set('cats', cat.id, cat);
        }), m);
        resultNext = m;
        return ms;
      };
      let resultNext = 0;
      const resultDone = async () => {
        const m = resultNext;
        await drive(page, m, 'commit');
        await settle(page, m, '!t');
        await fightOne(page, m);
      };
      const result = [];
      for (let i = 0; i < Math.min(ROUNDS, 8); i++) {
        result.push(await resultOnce());
        await resultDone();
      }
      line('a result recorded', result);
      if (PROFILE && 'a result recorded'.includes(PROFILE)) {
        const { rows } = await profiled(cdp, resultOnce, 15);
        await resultDone();
        for (const [key, ms] of rows) console.log(`      ${ms.toFixed(1).padStart(6)} ms  ${key}`);
      }
      if (TRACED) {
        const ts = [];
        for (let i = 0; i < TRACED; i++) {
          ts.push(await traced(cdp, resultOnce, 0));
          await resultDone();
        }
        const med = (x) => pct(ts.map((t) => t[x]), 50).toFixed(1);
        console.log(`    in the page, thread ms (median of ${TRACED}): script ${med('script')} + style ${med('style')} + layout ${med('layout')} + paint ${med('paint')} + other ${med('other')} = ${med('total')}`);
      }
      if (route === 'glavsud') {
        let c = 0;
        const crewOnce = async () => {
          const i = c++;
          const sel = `#crewBlock select[data-m="${(i % 8) + 1}"][data-k="side"][data-i="0"]`;
          await page.click(sel);
          await page.keyboard.press('Escape');
          const ms = await page.evaluate((q) => window.__timed(async () => {
            const el = document.querySelector(q);
            el.value = `j${(Number(el.dataset.m) * 3 + Number(el.dataset.i) + 1) % 40}`;
            el.dispatchEvent(new Event('change', { bubbles: true }));
          }), sel);
          await page.evaluate(() => document.activeElement?.blur());
          return ms;
        };
        const crew = [];
        for (let i = 0; i < ROUNDS; i++) crew.push(await crewOnce());
        line('a crew place chosen', crew);
        await inPage(page, cdp, 'a crew place chosen', crewOnce);
      }
      if (SHOTS) {
        await drive(page, 3, `(s, now, E) => E.Board.osae(s, 'a', now)`);
        await page.waitForTimeout(1500);
        await page.screenshot({ path: `${SHOTS}/${route}-1920.png`, fullPage: route === 'glavsud' });
        await page.setViewportSize({ width: 1366, height: 768 });
        await page.waitForTimeout(500);
        await page.screenshot({ path: `${SHOTS}/${route}-1366.png`, fullPage: route === 'glavsud' });
        await drive(page, 3, '(s, now, E) => E.Board.toketa(s, now)');
      }
      await page.close();
    }
  } finally {
    await chrome.close();
    await server.stop();
  }
}

await main();
