#!/usr/bin/env node
// Documents, in Chromium against the real hall server, with a tournament of 800 athletes in 60
// drawn categories, a third of the bouts fought: "Печать всех шахматок" — the time to build the
// protocol sheets of all 60 categories (from the click to the print frame holding the document,
// without the announced pause), the time the frame takes to fit them, the size of the document
// and its pages; and how fast the screen «Печать» opens and answers a filter.
//
//   node bench/documents.bench.mjs   (HALL_SERVER, PAGE and ROUNDS may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const ROUNDS = Number(process.env.ROUNDS || 5);
const SCREEN_ROUNDS = 20;

/** 800 athletes in 60 categories of 2–26, drawn with a mix of systems, a third of the bouts fought. */
async function seed(page) {
  return page.evaluate(async () => {
    const j = window.__judo;
    const JE = window.JE;
    let x = 4242;
    const rnd = () => {
      x = (x * 9301 + 49297) % 233280;
      return x / 233280;
    };
    const settings = { ...JE.DEFAULT_SETTINGS(2026, 'judo'), name: 'Замер', date: '2026-05-30', tatami: 8, tatamiSet: true, judge: 'Иванов Иван Иванович', secretary: 'Петрова Анна' };
    const sizes = [];
    for (let i = 0; i < 60; i++) sizes.push(2 + ((i * 7) % 25));
    let total = sizes.reduce((a, b) => a + b, 0);
    for (let i = 0; total !== 800; i = (i + 1) % 60) {
      if (total < 800) { sizes[i]++; total++; } else if (sizes[i] > 2) { sizes[i]--; total--; }
    }
    const combos = [];
    for (const a of settings.ages) for (const g of ['m', 'f']) for (const w of a[g]) combos.push({ age: a.id, g, w });
    const systems = ['auto', 'auto', 'auto', 'repfin', 'ko', 'groups', 'fours', 'repf'];
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
    const athletes = {};
    const chosen = {};
    let n = 0;
    sizes.forEach((size, i) => {
      const c = combos[(i * 5) % combos.length];
      const id = JE.catId(c.age, c.g, c.w);
      chosen[id] = { id, age: c.age, g: c.g, w: c.w, sysChoice: systems[i % systems.length] };
      for (let k = 0; k < size; k++) {
        const aid = `a${String(++n).padStart(4, '0')}`;
        athletes[aid] = {
          id: aid, name: `${sur[n % sur.length]}${c.g === 'f' ? 'а' : ''} ${given[n % given.length]} ${given[(n * 3) % given.length]}ович`, dob: '', by: 2012,
          g: c.g, decl: c.w, club: `СШ №${1 + Math.floor(rnd() * 30)}`, region: '', coach: '', rank: '1 юн.', ias: '', level: '', age: c.age, kg: 40, cat: c.w, status: 'ok',
        };
      }
    });
    const cats = {};
    let bouts = 0;
    let fought = 0;
    JE.categoryList(athletes, chosen, settings).forEach((e, index) => {
      let cat = { ...JE.drawCategory(e, athletes, settings, rnd, 1), tatami: 1 + (index % 8), order: index };
      const all = cat.matches.length;
      bouts += all;
      for (let k = 0; k < Math.floor(all / 3); k++) {
        const r = JE.resolver(cat, settings);
        const next = r.bouts.find((b) => r.st[b.id].status === 'ready');
        if (!next) break;
        const st = r.st[next.id];
        const res = { aId: st.a, bId: st.b, win: rnd() < 0.5 ? 'a' : 'b', type: 'ippon', sec: 60 + Math.floor(rnd() * 180), a: { i: 1 }, b: { y: 1 }, gs: false, at: 1, tatami: cat.tatami };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === next.id ? { ...m, res } : m)) }, settings);
        fought++;
      }
      cats[e.id] = JE.categoryForSave(cat, settings);
    });
    await j.store.set('meta', 'settings', settings);
    await j.store.batch('Замер', [
      ...Object.values(athletes).map((a) => () => j.store.set('athletes', a.id, a)),
      ...Object.values(cats).map((c) => () => j.store.set('cats', c.id, c)),
    ]);
    return { athletes: n, cats: Object.keys(cats).length, bouts, fought };
  });
}

