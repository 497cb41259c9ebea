#!/usr/bin/env node
// From a key press on a mat panel to the changed score drawn on another page of the same mat,
// through the real hall server, with a tournament of 2,000 athletes, a bout running on each of
// the 8 mats (their panels ticking) and 40 more pages following the hall. Every page is a device
// of its own (its own browser context and window), as in the hall; the panel pressed and the two
// readers run in browsers of their own, the other pages share a few (one browser process for
// fifty windows is itself the bottleneck of such a test, not of a hall). The press is timed at its
// keydown in the panel, the drawing at the first animation frame after the reader's view shows
// the new score; both pages read the same system clock.
//
//   node bench/panel.bench.mjs   (HALL_SERVER, PAGE, ATHLETES, PRESSES and OTHERS may be set)
// `make bench` runs it through bench/run; a missing page is built first.
import { chromium } from 'playwright-core';
import { CHROMIUM, LAUNCH_ARGS } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const ATHLETES = Number(process.env.ATHLETES || 2000);
const PRESSES = Number(process.env.PRESSES || 200);
const OTHERS = Number(process.env.OTHERS || 40);
const MATS = 8;
/** A bout is started afresh after so many presses, so its record stays the size of a real one. */
const PER_BOUT = 20;

/** The routes of the other pages: scoreboards and supervisors of every mat, boards and screens. */
function otherRoutes(n) {
  const base = [];
  for (let m = 1; m <= MATS; m++) base.push(`#tablo-${m}`, `#tablo-${m}`, `#ruk-${m}`);
  base.push('#info', '#info', '#info', '#info', '#glavsud', '#glavsud', '#setki', '#setki', '#itogi', '#itogi', '#turnir', '#turnir', '#uchastniki', '#vzveshivanie', '#uchtablo', '#uchtablo');
  const out = [];
  for (let i = 0; i < n; i++) out.push(base[i % base.length]);
  return out;
}

const launch = () => chromium.launch({ executablePath: CHROMIUM, headless: true, args: LAUNCH_ARGS });

async function open(browser, url, viewport = { width: 1366, height: 768 }) {
  const context = await browser.newContext({ viewport, locale: 'ru-RU' });
  await context.route(/^https?:\/\/(?!127\.\d+\.\d+\.\d+[:/]|localhost[:/])/, (route) => route.abort());
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error (${url}): ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => !!window.__judo?.store && document.getElementById('view')?.textContent !== 'Загружаем программу…', undefined, {
    timeout: 60_000,
  });
  return page;
}

/** This year's judo settings on 8 mats, `n` weighed athletes, every category drawn. */
async function seed(page, n) {
  await page.evaluate(async (count) => {
    const j = window.__judo;
    const JE = window.JE;
    const year = new Date().getFullYear();
    const base = JE.DEFAULT_SETTINGS(year, 'judo');
    // Long bouts: no clock runs out while the figures are taken.
    const ages = base.ages.map((g) => ({ ...g, time: 1800 }));
    const s = { ...base, ...(j.state.settings ?? {}), name: 'Замер пульта', tatami: 8, tatamiSet: true, ages };
    await j.store.set('meta', 'settings', s);
    let x = 4242;
    const rnd = (k) => {
      x = (x * 1103515245 + 12345) % 2147483648;
      return x % k;
    };
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
    const groups = ages.filter((g) => typeof g.y1 === 'number' && typeof g.y2 === 'number');
    const docs = [];
    for (let i = 0; i < count; i++) {
      const g = groups[rnd(groups.length)];
      const by = Math.min(g.y1, g.y2) + rnd(Math.abs(g.y2 - g.y1) + 1);
      const kg = 25 + rnd(60) + rnd(10) / 10;
      const age = JE.ageGroupFor(s, by, year);
      const cat = JE.weightFor(s, age, 'm', kg);
      docs.push({
        id: `b${String(i).padStart(5, '0')}`, name: `${sur[rnd(sur.length)]} ${given[rnd(given.length)]} ${given[rnd(given.length)]}ович`,
        dob: `${by}-0${1 + rnd(9)}-1${rnd(9)}`, by, g: 'm', decl: '', club: `СШ №${1 + rnd(60)}`, region: 'Тульская область', coach: '',
        rank: '1 юн.', ias: '', level: '', age, kg, cat, status: age && cat ? 'ok' : 'reg',
      });
    }
    await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
    const eff = JE.effectiveSettingsOf(j.state.settings, 'judo');
    const list = JE.categoryList(j.state.athletes, j.state.cats, eff);
    const plan = JE.planDrawAll(list, j.state.athletes, eff, Math.random);
    await j.store.batch('Жеребьёвка', plan.docs.map((d) => () => j.store.set('cats', d.id, d)));
  }, n);
}

