#!/usr/bin/env node
// How fast the big screens answer, in Chromium against the real hall server, with a tournament
// of 4,000 athletes: opening «Участники», ticking one box, adding one athlete, changing the sort,
// and a weight + Enter on «Взвешивание». Each figure runs from the user's event to the first
// frame drawn after it (the render, style, layout and paint of that frame), measured in the page.
//
//   node bench/screens.bench.mjs   (HALL_SERVER, PAGE, ATHLETES and ROUNDS may be set)
// `make bench` runs it through bench/run; a missing page is built first.
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 20);

/** Fills the tournament: this year's judo settings and `n` athletes spread over groups and clubs. */
async function seed(page, n) {
  await page.evaluate(async (count) => {
    const j = window.__judo;
    const JE = window.JE;
    const year = new Date().getFullYear();
    const s = { ...JE.DEFAULT_SETTINGS(year, 'judo'), ...(j.state.settings ?? {}), name: 'Замер', date: `${year}-06-01` };
    await j.store.set('meta', 'settings', s);
    let x = 12345;
    const rnd = (k) => {
      x = (x * 1103515245 + 12345) % 2147483648;
      return x % k;
    };
    const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов', 'Егоров', 'Павлов', 'Козлов', 'Степанов'];
    const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём', 'Никита', 'Егор'];
    const weights = ['30', '34', '38', '42', '46', '50', '55', '60', '66', '73', '81', '90', '90+'];
    const docs = [];
    for (let i = 0; i < count; i++) {
      const by = year - 8 - rnd(12);
      const a = {
        id: `b${String(i).padStart(5, '0')}`,
        name: `${sur[rnd(sur.length)]} ${given[rnd(given.length)]} ${given[rnd(given.length)]}ович`,
        dob: `${by}-0${1 + rnd(9)}-1${rnd(9)}`,
        by,
        g: 'm',
        decl: weights[rnd(weights.length)],
        club: `СШ №${1 + rnd(60)}`,
        region: 'Тульская область',
        coach: `Тренер ${rnd(80)}`,
        rank: '1 юн.',
        ias: String(100000 + i),
        level: '',
        age: null,
        kg: null,
        cat: null,
        status: 'reg',
      };
      a.age = JE.ageGroupFor(JE.DEFAULT_SETTINGS(year, 'judo'), by, year);
      docs.push(a);
    }
    await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
  }, n);
  // Every athlete is on the server before the figures are taken.
  await page.waitForFunction((c) => Object.keys(window.__judo.state.athletes).length >= c, n, { timeout: 120_000 });
}

/** Installs `window.__timed(fn)`: runs fn, then waits for the first frame drawn after it. */
async function installTimer(page) {
  await page.evaluate(() => {
    const turn = () => new Promise((r) => setTimeout(r, 0));
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    window.__timed = async (fn) => {
      const t0 = performance.now();
      fn();
      // The renders the store's change schedules for the next turn, then one frame drawn.
      await turn();
      await turn();
      await frame();
      await turn();
      return performance.now() - t0;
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

async function measure(label, rounds, once) {
  const xs = [];
  for (let i = 0; i < rounds; i++) xs.push(await once(i));
  console.log(`${label} (${rounds}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`);
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#sudi`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    await seed(page, ATHLETES);
    await installTimer(page);
    console.log(`tournament of ${ATHLETES} athletes, viewport 1366×768`);

    await measure('open «Участники»', ROUNDS, async () => {
      await go(page, '#sudi', '[data-placeholder]');
      return page.evaluate(() => window.__timed(() => document.querySelector('#top .nav[data-r="uchastniki"]').click()));
    });

    // A press focuses what it presses: the box, the sort list.
    await measure('tick a box', ROUNDS, (i) =>
      page.evaluate((k) => {
        const box = document.querySelectorAll('#view input[data-chg="selAth"]')[k];
        box.focus();
        return window.__timed(() => box.click());
      }, i),
    );

    // The secretary types the name and presses Enter in it.
    await measure('add an athlete', ROUNDS, (i) =>
      page.evaluate((k) => {
        const form = document.getElementById('athForm');
        form.querySelector('[name="dob"]').value = '2012-05-05';
        const name = form.querySelector('[name="name"]');
        name.focus();
        name.value = `Добавленный Спортсмен ${k}`;
        return window.__timed(() => name.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })));
      }, i),
    );

    const sorts = ['club', 'name', 'cat', ''];
    await measure('change the sort', ROUNDS, (i) =>
      page.evaluate(
        (v) => {
          const sel = document.querySelector('#view select[data-chg="fSortA"]');
          sel.focus();
          return window.__timed(() => {
            sel.value = v;
            sel.dispatchEvent(new Event('change', { bubbles: true }));
          });
        },
        sorts[i % sorts.length],
      ),
    );

    await go(page, '#vzveshivanie', 'input[data-kg]');
    await measure('weight + Enter on «Взвешивание»', ROUNDS, async (i) => {
      await page.evaluate((k) => {
        // Fields near the top of the list; each round weighs the next athlete.
        const f = document.querySelectorAll('#view input[data-kg]')[k];
        f.focus();
        f.value = `${40 + k},5`;
      }, i);
      return page.evaluate(() =>
        window.__timed(() =>
          document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true })),
        ),
      );
    });
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
