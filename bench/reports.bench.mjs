#!/usr/bin/env node
// The head judge's report set, in Chromium against the real hall server, for a tournament of
// 4,000 weighed athletes in drawn categories fought to the end: the time to build the whole set as
// one file ("Печать: полный отчёт", from the click to the print frame holding the document), the
// time the frame takes to load and fit it, the document's size; and each paper alone.
//
//   node bench/reports.bench.mjs   (HALL_SERVER, PAGE and ROUNDS may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const ROUNDS = Number(process.env.ROUNDS || 3);
const ATHLETES = 4000;

/** 4,000 athletes over every age, gender and weight of the judo preset, drawn and fought to the end. */
async function seed(page, total) {
  return page.evaluate(async (n) => {
    const j = window.__judo;
    const JE = window.JE;
    let x = 777;
    const rnd = () => {
      x = (x * 9301 + 49297) % 233280;
      return x / 233280;
    };
    const judges = [
      { id: 'j1', name: 'Громов Игорь Петрович', role: 'Главный судья соревнований', cat: 'ВК', city: 'Тула' },
      { id: 'j2', name: 'Лебедева Анна Сергеевна', role: 'Главный секретарь', cat: '1К', city: 'Тула' },
      { id: 'j3', name: 'Врачёв Олег Ильич', role: 'Врач соревнований', cat: '', city: 'Тула' },
    ];
    const settings = { ...JE.DEFAULT_SETTINGS(2026, 'judo'), name: 'Замер', date: '2026-05-30', tatami: 8, tatamiSet: true, judges, address: 'г. Тула, ул. Ленина, 1', place: 'СК' };
    const combos = [];
    for (const a of settings.ages) for (const g of ['m', 'f']) for (const w of a[g]) combos.push({ age: a.id, g, w });
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
    const ranks = ['б/р', '3 юн.', '2 юн.', '1 юн.', '3 разряд', '2 разряд', '1 разряд', 'КМС'];
    const athletes = {};
    for (let i = 1; i <= n; i++) {
      const c = combos[Math.floor(rnd() * combos.length)];
      const id = `a${String(i).padStart(5, '0')}`;
      athletes[id] = {
        id, name: `${sur[i % sur.length]}${c.g === 'f' ? 'а' : ''} ${given[i % given.length]} ${given[(i * 3) % given.length]}ович`, dob: '2012-01-01', by: 2012, g: c.g, decl: c.w,
        club: `СШ №${1 + Math.floor(rnd() * 60)}`, region: `Регион ${1 + Math.floor(rnd() * 12)}`, coach: 'Тренеров Т.Т.', rank: ranks[i % ranks.length], ias: '', level: '', age: c.age, kg: 40, cat: c.w, status: 'ok',
      };
    }
    const cats = {};
    let bouts = 0;
    JE.categoryList(athletes, {}, settings).forEach((e, index) => {
      if (e.roster.length < 1) return;
      let cat = { ...JE.drawCategory(e, athletes, settings, rnd, 1), tatami: 1 + (index % 8), order: index };
      for (let guard = 0; guard < 400; guard++) {
        const r = JE.resolver(cat, settings);
        const next = r.bouts.find((b) => r.st[b.id].status === 'ready');
        if (!next) break;
        const st = r.st[next.id];
        const res = { aId: st.a, bId: st.b, win: rnd() < 0.5 ? 'a' : 'b', type: rnd() < 0.6 ? 'ippon' : 'waza', sec: 60 + Math.floor(rnd() * 180), a: { i: 1 }, b: { y: 1 }, gs: false, at: 1e12 + bouts * 60000, tatami: cat.tatami };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === next.id ? { ...m, res } : m)) }, settings);
        bouts++;
      }
      cats[e.id] = JE.categoryForSave(cat, settings);
    });
    await j.store.set('meta', 'settings', settings);
    await j.store.batch('Замер', [
      ...Object.values(athletes).map((a) => () => j.store.set('athletes', a.id, a)),
      ...Object.values(cats).map((c) => () => j.store.set('cats', c.id, c)),
    ]);
    return { athletes: n, cats: Object.keys(cats).length, bouts };
  }, total);
}

/** One print of the action: build time, load-and-fit time, bytes, pages of sheets. */
function printOnce(page, name, doc) {
  return page.evaluate(
    ([act, key]) =>
      new Promise((resolve, reject) => {
        document.querySelectorAll('iframe.doc-print-frame').forEach((f) => f.remove());
        let t0 = 0;
        let built = 0;
        const seen = new MutationObserver(() => {
          if (built || !document.querySelector('iframe.doc-print-frame')) return;
          built = performance.now();
          seen.disconnect();
        });
        seen.observe(document.body, { childList: true });
        const onMessage = (ev) => {
          if (ev.data?.zt !== 'doc' || ev.data.what !== 'fitted') return;
          window.removeEventListener('message', onMessage);
          const text = document.querySelector('iframe.doc-print-frame').srcdoc;
          resolve({ build: built - t0, fit: performance.now() - built, bytes: new TextEncoder().encode(text).length });
        };
        window.addEventListener('message', onMessage);
        setTimeout(() => reject(new Error('no fitted document within 240 s')), 240_000);
        const el = document.createElement('button');
        if (key) el.dataset.doc = key;
        t0 = performance.now();
        window.__judo.A[act](el.dataset, el, new Event('click'));
      }),
    [name, doc],
  );
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#otchet`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    const t = await seed(page, ATHLETES);
    await page.waitForFunction((c) => Object.keys(window.__judo.state.cats).length >= c, t.cats, { timeout: 180_000 });
    console.log(`tournament: ${t.athletes} athletes, ${t.cats} categories drawn, ${t.bouts} bouts fought`);
    const runs = [];
    for (let i = 0; i < ROUNDS; i++) runs.push(await printOnce(page, 'docPrintAll', null));
    console.log(`«Печать: полный отчёт» (${ROUNDS}×):`);
    console.log(`  build the whole set: median ${fmt(pct(runs.map((r) => r.build), 50))}, max ${fmt(Math.max(...runs.map((r) => r.build)))}`);
    console.log(`  load and fit it in the print frame: median ${fmt(pct(runs.map((r) => r.fit), 50))}`);
    console.log(`  document: ${(runs[0].bytes / 1024 / 1024).toFixed(2)} MiB`);
    for (const key of ['title', 'actHall', 'weigh', 'mandate', 'doctor', 'main', 'judges', 'results', 'team']) {
      const r = await printOnce(page, 'docPrint', key);
      console.log(`  ${key}: build ${fmt(r.build)}, load and fit ${fmt(r.fit)}, ${(r.bytes / 1024).toFixed(0)} KiB`);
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
