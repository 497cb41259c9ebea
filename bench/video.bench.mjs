#!/usr/bin/env node
// Bout video on a mat panel: the CPU the panel's browser spends with the camera off, with the
// camera on and waiting for "Hajime", and while recording (compositing 25 frames a second and
// encoding at 2.5 Mbit/s), from the processes' own CPU time in /proc; and the bytes per minute of
// a recorded file. Chromium's fake camera (1280×720) stands in for the real one; software
// rendering only, as on this machine.
//
//   node bench/video.bench.mjs   (HALL_SERVER, PAGE and SECONDS may be set)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, LAUNCH_ARGS } from '../tests/e2e/chromium.mjs';
import { startServer } from './page-server.mjs';

const fmt = (x) => x.toFixed(2);

const SECONDS = Number(process.env.SECONDS || 20);
const TICK = 100; // clock ticks per second of /proc on Linux

/** CPU seconds of a process and its descendants. */
function cpuOf(rootPid) {
  const kids = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      kids.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / TICK, cmd: fs.readFileSync(`/proc/${d}/cmdline`, 'utf8') });
    } catch {
      /* gone meanwhile */
    }
  }
  const byType = { renderer: 0, gpu: 0, other: 0 };
  const walk = (pid) => {
    const p = kids.get(pid);
    if (p) {
      const t = /--type=renderer/.test(p.cmd) ? 'renderer' : /--type=gpu-process/.test(p.cmd) ? 'gpu' : 'other';
      byType[t] += p.cpu;
    }
    for (const [k, v] of kids) if (v.ppid === pid) walk(k);
  };
  walk(rootPid);
  return byType;
}

/** The browser process started with this profile. */
function browserPid(profile) {
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = fs.readFileSync(`/proc/${d}/cmdline`, 'utf8').split('\0');
      if (cmd.includes(`--user-data-dir=${profile}`) && !cmd.some((a) => a.startsWith('--type='))) return Number(d);
    } catch {
      /* gone meanwhile */
    }
  }
  throw new Error('no browser process');
}

async function share(pid, ms) {
  const a = cpuOf(pid);
  const t = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const b = cpuOf(pid);
  const wall = (Date.now() - t) / 1000;
  return Object.fromEntries(Object.keys(a).map((k) => [k, ((b[k] - a[k]) / wall) * 100]));
}

const line = (label, s) =>
  console.log(`  ${label}: renderer ${s.renderer.toFixed(0)} %, GPU process ${s.gpu.toFixed(0)} %, browser ${s.other.toFixed(0)} % of one core`);

const server = await startServer();
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-video-bench-'));
const context = await chromium.launchPersistentContext(dir, {
  executablePath: CHROMIUM,
  headless: true,
  args: [...LAUNCH_ARGS, '--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  viewport: { width: 1366, height: 768 },
  locale: 'ru-RU',
  acceptDownloads: true,
});
try {
  // Automatic start off at first, to measure the panel without a camera.
  await context.addInitScript(() => {
    if (!sessionStorage.getItem('bench')) {
      localStorage.setItem('judo-vid-autocam', '0');
      sessionStorage.setItem('bench', '1');
    }
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(`${server.url}/#tatami-1`);
  await page.waitForFunction(() => !!window.__judo?.store && !!document.getElementById('pnlVideo'), undefined, { timeout: 60_000 });
  const rootPid = browserPid(dir);
  const ms = SECONDS * 1000;
  console.log(`video bench: fake camera 1280×720, ${SECONDS} s per reading, load average ${os.loadavg()[0].toFixed(1)}`);
  line('panel, camera off', await share(rootPid, ms / 2));
  await page.click('[data-act="vidOn"]');
  await page.waitForFunction(() => !!window.__judo.video.rec.on);
  await page.waitForTimeout(1000);
  line('camera on, waiting for Hajime', await share(rootPid, ms / 2));
  await page.click('#vidBox [data-act="vidRecToggle"]');
  line('recording (compositing + encoding)', await share(rootPid, ms));
  await page.click('#vidBox [data-act="vidRecToggle"]');
  const download = await page.waitForEvent('download', { timeout: 30_000 }).catch(() => null);
  await page.waitForFunction(() => window.__judo.video.list().length > 0);
  const r = await page.evaluate(() => window.__judo.video.list()[0]);
  const secs = (r.end - r.start) / 1000;
  console.log(`  recorded file: ${fmt(r.size / 1024 / 1024)} MB in ${secs.toFixed(1)} s = ${fmt((r.size / secs) * 60 / 1024 / 1024)} MB per minute (${fmt((r.size * 8) / secs / 1e6)} Mbit/s), ${r.mime}`);
  void download;
} finally {
  await context.close().catch(() => {});
  fs.rmSync(dir, { recursive: true, force: true });
  await server.stop();
}
