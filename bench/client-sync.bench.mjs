#!/usr/bin/env node
// Browser application figures: size of the page, time to its first render on loopback, and the
// delay from a write on one page to the render on another, through the real hall server.
//
//   node bench/client-sync.bench.mjs   (HALL_SERVER, PAGE, WRITES and LOADS may be set)
// `make bench` runs it through bench/run; a missing page is built first.
import fs from 'node:fs';
import zlib from 'node:zlib';
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { PAGE, fmt, pct, startServer } from './page-server.mjs';

const WRITES = Number(process.env.WRITES || 100);
const LOADS = Number(process.env.LOADS || 20);

async function openApp(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('zt-first-render').length > 0);
  return page;
}

async function main() {
  const server = await startServer();
  const html = fs.readFileSync(PAGE);
  const gz = zlib.gzipSync(html, { level: 9 }).length;
  console.log(`index.html: ${(html.length / 1024).toFixed(1)} KiB raw, ${(gz / 1024).toFixed(1)} KiB gzip`);

  const chrome = await launchChromium();
  try {
    const loads = [];
    for (let i = 0; i < LOADS; i++) {
      const p = await openApp(chrome.context, `${server.url}/#about`);
      loads.push(await p.evaluate(() => performance.getEntriesByName('zt-first-render')[0].startTime));
      await p.close();
    }
    console.log(`navigation to first render (loopback, ${LOADS} loads): median ${fmt(pct(loads, 50))}, p95 ${fmt(pct(loads, 95))}`);

    const writer = await openApp(chrome.context, `${server.url}/#turnir`);
    const reader = await openApp(chrome.context, `${server.url}/#about`);
    await reader.evaluate(() => {
      window.__seen = {};
      new MutationObserver(() => {
        const t = document.querySelector('#top .tname')?.textContent;
        if (t && !(t in window.__seen)) window.__seen[t] = Date.now();
      }).observe(document.getElementById('top'), { childList: true, subtree: true, characterData: true });
    });
    const delays = [];
    for (let i = 0; i < WRITES; i++) {
      const name = `Замер ${i}`;
      const t0 = await writer.evaluate(async (n) => {
        const j = window.__judo;
        const t = Date.now();
        await j.store.set('meta', 'settings', { ...(j.state.settings ?? {}), name: n });
        return t;
      }, name);
      await reader.waitForFunction((n) => n in window.__seen, name, { timeout: 10_000 });
      const t1 = await reader.evaluate((n) => window.__seen[n], name);
      delays.push(t1 - t0);
    }
    console.log(`write on one page to render on another (${WRITES} writes): median ${fmt(pct(delays, 50))}, p95 ${fmt(pct(delays, 95))}`);
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
