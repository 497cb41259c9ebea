#!/usr/bin/env node
// How fast the results screens answer, in Chromium against the real hall server, with a finished
// tournament of 4,000 athletes in about 130 drawn categories: opening «Итоги», «Отправка на сайт»
// and «История» (one entry of the same size), a result corrected on «Итоги», and how long the
// results protocol, the site data and a history entry take to build.
//
//   node bench/results.bench.mjs   (HALL_SERVER, PAGE, ATHLETES and ROUNDS may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 15);

async function seed(page, n) {
  return page.evaluate(async (count) => {
    const j = window.__judo;
    const JE = window.JE;
    const year = new Date().getFullYear();
    const s = { ...JE.DEFAULT_SETTINGS(year, 'judo'), name: 'Замер итогов', date: `${year}-06-01`, tatami: 8 };
    let x = 777;
    const rnd = (k) => {
      x = (x * 1103515245 + 12345) % 2147483648;
      return x % k;
    };
    const weights = ['30', '34', '38', '42', '46', '50', '55', '60', '66', '73', '81', '90', '90+'];
    const athletes = {};
    for (let i = 0; i < count; i++) {
      const by = year - 8 - rnd(12);
      const g = rnd(3) === 0 ? 'f' : 'm';
      const id = `b${String(i).padStart(5, '0')}`;
      const age = JE.ageGroupFor(s, by, year);
      const list = age ? (s.ages.find((a) => a.id === age)?.[g] ?? weights) : weights;
      const w = list[rnd(list.length)];
      athletes[id] = { id, name: `Спортсмен${i} Имя Отчество`, dob: `${by}-05-11`, by, g, decl: w, club: `СШ №${1 + rnd(60)}`, region: 'Тула', coach: 'Тренер', rank: '', ias: '', level: '', age, kg: 30, cat: w, status: age ? 'ok' : 'reg' };
    }
    const cats = {};
    for (const e of JE.categoryList(athletes, {}, s)) {
      let cat = JE.drawCategory(e, athletes, s, Math.random, Date.now());
      for (let guard = 0; guard < 400; guard++) {
        const r = JE.resolver(cat, s);
        const next = r.bouts.find((b) => r.st[b.id].status === 'ready');
        if (!next) {
          const stuck = Object.keys(cat.groups ?? {}).map((k) => r.group(k)).find((t) => t && t.complete && t.unresolved);
          if (!stuck) break;
          cat = { ...cat, manualOrder: { ...(cat.manualOrder ?? {}), [stuck.key]: stuck.rows.map((q) => q.id) } };
          continue;
        }
        const st = r.st[next.id];
        const res = { aId: st.a, bId: st.b, win: 'a', type: 'ippon', a: { i: 1 }, b: {}, sec: 90, gs: false, at: Date.now(), tatami: 1 };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === next.id ? { ...m, res } : m)) }, s);
      }
      cats[e.id] = JE.categoryForSave(cat, s);
    }
    await j.store.set('meta', 'settings', s);
    await j.store.batch('Замер', [
      ...Object.values(athletes).map((a) => () => j.store.set('athletes', a.id, a)),
      ...Object.values(cats).map((c) => () => j.store.set('cats', c.id, c)),
    ]);
    return Object.keys(cats).length;
  }, n);
}

async function installTimer(page) {
  await page.evaluate(() => {
    const turn = () => new Promise((r) => setTimeout(r, 0));
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    window.__timed = async (fn) => {
      const t0 = performance.now();
      fn();
      await turn();
      await turn();
      await frame();
      await turn();
      return performance.now() - t0;
    };
  });
}

async function measure(label, rounds, once) {
  const xs = [];
  for (let i = 0; i < rounds; i++) xs.push(await once(i));
  console.log(`${label} (${rounds}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`);
}

const open = (page, from, to) =>
  page.evaluate(
    async ([a, b]) => {
      location.hash = a;
      await new Promise((r) => setTimeout(r, 50));
      return window.__timed(() => document.querySelector(`#top .nav[data-r="${b}"]`)?.click() ?? (location.hash = `#${b}`));
    },
    [from, to],
  );

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    const cats = await seed(page, ATHLETES);
    await page.waitForFunction((c) => Object.keys(window.__judo.state.cats).length >= c, cats, { timeout: 120_000 });
    await installTimer(page);
    console.log(`finished tournament of ${ATHLETES} athletes in ${cats} categories, viewport 1366×768`);
    const size = await page.evaluate(() => {
      const j = window.__judo;
      return JSON.stringify({ athletes: j.state.athletes, cats: j.state.cats }).length;
    });
    console.log(`tournament data ${(size / 1048576).toFixed(1)} MB`);
    const saved = await page.evaluate(async () => {
      try {
        return String(await window.__judo.A.histSave());
      } catch (e) {
        return String(e);
      }
    });
    if (saved !== 'true') console.log('histSave:', saved);
    await page.waitForFunction(() => Object.keys(window.__judo.state.archive).length > 0, undefined, { timeout: 60_000 }).catch(async () => {
      console.log('history entry not stored:', await page.textContent('#toast'));
    });
    await measure('open «Итоги»', ROUNDS, () => open(page, '#turnir', 'itogi'));
    await measure('open «Отправка на сайт»', ROUNDS, () => open(page, '#turnir', 'sayt'));
    await measure('open «История»', ROUNDS, () => open(page, '#turnir', 'istoriya'));
    await page.evaluate(() => (location.hash = '#itogi'));
    await page.waitForSelector('.rs-cat-card');
    await measure('a result corrected, «Итоги» redrawn', ROUNDS, (i) =>
      page.evaluate(
        (k) =>
          window.__timed(() => {
            const j = window.__judo;
            const cat = Object.values(j.state.cats)[k];
            const m = cat.matches.find((b) => b.res);
            j.store.set('cats', cat.id, { ...cat, matches: cat.matches.map((b) => (b === m ? { ...b, res: { ...b.res, sec: b.res.sec + 1 } } : b)) });
          }),
        i,
      ),
    );
    const built = await page.evaluate(() => {
      const J = window.JE;
      const j = window.__judo;
      const s = J.effectiveSettingsOf(j.state.settings);
      const t = (fn) => {
        const t0 = performance.now();
        fn();
        return performance.now() - t0;
      };
      const fresh = () => ({ ...j.state.athletes });
      return {
        rows: t(() => J.siteData({ settings: s, athletes: fresh(), cats: j.state.cats }, s, { chief: '', secretary: '' })),
        csv: t(() => J.resultsCsv({ settings: s, athletes: fresh(), cats: j.state.cats }, s)),
        entry: t(() => JSON.stringify(j.state.archive[Object.keys(j.state.archive)[0]]).length),
      };
    });
    console.log(`site data from cold ${fmt(built.rows)}, results table from cold ${fmt(built.csv)}, history entry serialised ${fmt(built.entry)}`);
  } finally {
    await chrome.close();
    await server.stop();
  }
}

await main();
