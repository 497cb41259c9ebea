#!/usr/bin/env node
// How fast the draw screen answers, in Chromium against the real hall server: a tournament of
// 800 athletes in 60 categories, then one of 4,000 athletes in 150, each with a 64-athlete
// elimination bracket (repechage from the semi-finalists) and a third of all bouts fought.
// Each figure runs from the user's event (or a result written by another device) to the first
// frame drawn after it (render, style, layout and paint), measured in the page. Then TRACED more
// rounds run under a Chromium trace, which splits each into the thread time of script (markup
// parsing included), style, layout and paint, and counts the main thread's work in the half
// second after the frame; the page's element count follows.
//
//   node bench/setki.bench.mjs   (HALL_SERVER, PAGE, ROUNDS, TRACED and SIZES="800:60,4000:150" may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { traced } from './page-trace.mjs';

const ROUNDS = Number(process.env.ROUNDS || 20);
const TRACED = Number(process.env.TRACED ?? 5);

/**
 * A judo tournament of `total` athletes in `cats` categories of one age group: one category of
 * 64, the others of sizes from 2 to 40 (as a tournament has them), clubs spread over 40.
 */
async function seed(page, total, cats) {
  await page.evaluate(
    async ([total, cats]) => {
      const j = window.__judo;
      const JE = window.JE;
      const year = new Date().getFullYear();
      for (const id of Object.keys(j.state.cats)) await j.store.del('cats', id);
      const old = Object.keys(j.state.athletes);
      await j.store.batch('Замер', old.map((id) => () => j.store.del('athletes', id)));
      const base = JE.DEFAULT_SETTINGS(year, 'judo');
      const s = { ...base, ...(j.state.settings ?? {}), ages: base.ages, tatami: 8, name: 'Замер', date: `${year}-06-01` };
      await j.store.set('meta', 'settings', s);
      const age = s.ages.find((g) => g.id === 'u15') ?? s.ages[0];
      const by = age.y1;
      let x = 4242;
      const rnd = (k) => {
        x = (x * 1103515245 + 12345) % 2147483648;
        return x % k;
      };
      const sizes = [64];
      let left = total - 64;
      for (let c = 1; c < cats; c++) {
        const n = c === cats - 1 ? left : Math.max(2, Math.min(40, Math.round(left / (cats - c)) + rnd(9) - 4));
        sizes.push(n);
        left -= n;
      }
      const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
      const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
      const docs = [];
      sizes.forEach((n, c) => {
        const g = c % 2 ? 'f' : 'm';
        const w = String(20 + c);
        for (let i = 0; i < n; i++) {
          docs.push({
            id: `z${c}x${i}`, name: `${sur[rnd(sur.length)]}${g === 'f' ? 'а' : ''} ${given[rnd(given.length)]} ${i}`, dob: `${by}-03-03`, by, g,
            decl: w, club: `СШ №${1 + rnd(40)}`, region: '', coach: '', rank: '1 юн.', ias: '', level: '', age: age.id, kg: 20 + c, cat: w, status: 'ok',
          });
        }
      });
      await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
    },
    [total, cats],
  );
  await page.waitForFunction((n) => Object.keys(window.__judo.state.athletes).length >= n, total, { timeout: 120_000 });
}

/** Draws every category with the screen's button, then fights a third of the bouts. */
async function drawAndFight(page) {
  await go(page, '#setki', 'table.cats');
  await page.click('[data-act="drawAll"]');
  await page.waitForFunction(() => /^Жеребьёвка проведена/.test(document.getElementById('toast')?.textContent ?? ''), null, { timeout: 120_000 });
  await page.evaluate(async () => {
    const j = window.__judo;
    const JE = window.JE;
    const s = JE.effectiveSettingsOf(j.state.settings);
    const docs = [];
    for (const c of Object.values(j.state.cats)) {
      let cat = c;
      const total = (cat.matches ?? []).length;
      for (let k = 0; k < Math.floor(total / 3); k++) {
        const r = JE.resolver(cat, s);
        const b = r.bouts.find((m) => r.st[m.id].status === 'ready');
        if (!b) break;
        const st = r.st[b.id];
        const res = { aId: st.a, bId: st.b, win: k % 2 ? 'b' : 'a', type: 'ippon', a: { i: 1 }, b: {}, sec: 90, gs: false, at: Date.now(), tatami: cat.tatami };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === b.id ? { ...m, res } : m)) }, s);
      }
      docs.push(cat);
    }
    await j.store.batch('Замер', docs.map((d) => () => j.store.set('cats', d.id, d)));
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
  });
}

