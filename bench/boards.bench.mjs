#!/usr/bin/env node
// How much a mat's scoreboard costs the television it runs on, in Chromium against the real hall
// server, with a tournament of 1,000 athletes on 8 mats:
//   - the 150 ms refresh of a live bout over 60 s (scores on this mat and the other seven mats,
//     holds begun and broken): the refresh's script time, with the style and layout it causes,
//     and up to the end of the next frame; median and max;
//   - the page's share of one processor core (its main thread busy) idle on a free mat and during
//     the live bout;
//   - how far two scoreboards of one mat, on devices whose clocks are 4 s ahead and 3 s behind,
//     apart show the clock when both estimate their offsets from the change feed.
//
//   node bench/boards.bench.mjs   (HALL_SERVER, PAGE, LIVE_S and IDLE_S may be set)
// `make bench` runs it through bench/run; a missing page is built first.
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const LIVE_S = Number(process.env.LIVE_S || 60);
const IDLE_S = Number(process.env.IDLE_S || 30);
const ATHLETES = 1000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Settings, weighed athletes, drawn categories spread over 8 mats. */
async function seed(page, n) {
  return page.evaluate(async (count) => {
    const j = window.__judo;
    const E = window.JE;
    const year = new Date().getFullYear();
    const base = E.DEFAULT_SETTINGS(year, 'judo');
    const settings = { ...(j.state.settings ?? {}), ...base, name: 'Замер табло', date: `${year}-05-16`, tatami: 8, tatamiSet: true, minRest: 0 };
    await j.store.set('meta', 'settings', settings);
    const eff = E.effectiveSettingsOf(settings, null);
    const groups = eff.ages.filter((g) => g.m?.length > 4).slice(2, 6);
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
    let seed = 7;
    const random = () => ((seed = (seed * 9301 + 49297) % 233280) / 233280);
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

/** Applies `op` ("call", or the source of `(s, now, E) => state`) to mat `mat` through the write path. */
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

/** Times every run of the 150 ms timer: its script, the style and layout it causes, the next frame. */
function timeTheRefresh(page) {
  return page.addInitScript(() => {
    const every = window.setInterval.bind(window);
    window.__refresh = [];
    window.__timing = true;
    window.setInterval = (fn, ms, ...args) => {
      if (ms !== 150 || typeof fn !== 'function') return every(fn, ms, ...args);
      return every(() => {
        if (!window.__timing) return fn(...args);
        // Whatever earlier tasks left to lay out is done first: it is not the refresh's cost.
        void document.body.getBoundingClientRect();
        const t0 = performance.now();
        fn(...args);
        const t1 = performance.now();
        // What the refresh changed is styled and laid out now instead of in the frame.
        void document.body.getBoundingClientRect();
        const t2 = performance.now();
        requestAnimationFrame(() => setTimeout(() => window.__refresh.push([t1 - t0, t2 - t0, performance.now() - t0]), 0));
      }, ms);
    };
  });
}

async function busy(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

/** The share of one core the page's main thread is busy over `seconds`. */
async function cpuShare(cdp, seconds, during = async () => sleep(seconds * 1000)) {
  const b0 = await busy(cdp);
  const t0 = Date.now();
  await during();
  const b1 = await busy(cdp);
  return (b1 - b0) / ((Date.now() - t0) / 1000);
}

function report(label, rows) {
  const col = (i) => rows.map((r) => r[i]);
  const line = (name, xs) => `${name} median ${fmt(pct(xs, 50))}, p99 ${fmt(pct(xs, 99))}, max ${fmt(Math.max(...xs))}`;
  console.log(`${label} (${rows.length} runs):`);
  console.log(`  ${line('script          ', col(0))}`);
  console.log(`  ${line('+ style, layout ', col(1))}`);
  console.log(`  ${line('to end of frame ', col(2))}`);
}

async function openBoard(context, url, shift = 0) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  await timeTheRefresh(page);
  if (shift) {
    await page.addInitScript((s) => {
      const real = Date.now.bind(Date);
      Date.now = () => real() + s;
    }, shift);
  }
  await page.goto(url);
  await page.waitForFunction(() => !!window.__judo?.store && !!document.getElementById('tablo'), null, { timeout: 60_000 });
  return page;
}

async function main() {
  const server = await startServer();
  // The secretary's computer and the television are browsers of their own, as in the hall.
  const desk = await launchChromium();
  const chrome = await launchChromium({ viewport: { width: 1920, height: 1080 } });
  try {
    const main = await desk.context.newPage();
    main.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await main.goto(`${server.url}/#turnir`);
    await main.waitForFunction(() => !!window.__judo?.store && document.getElementById('view')?.textContent !== 'Загружаем программу…');
    const cats = await seed(main, ATHLETES);
    console.log(`tournament of ${ATHLETES} athletes, ${cats} drawn categories on 8 mats; scoreboard 1920×1080`);

    const tablo = await openBoard(chrome.context, `${server.url}/#tablo-1`);
    await tablo.waitForFunction((n) => Object.keys(window.__judo.state.cats).length >= n, cats, { timeout: 60_000 });
    await tablo.bringToFront();
    const cdp = await chrome.context.newCDPSession(tablo);
    await cdp.send('Performance.enable');

    // A free mat: the waiting screen with the next pair. The share of the core is taken with the
    // timing of the refresh off, since its waits for frames are work of their own.
    await sleep(2000);
    await tablo.evaluate(() => (window.__refresh.length = 0));
    await sleep(10_000);
    report('free mat, waiting screen, 10 s', await tablo.evaluate(() => window.__refresh));
    await tablo.evaluate(() => (window.__timing = false));
    const idle = await cpuShare(cdp, IDLE_S);
    console.log(`  page main thread busy over ${IDLE_S} s: ${(idle * 100).toFixed(2)} % of one core`);
    await tablo.evaluate(() => (window.__timing = true));

    // A live bout on every mat; this mat scores every 2 s and holds now and then, the others every 0.5 s.
    for (let m = 1; m <= 8; m++) {
      await drive(main, m, 'call');
      await drive(main, m, '(s, now, E) => E.startBout(s, now)');
    }
    await sleep(1000);
    await tablo.evaluate(() => (window.__refresh.length = 0));
    const kinds = ['y', 's', 'y', 'w'];
    const bout = async (seconds) => {
      const end = Date.now() + seconds * 1000;
      for (let k = 0; Date.now() < end; k++) {
        const m = 2 + (k % 7);
        await drive(main, m, `(s, now, E) => E.Board.add(s, '${k % 2 ? 'a' : 'b'}', 'y', 1, now)`);
        if (k % 4 === 0) {
          const step = (k / 4) % 6;
          const op =
            step === 2 ? `(s, now, E) => E.Board.osae(s, 'a', now)` : step === 3 ? '(s, now, E) => E.Board.toketa(s, now)' : `(s, now, E) => E.Board.add(s, '${step % 2 ? 'a' : 'b'}', '${kinds[step % 4]}', 1, now)`;
          const s = await drive(main, 1, op);
          if (s && (s.phase === 'end' || s.phase === 'decision')) {
            await drive(main, 1, 'call');
            await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
          }
        }
        await sleep(500);
      }
    };
    await bout(LIVE_S);
    report(`live bout, ${LIVE_S} s`, await tablo.evaluate(() => window.__refresh));
    await tablo.evaluate(() => (window.__timing = false));
    const live = await cpuShare(cdp, IDLE_S, () => bout(IDLE_S));
    console.log(`  page main thread busy over ${IDLE_S} s more of it: ${(live * 100).toFixed(2)} % of one core`);

    // Two boards of one mat on devices whose clocks are off, offsets from the change feed.
    await tablo.close();
    const ahead = await openBoard(chrome.context, `${server.url}/#tablo-1`, 4000);
    const behind = await openBoard(chrome.context, `${server.url}/#tablo-1`, -3000);
    await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    const diffs = [];
    for (let k = 0; k < 40; k++) {
      await drive(main, 2, `(s, now, E) => E.Board.add(s, 'a', 'y', 1, now)`);
      await sleep(250);
      const [x, y] = await Promise.all([ahead, behind].map((p) => p.evaluate(() => window.__judo.boards.figures(1))));
      if (x && y && k >= 8) diffs.push(Math.abs(x.clockMs + x.at - (y.clockMs + y.at)));
    }
    console.log(
      `two boards, device clocks +4 s and −3 s, offsets from the feed (${diffs.length} readings): clocks apart median ${fmt(pct(diffs, 50))}, max ${fmt(Math.max(...diffs))}`,
    );
  } finally {
    await chrome.close();
    await desk.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