/** One "Печать всех шахматок": build time, fitting time, the document's bytes and sheets. */
function chessAllOnce(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        document.querySelectorAll('iframe.doc-print-frame').forEach((f) => f.remove());
        let t0 = 0;
        let built = 0;
        const seen = new MutationObserver(() => {
          const f = document.querySelector('iframe.doc-print-frame');
          if (!f || built) return;
          built = performance.now();
          seen.disconnect();
        });
        seen.observe(document.body, { childList: true });
        const onMessage = (ev) => {
          if (ev.data?.zt !== 'doc' || ev.data.what !== 'fitted') return;
          window.removeEventListener('message', onMessage);
          const f = document.querySelector('iframe.doc-print-frame');
          const text = f.srcdoc;
          resolve({
            // The action waits 120 ms after its announcement before it builds.
            build: built - t0 - 120,
            fit: performance.now() - built,
            // Of which the fitting itself; the rest is loading and laying out the document.
            fitting: ev.data.fitMs,
            bytes: new TextEncoder().encode(text).length,
            sheets: (text.match(/class="doc-sheet pr-sheet"/g) || []).length,
          });
        };
        window.addEventListener('message', onMessage);
        setTimeout(() => reject(new Error('no fitted document within 120 s')), 120_000);
        t0 = performance.now();
        window.__judo.A.chessAll({}, document.body, new Event('click'));
      }),
  );
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    const t = await seed(page);
    await page.waitForFunction((c) => Object.keys(window.__judo.state.cats).length >= c, t.cats, { timeout: 120_000 });
    console.log(`tournament: ${t.athletes} athletes, ${t.cats} categories drawn, ${t.bouts} bouts, ${t.fought} fought`);

    const runs = [];
    for (let i = 0; i < ROUNDS; i++) runs.push(await chessAllOnce(page));
    const med = (k) => pct(runs.map((r) => r[k]), 50);
    const max = (k) => Math.max(...runs.map((r) => r[k]));
    console.log(`«Печать всех шахматок», ${runs[0].sheets} sheets (${ROUNDS}×):`);
    console.log(`  build the document: median ${fmt(med('build'))}, max ${fmt(max('build'))}`);
    console.log(`  load and fit it in the print frame: median ${fmt(med('fit'))}, max ${fmt(max('fit'))}; of which fitting ${fmt(med('fitting'))}`);
    console.log(`  document: ${(runs[0].bytes / 1024 / 1024).toFixed(2)} MiB (${Math.round(runs[0].bytes / runs[0].sheets / 1024)} KiB a sheet)`);

    // The screen: from the click in the navigation to the next frame, and a filter.
    const timed = (fn) =>
      page.evaluate(async (src) => {
        const f = new Function(src);
        const t0 = performance.now();
        f();
        await new Promise((r) => setTimeout(r, 0));
        await new Promise((r) => setTimeout(r, 0));
        await new Promise((r) => requestAnimationFrame(() => r()));
        await new Promise((r) => setTimeout(r, 0));
        return performance.now() - t0;
      }, fn);
    const open = [];
    const filter = [];
    for (let i = 0; i < SCREEN_ROUNDS; i++) {
      await page.evaluate(() => (location.hash = '#turnir'));
      await page.waitForFunction(() => !document.getElementById('peChessCount'));
      open.push(await timed("document.querySelector('#top .nav[data-r=\"pechat\"]').click()"));
      await page.waitForSelector('#peAge');
      filter.push(
        await timed(
          `const s = document.getElementById('peAge'); s.value = s.options[${1 + (i % 3)}].value; s.dispatchEvent(new Event('change', { bubbles: true }));`,
        ),
      );
    }
    console.log(`open «Печать» (${SCREEN_ROUNDS}×): median ${fmt(pct(open, 50))}, p95 ${fmt(pct(open, 95))}`);
    console.log(`age filter on «Печать» (${SCREEN_ROUNDS}×): median ${fmt(pct(filter, 50))}, p95 ${fmt(pct(filter, 95))}`);
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
