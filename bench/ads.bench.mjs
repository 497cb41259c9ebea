#!/usr/bin/env node
// What the advertising's check costs a display, in Chromium against the real hall server with a
// tournament of 4,000 athletes on 8 mats and three items in the list: one check (every 500 ms and
// after every render) on a free mat's scoreboard with the layer shown (the bar reads the mat's
// queue), on a scoreboard whose bout is on, and on the information board; and the 150 ms guard.
// Mean of 1,000 checks each, in ms; and a click on the screen «Реклама» to its next frame.
//
//   node bench/ads.bench.mjs   (HALL_SERVER, PAGE may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { startServer } from './page-server.mjs';

const ATHLETES = 4000;

async function seed(page, n) {
  return page.evaluate(async (count) => {
    const j = window.__judo;
    const E = window.JE;
    const year = new Date().getFullYear();
    const base = E.DEFAULT_SETTINGS(year, 'judo');
    const items = ['a.jpg', 'b.webm', 'c.jpg'].map((name, i) => ({ id: `mbench${i}`, name, type: name.endsWith('webm') ? 'video' : 'image', ext: name.slice(name.indexOf('.')), size: 1000 }));
    const settings = { ...(j.state.settings ?? {}), ...base, name: 'Замер рекламы', date: `${year}-05-16`, tatami: 8, tatamiSet: true, minRest: 0, ads: { items } };
    await j.store.set('meta', 'settings', settings);
    const eff = E.effectiveSettingsOf(settings, null);
    const groups = eff.ages.filter((g) => g.m?.length > 4);
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов'];
    let x = 12345;
    const rnd = (k) => ((x = (x * 9301 + 49297) % 233280), Math.floor((x / 233280) * k));
    const athletes = {};
    for (let i = 0; i < count; i++) {
      const g = groups[rnd(groups.length)];
      const w = g.m[rnd(g.m.length)];
      const id = `b${String(i).padStart(5, '0')}`;
      athletes[id] = { id, name: `${sur[rnd(sur.length)]} Иван Сергеевич`, dob: '', by: year - 14, g: 'm', decl: w, club: `СШ №${1 + rnd(40)}`, region: '', coach: '', rank: '', ias: '', level: '', age: g.id, kg: 50, cat: w, status: 'ok' };
    }
    await j.store.batch('Участники', Object.values(athletes).map((a) => () => j.store.set('athletes', a.id, a)));
    const list = E.categoryList(athletes, {}, eff);
    let s = 7;
    const random = () => ((s = (s * 9301 + 49297) % 233280) / 233280);
    const docs = list.filter((c) => c.roster.length > 1).map((c, i) => ({ ...E.drawOne(list, c.id, athletes, eff, random, Date.now()), tatami: (i % 8) + 1, order: i }));
    await j.store.batch('Жеребьёвка', docs.map((d) => () => j.store.set('cats', d.id, d)));
    return docs.length;
  }, n);
}

async function open(context, url, cats) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction((n) => !!window.__judo?.store && Object.keys(window.__judo.state.cats).length >= n, cats, { timeout: 120_000 });
  return page;
}

/** Mean of `n` calls of the bridge member `fn` (the page's timer is coarse: timed in batches of 50), and the slowest batch's mean, ms. */
function time(page, fn, n = 1000) {
  return page.evaluate(
    ({ fn, n }) => {
      const f = window.__judo.ads[fn];
      const batches = [];
      for (let i = 0; i < n; i += 50) {
        const a = performance.now();
        for (let k = 0; k < 50; k++) f();
        batches.push((performance.now() - a) / 50);
      }
      return { mean: batches.reduce((x, y) => x + y, 0) / batches.length, max: Math.max(...batches), shown: window.__judo.ads.state().visible };
    },
    { fn, n },
  );
}

const line = (what, r) => console.log(`  ${what}: mean ${r.mean.toFixed(4)} ms, slowest batch ${r.max.toFixed(4)} ms (layer ${r.shown ? 'shown' : 'hidden'})`);

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1920, height: 1080 } });
  try {
    const desk = await open(chrome.context, `${server.url}/#turnir`, 0);
    const cats = await seed(desk, ATHLETES);
    console.log(`tournament of ${ATHLETES} athletes, ${cats} drawn categories on 8 mats, 3 items`);
    // The screen «Реклама»: a click on "↓" until the next frame shows the new order.
    await desk.evaluate(() => (location.hash = '#reklama'));
    await desk.waitForSelector('.ad-row');
    const clicks = [];
    for (let k = 0; k < 20; k++) {
      clicks.push(
        await desk.evaluate(
          () =>
            new Promise((resolve) => {
              const first = document.querySelector('.ad-row').dataset.key;
              const t0 = performance.now();
              document.querySelector('.ad-row [data-act="adMove"][data-d="1"]').click();
              const wait = () => (document.querySelector('.ad-row').dataset.key !== first ? requestAnimationFrame(() => resolve(performance.now() - t0)) : setTimeout(wait, 0));
              wait();
            }),
        ),
      );
    }
    clicks.sort((a, b) => a - b);
    console.log(`  «Реклама», "↓" to the next frame: median ${clicks[10].toFixed(1)} ms, max ${clicks[19].toFixed(1)} ms (20 clicks)`);
    const tablo = await open(chrome.context, `${server.url}/#tablo-1`, cats);
    await tablo.waitForFunction(() => window.__judo.ads.state().visible, null, { timeout: 30_000 });
    line('free mat scoreboard, one check', await time(tablo, 'evaluate'));
    line('free mat scoreboard, 150 ms guard', await time(tablo, 'guard'));
    await desk.evaluate(async () => {
      const j = window.__judo;
      const E = window.JE;
      const eff = E.effectiveSettingsOf(j.state.settings, null);
      const list = E.categoryList(j.state.athletes, j.state.cats, eff);
      for (let m = 1; m <= 8; m++) {
        const own = j.boards.offset();
        const it = E.matQueue(list, eff, j.state.tatami, m, E.hallClock(Date.now(), own))[0];
        const snap = (id) => ({ id, name: j.state.athletes[id].name, club: '' });
        const age = eff.ages.find((g) => g.id === it.cat.age);
        const b = E.startBout({ ...E.newBoard(it.cat, it.bout, snap(it.st.a), snap(it.st.b), age, m, 'judo'), readyAt: E.hallClock(Date.now(), own) }, Date.now());
        await j.store.set('tatami', `t${m}`, E.prepareWrite(null, b, { now: Date.now(), local: Date.now(), own }));
      }
    });
    await tablo.waitForFunction(() => !window.__judo.ads.state().visible, null, { timeout: 30_000 });
    line('scoreboard with its bout on, one check', await time(tablo, 'evaluate'));
    const info = await open(chrome.context, `${server.url}/#info`, cats);
    line('information board, one check', await time(info, 'evaluate'));
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