async function go(page, hash, selector) {
  await page.evaluate((h) => {
    document.activeElement?.blur?.();
    location.hash = h;
  }, hash);
  await page.waitForSelector(selector, { timeout: 60_000 });
}

let cdp = null;
let page = null;

async function measure(label, once) {
  const xs = [];
  for (let i = 0; i < ROUNDS; i++) xs.push(await once(i));
  console.log(`  ${label} (${ROUNDS}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`);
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

/** The id of the 64-athlete category and of a small one. */
function ids(page) {
  return page.evaluate(() => {
    const cats = Object.values(window.__judo.state.cats);
    const big = cats.find((c) => (c.ath ?? []).length === 64).id;
    const small = cats.filter((c) => (c.ath ?? []).length >= 2 && c.id !== big).sort((x, y) => x.ath.length - y.ath.length)[0].id;
    return { big, small };
  });
}

async function figures(page, total, cats) {
  await seed(page, total, cats);
  await drawAndFight(page);
  const { big, small } = await ids(page);
  const bouts = await page.evaluate(() => Object.values(window.__judo.state.cats).reduce((n, c) => n + (c.matches ?? []).length, 0));
  console.log(`tournament of ${total} athletes, ${cats} categories, ${bouts} bouts, 8 mats; viewport 1366×768`);
  const sel = (id) => `#view [data-act="catSel"][data-id="${id}"]`;

  await page.evaluate((id) => window.__judo.A.catSel({ id: '' }), big);
  await measure('open «Жеребьёвка и протоколы» (category list, no category chosen)', async () => {
    await go(page, '#turnir', '.turnir-tiles');
    return page.evaluate(() => window.__timed(() => document.querySelector('#top .nav[data-r="setki"]').click()));
  });

  await measure('choose the 64-athlete bracket (from a small category)', async () => {
    // The small category's row may be off the drawn part of the list: chosen by its action.
    await page.evaluate((id) => window.__judo.A.catSel({ id }), small);
    await page.waitForSelector(`#catView[data-cat="${small}"]`);
    return page.evaluate((s) => window.__timed(() => document.querySelector(s).click()), sel(big));
  });

  await measure('a result from a mat while the 64-athlete bracket is shown', (i) =>
    page.evaluate(
      ([id, k]) => {
        const j = window.__judo;
        const JE = window.JE;
        const s = JE.effectiveSettingsOf(j.state.settings);
        const cat = j.state.cats[id];
        const r = JE.resolver(cat, s);
        const b = r.bouts.filter((m) => r.st[m.id].status === 'ready')[0];
        const st = r.st[b.id];
        const res = { aId: st.a, bId: st.b, win: k % 2 ? 'a' : 'b', type: 'waza', a: { w: 1 }, b: {}, sec: 120, gs: false, at: Date.now(), tatami: 1 };
        const doc = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === b.id ? { ...m, res } : m)) }, s);
        return window.__timed(() => j.store.set('cats', id, doc));
      },
      [big, i],
    ),
  );

  await measure('open the result dialog of a bout of the 64-athlete bracket', async () => {
    await page.evaluate(() => window.__judo.A.close?.());
    await page.waitForFunction(() => document.getElementById('modal').hidden);
    return page.evaluate(() => window.__timed(() => document.querySelector('#catView button.bx.ready').click()));
  });
  await page.evaluate(() => window.__judo.A.close?.());

  await measure('fold or unfold the plan of the mats (whole view redrawn)', () =>
    page.evaluate(() => window.__timed(() => document.querySelector('#planCard [data-act="planFold"]').click())),
  );
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    page = await chrome.context.newPage();
    cdp = await chrome.context.newCDPSession(page);
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    await installTimer(page);
    for (const size of (process.env.SIZES || '800:60,4000:150').split(',')) {
      const [athletes, cats] = size.split(':').map(Number);
      await figures(page, athletes, cats);
    }
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