async function main() {
  const server = await startServer();
  // The pressed panel, the two readers, the other panels, the other pages by tens.
  const browsers = [];
  const browserFor = async (group) => (browsers[group] ??= await launch());
  const pages = [];
  try {
    const setup = await open(await browserFor(4), `${server.url}/#turnir`);
    await seed(setup, ATHLETES);
    pages.push(setup);
    const cats = await setup.evaluate(() => Object.keys(window.__judo.state.cats).length);

    // A panel on every mat, a bout called and started on each.
    const panels = [];
    for (let m = 1; m <= MATS; m++) {
      const p = await open(await browserFor(m === 1 ? 0 : 3), `${server.url}/#tatami-${m}`);
      await p.waitForSelector('#pnlQueue [data-act="load"]', { timeout: 60_000 });
      await p.click('#pnlQueue [data-act="load"]');
      await p.waitForFunction((mat) => window.__judo.state.tatami[`t${mat}`]?.phase === 'ready', m);
      await p.keyboard.press('Space');
      panels.push(p);
      pages.push(p);
    }
    const writer = panels[0];
    // The readers: two more devices of mat 1, a scoreboard and a second panel (counted among the others).
    const board = await open(await browserFor(1), `${server.url}/#tablo-1`);
    const panel2 = await open(await browserFor(2), `${server.url}/#tatami-1`);
    pages.push(board, panel2);
    // The page that seeded the tournament stays open as one of the others.
    let k = 1;
    for (const r of otherRoutes(OTHERS - 3)) pages.push(await open(await browserFor(4 + Math.floor(k++ / 10)), `${server.url}/${r}`));
    const live = await setup.evaluate(() => Object.values(window.__judo.state.tatami).filter((s) => s?.phase === 'live').length);
    console.log(
      `tournament: ${ATHLETES} athletes, ${cats} categories, ${MATS} mats with a bout live on ${live}; ${MATS} panels + ${pages.length - MATS} other pages, each a device of its own`,
    );

    const fresh = await writer.evaluate(() => window.__judo.state.tatami.t1);
    await writer.evaluate(() => {
      window.__t0 = {};
      document.addEventListener('keydown', (e) => {
        if (e.code !== 'KeyC') return;
        const s = window.__judo.state.tatami.t1;
        window.__t0[(s?.score?.a?.y ?? 0) + 1] = performance.timeOrigin + performance.now();
      }, true);
    });
    // The panel of another device draws the score in its side's value tile (and so does the
    // pressed panel itself: how fast it answers its timekeeper).
    const drawn = () => {
      window.__seen = {};
      const shown = () => Number(document.querySelector('.side-a .val[data-kind="y"] .val-num')?.textContent ?? NaN);
      new MutationObserver(() => {
        const v = shown();
        if (!Number.isFinite(v) || v in window.__seen) return;
        window.__seen[v] = -1;
        requestAnimationFrame(() => {
          window.__seen[v] = performance.timeOrigin + performance.now();
        });
      }).observe(document.getElementById('view'), { childList: true, subtree: true, characterData: true });
    };
    await panel2.evaluate(drawn);
    await writer.evaluate(drawn);
    // The scoreboard: the first frame its view changes after the new score arrived; while the
    // scoreboard screen is not part of the build, a minimal reader draws the score in that frame.
    await board.evaluate(() => {
      window.__seen = {};
      const placeholder = !!document.querySelector('#view [data-placeholder]');
      let mutated = false;
      new MutationObserver(() => (mutated = true)).observe(document.getElementById('view'), { childList: true, subtree: true, characterData: true });
      const out = document.createElement('div');
      document.body.appendChild(out);
      let last = null;
      let waiting = null;
      const frame = () => {
        const s = window.__judo.state.tatami.t1;
        if (s !== last) {
          last = s;
          const v = s?.score?.a?.y ?? 0;
          if (!(v in window.__seen)) {
            waiting = v;
            mutated = false;
            if (placeholder) out.textContent = String(v);
          }
        }
        if (waiting !== null && (placeholder || mutated)) {
          window.__seen[waiting] = performance.timeOrigin + performance.now();
          waiting = null;
        }
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      window.__reader = placeholder ? 'a minimal reader at #tablo-1' : 'the scoreboard #tablo-1';
    });
    const boardKind = await board.evaluate(() => window.__reader);

    const readers = [board, panel2, writer];
    const measure = async (presses) => {
      const delays = [[], [], []];
      for (let i = 0; i < presses; i++) {
        if (i % PER_BOUT === 0) {
          // The same pair called afresh and started: a bout of a usual length of record.
          await writer.evaluate((b) => window.__judo.matPanel.boards.callPair(1, { ...b, phase: 'ready' }), fresh);
          for (const r of readers) await r.waitForFunction(() => window.__judo.state.tatami.t1?.phase === 'ready' && !window.__judo.state.tatami.t1.score.a.y);
          await writer.keyboard.press('Space');
          for (const r of readers) await r.evaluate(() => (window.__seen = {}));
          await writer.evaluate(() => (window.__t0 = {}));
        }
        const want = (i % PER_BOUT) + 1;
        await writer.keyboard.press('c');
        const t0 = await writer.evaluate((n) => window.__t0[n], want);
        for (let k = 0; k < readers.length; k++) {
          await readers[k].waitForFunction((n) => window.__seen[n] > 0, want, { timeout: 10_000, polling: 5 });
          delays[k].push((await readers[k].evaluate((n) => window.__seen[n], want)) - t0);
        }
        // Presses a timekeeper makes, not a machine gun.
        await new Promise((r) => setTimeout(r, 100));
      }
      const line = (what, xs) => `  to ${what}: p50 ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`;
      console.log(line(boardKind, delays[0]));
      console.log(line('a second panel of mat 1 (the whole panel drawn)', delays[1]));
      console.log(line('the pressed panel itself', delays[2]));
    };
    console.log(`key press on the panel of mat 1 to the changed score drawn on another device of the mat (${PRESSES} presses):`);
    await measure(PRESSES);
    // The same with only the mats' own devices open: what the other pages cost this machine.
    const others = pages.filter((p) => p !== board && p !== panel2 && !panels.includes(p));
    for (const p of others) await p.context().close();
    console.log(`the same with the ${others.length} other pages closed (${PRESSES} presses):`);
    await measure(PRESSES);
  } finally {
    for (const b of browsers) await b?.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
