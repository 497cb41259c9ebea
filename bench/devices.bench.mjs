#!/usr/bin/env node
// How fast «Подключение устройств» answers on the main computer with 5,000 device records (a
// data file from before the hall kept their number down, or a hall full of reloading
// televisions): opening the screen, giving a device a screen, and a heartbeat of one device
// arriving (which redraws the table). Each figure runs from the user's event to the first frame drawn
// after it, measured in the page.
//
// Then TRACED rounds under a Chromium trace split into script, style, layout and paint, and with
// PROFILE=1 the script functions that took most of one more round (bench/page-trace.mjs).
//
//   node bench/devices.bench.mjs   (HALL_SERVER, PAGE, DEVICES, ROUNDS, TRACED and PROFILE may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { profiled, traced } from './page-trace.mjs';

const DEVICES = Number(process.env.DEVICES || 5000);
const ROUNDS = Number(process.env.ROUNDS || 20);
const TRACED = Number(process.env.TRACED ?? 3);
const PROFILE = !!process.env.PROFILE;

/** A tournament whose devices table holds `n` devices, every tenth with a screen granted. */
function tournament(n) {
  const year = new Date().getFullYear();
  const devices = {};
  const grants = {};
  const wants = ['tablo-1', 'tatami-2', 'info', 'vesy', ''];
  for (let i = 0; i < n; i++) {
    const id = `d${i.toString(16).padStart(24, '0')}`;
    devices[id] = { label: i % 3 ? 'Телевизор, Chrome' : 'Планшет, Safari', beat: 1 + (i % 7), want: wants[i % wants.length], route: 'tablo-1', w: '1920×1080' };
    if (i % 10 === 0) grants[id] = { role: i % 20 ? 'tablo-1' : 'tatami-1', at: 1 };
  }
  const settings = { name: 'Замер', date: `${year}-06-01`, sport: 'judo', adminPin: 'x' };
  return JSON.stringify({ meta: { settings }, athletes: {}, cats: {}, tatami: {}, devices, grants, archive: {} });
}

async function measure(label, rounds, once) {
  const xs = [];
  for (let i = 0; i < rounds; i++) xs.push(await once(i));
  console.log(`${label} (${rounds}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`);
  const ts = [];
  for (let i = 0; i < TRACED; i++) ts.push(await traced(cdp, () => once(rounds + i)));
  if (TRACED) {
    const med = (k) => pct(ts.map((t) => t[k]), 50).toFixed(1);
    console.log(
      `  in the page, thread ms (median of ${TRACED}): script ${med('script')} + style ${med('style')} + layout ${med('layout')} + paint ${med('paint')} + other ${med('other')} = ${med('total')}`,
    );
  }
  if (PROFILE) {
    const p = await profiled(cdp, () => once(rounds + TRACED));
    console.log(`  script by own time, one round: ${p.rows.map(([n, t]) => `${n} ${t.toFixed(1)}`).join('; ')}`);
  }
}

let cdp = null;

async function main() {
  const server = await startServer({ data: tournament(DEVICES) });
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    cdp = await chrome.context.newCDPSession(page);
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction((n) => Object.keys(window.__judo?.state?.devices ?? {}).length >= n && !!document.querySelector('#top .nav'), DEVICES, {
      timeout: 60_000,
    });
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
    console.log(`${DEVICES} device records, viewport 1366×768`);
    await measure('open «Подключение устройств»', ROUNDS, async () => {
      // From a small screen of its own (the judges' panel, once a placeholder, is a screen now).
      await page.evaluate(() => {
        location.hash = '#turnir';
      });
      await page.waitForSelector('.turnir-tiles', { timeout: 60_000 });
      return page.evaluate(() => window.__timed(() => document.querySelector('#top .nav[data-r="svyaz"]').click()));
    });
    const roles = ['tablo-2', 'info', ''];
    await measure('give a device a screen', ROUNDS, (i) =>
      page.evaluate((role) => {
        const sel = document.querySelector('#view select[data-chg="devRole"]');
        sel.focus();
        return window.__timed(() => {
          sel.value = role;
          sel.dispatchEvent(new Event('change', { bubbles: true }));
        });
      }, roles[i % roles.length]),
    );
    // 5,000 devices beat every 20 s: 250 records change each second, each one redraws the table.
    await measure('a heartbeat of one device arrives', ROUNDS, (i) =>
      page.evaluate((k) => {
        const j = window.__judo;
        const id = Object.keys(j.state.devices)[k * 37];
        const d = j.state.devices[id];
        return window.__timed(() => j.store.set('devices', id, { ...d, beat: d.beat + 100 }));
      }, i),
    );
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
