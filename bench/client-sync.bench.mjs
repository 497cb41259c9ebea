#!/usr/bin/env node
// Browser application figures: size of the page, time to its first render on loopback, and the
// delay from a write on one page to the render on another, through the real hall server.
//
//   node bench/client-sync.bench.mjs   (HALL_SERVER, PAGE, WRITES and LOADS may be set)
// `make bench` runs it through bench/run; a missing page is built first.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchChromium } from '../tests/e2e/chromium.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const PAGE = process.env.PAGE || path.join(root, 'build/client/index.html');
const SERVER =
  process.env.HALL_SERVER ||
  [path.join(root, 'build/native/hall-server/server-zala'), path.join(root, 'build/asan/hall-server/server-zala')].find((p) =>
    fs.existsSync(p),
  );
const WRITES = Number(process.env.WRITES || 100);
const LOADS = Number(process.env.LOADS || 20);

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startServer() {
  if (!SERVER || !fs.existsSync(SERVER)) throw new Error('no hall server binary: run make native (or set HALL_SERVER)');
  if (!fs.existsSync(PAGE) && !process.env.PAGE) {
    const r = spawnSync(process.execPath, [path.join(root, 'client/build.mjs')], { stdio: 'inherit' });
    if (r.status !== 0) throw new Error('the page did not build');
  }
  if (!fs.existsSync(PAGE)) throw new Error(`no page at ${PAGE}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-bench-'));
  fs.copyFileSync(SERVER, path.join(dir, 'server-zala'));
  fs.chmodSync(path.join(dir, 'server-zala'), 0o755);
  fs.copyFileSync(PAGE, path.join(dir, 'index.html'));
  const port = await freePort();
  const proc = spawn(path.join(dir, 'server-zala'), [String(port)], {
    cwd: dir,
    env: { ...process.env, ZT_NO_BROWSER: '1', ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${url}/api/ping`)).ok) break;
    } catch {
      /* not up yet */
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return {
    url,
    async stop() {
      await fetch(`${url}/api/stop`).catch(() => {});
      await new Promise((r) => (proc.exitCode !== null ? r() : proc.once('exit', r)));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};
const fmt = (ms) => `${ms.toFixed(1)} ms`;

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
