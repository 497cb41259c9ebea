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
import { seedAthletes } from './seed-athletes.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 20);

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
    await seedAthletes(page, ATHLETES);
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
