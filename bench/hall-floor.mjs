#!/usr/bin/env node
// The hall server beside a minimal epoll long-poll server (bench/minimal_poll.cpp) on the same
// machine and in the same run: what the server costs above the floor of the machine.
// "sent" is from the write request sent to the device having the change; writes are 2 KB at
// 20 per second from one writer that waits for each acknowledgement.
// Usage: node bench/hall-floor.mjs <server-zala> <bench_minimal_poll>
//   SECONDS (of writes per case, default 10), CASES (e.g. "fan500,full") may be set.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const clock = () => performance.timeOrigin + performance.now();

// Worker: plays `count` devices, each holding one long poll at a time on its own connection.
if (!isMainThread) {
  const { port, count } = workerData;
  let stopping = false;
  const latencies = [];
  let waiting = 0;
  parentPort.on('message', (m) => {
    if (m === 'stop') stopping = true;
    if (m === 'report') parentPort.postMessage({ latencies: latencies.splice(0), waiting });
  });
  const device = () => {
    const sock = net.connect(port, '127.0.0.1');
    sock.setNoDelay(true);
    let since = -1;
    let buf = Buffer.alloc(0);
    let asking = false;
    const ask = () => {
      if (stopping) return sock.destroy();
      waiting++;
      asking = true;
      sock.write(`GET /api/changes?since=${since} HTTP/1.1\r\nHost: b\r\n\r\n`);
    };
    sock.on('data', (chunk) => {
      const now = clock();
      buf = buf.length ? Buffer.concat([buf, chunk]) : chunk;
      for (;;) {
        const end = buf.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buf.subarray(0, end).toString('latin1');
        const length = Number(/content-length: *(\d+)/i.exec(head)[1]);
        if (buf.length < end + 4 + length) return;
        const body = buf.subarray(end + 4, end + 4 + length);
        buf = buf.subarray(end + 4 + length);
        if (asking) waiting--;
        asking = false;
        // Only the revision and the writer's clock are read: the device's own parsing is not the server's cost.
        const text = body.toString('latin1');
        since = Number(/"rev": *(\d+)/.exec(text)[1]);
        const sent = /"sent": *([\d.]+)/.exec(text);
        if (sent && text.includes('"ch"')) latencies.push(now - Number(sent[1]));
        ask();
      }
    });
    sock.on('error', () => {});
    sock.on('connect', ask);
  };
  let i = 0;
  // Connections opened in small steps, so the listen queue never overflows.
  const open = () => {
    for (let k = 0; k < 200 && i < count; k++, i++) device();
    if (i < count) setTimeout(open, 20);
  };
  open();
} else {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

function request(port, method, p, data, agent) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port, method, path: p, agent, headers: data ? { 'Content-Length': data.length } : {} },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve(Buffer.concat(chunks)));
        res.on('error', reject);
      },
    );
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

// One of the two servers in a folder of its own, with an optional store file.
async function start(kind, bins, root, name, storeText) {
  const dir = path.join(root, `${kind}-${name}`);
  fs.mkdirSync(dir, { recursive: true });
  // Below the ephemeral range (from 32768): the devices' own ends of 10,000 connections never hold it.
  const port = 20000 + Math.floor(Math.random() * 12000);
  let proc;
  if (kind === 'project') {
    const target = path.join(dir, 'server-zala');
    fs.copyFileSync(bins.project, target);
    fs.chmodSync(target, 0o755);
    fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
    if (storeText) fs.writeFileSync(path.join(dir, 'turnir-data.json'), storeText);
    proc = spawn(target, [String(port)], { cwd: dir, env: { ...process.env, ZT_NO_BROWSER: '1' }, stdio: 'ignore' });
  } else {
    const args = [String(port)];
    if (storeText) {
      fs.writeFileSync(path.join(dir, 'store.json'), storeText);
      args.push(path.join(dir, 'store.json'));
    }
    proc = spawn(bins.minimal, args, { stdio: 'ignore' });
  }
  for (let i = 0; i < 400; i++) {
    try {
      await request(port, 'GET', '/api/ping');
      return { port, proc, stop: () => proc.kill('SIGKILL') };
    } catch {
      await sleep(50);
    }
  }
  throw new Error(`${kind} server did not start`);
}

const statusOf = (pid, field) => Number(new RegExp(`${field}:\\s+(\\d+)`).exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const cpuMs = (pid) => {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return ((Number(f[11]) + Number(f[12])) * 1000) / 100; // utime + stime, in clock ticks of 10 ms
};
const pct = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] : NaN);
const sorted = (a) => [...a].sort((x, y) => x - y);

const pad = 'x'.repeat(2000);

async function fanOut(srv, devices, seconds) {
  const workerCount = Math.min(16, Math.max(4, Math.ceil(devices / 250)));
  const per = Math.ceil(devices / workerCount);
  const workers = [];
  for (let left = devices; left > 0; left -= per)
    workers.push(new Worker(new URL(import.meta.url), { workerData: { port: srv.port, count: Math.min(per, left) } }));
  const collect = () =>
    Promise.all(workers.map((w) => new Promise((resolve) => (w.once('message', resolve), w.postMessage('report')))));
  for (let i = 0; i < 600; i++) {
    await sleep(100);
    if ((await collect()).reduce((s, r) => s + r.waiting, 0) >= devices) break;
  }
  await sleep(300);
  await collect(); // drops what the full-state loads measured
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const trips = [];
  const planned = seconds * 20;
  const cpu0 = cpuMs(srv.proc.pid);
  const t0 = performance.now();
  let done = 0;
  while (performance.now() - t0 < seconds * 1000) {
    await sleep(Math.max(0, t0 + done * 50 - performance.now()));
    const body = Buffer.from(JSON.stringify({ col: 'tatami', id: 't1', val: { seq: done, pad, sent: clock() } }));
    const t = performance.now();
    await request(srv.port, 'POST', '/api/set', body, agent);
    trips.push(performance.now() - t);
    done++;
  }
  const elapsed = (performance.now() - t0) / 1000;
  await sleep(500);
  const cpu = cpuMs(srv.proc.pid) - cpu0;
  const lat = sorted((await collect()).flatMap((r) => r.latencies));
  for (const w of workers) w.postMessage('stop');
  await request(srv.port, 'POST', '/api/set', Buffer.from(JSON.stringify({ col: 'tatami', id: 't1', val: { seq: -1 } })), agent);
  await Promise.all(workers.map((w) => w.terminate()));
  agent.destroy();
  const t = sorted(trips);
  return {
    p50: pct(lat, 50),
    p99: pct(lat, 99),
    cpuUs: lat.length ? (cpu * 1000) / lat.length : NaN,
    rate: done / elapsed,
    planned,
    deliveries: lat.length,
    tripP50: pct(t, 50),
    tripP99: pct(t, 99),
  };
}

async function lonelyWrite(srv) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const body = Buffer.from(JSON.stringify({ col: 'tatami', id: 't1', val: { pad } }));
  const trips = [];
  for (let i = 0; i < 300; i++) {
    const t = performance.now();
    await request(srv.port, 'POST', '/api/set', body, agent);
    if (i >= 50) trips.push(performance.now() - t);
  }
  agent.destroy();
  return pct(sorted(trips), 50);
}

function bigStore() {
  // About 20 MB: 3000 athletes, 600 categories with their bouts, 54 history entries.
  const athletes = {};
  for (let i = 0; i < 3000; i++)
    athletes[`a${i}`] = { name: `Спортсмен номер ${i}`, club: 'Спортивная школа олимпийского резерва', year: 2010 + (i % 8), kg: 40 + (i % 50), status: 'ok', cat: 'М-42' };
  const cats = {};
  for (let c = 0; c < 600; c++)
    cats[`c${c}`] = {
      name: `Юноши 2012-2013, ${c} кг`,
      draw: Array.from({ length: 32 }, (_, i) => `a${i}`),
      bouts: Array.from({ length: 64 }, (_, b) => ({ a: { pos: b }, b: { pos: b + 1 }, res: { w: 'a', how: 'ippon', at: 1797000000000 + b } })),
    };
  const someCats = Object.fromEntries(Object.entries(cats).slice(0, 50));
  const archive = {};
  for (let e = 0; e < 54; e++) archive[`h${e}`] = { id: `h${e}`, name: `Турнир ${e}`, date: '2026-01-01', data: { settings: { name: `Турнир ${e}` }, athletes: {}, cats: someCats } };
  return { meta: { settings: { name: 'Большой турнир' } }, athletes, cats, tatami: {}, devices: {}, grants: {}, archive };
}

async function fullState(srv) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const times = [];
  let size = 0;
  for (let i = 0; i < 15; i++) {
    // A write before each read: every read is of a new revision.
    await request(srv.port, 'POST', '/api/set', Buffer.from(JSON.stringify({ col: 'tatami', id: 't1', val: { i } })), agent);
    const t = performance.now();
    size = (await request(srv.port, 'GET', '/api/changes?since=-1', undefined, agent)).length;
    times.push(performance.now() - t);
  }
  agent.destroy();
  // Ten devices load it at once.
  let peak = 0;
  const sampler = setInterval(() => (peak = Math.max(peak, statusOf(srv.proc.pid, 'VmRSS'))), 2);
  await Promise.all(Array.from({ length: 10 }, () => request(srv.port, 'GET', '/api/changes?since=-1')));
  clearInterval(sampler);
  peak = Math.max(peak, statusOf(srv.proc.pid, 'VmRSS'));
  return { mb: size / 1e6, median: pct(sorted(times), 50), rssMb: peak / 1024 };
}

const f1 = (x) => (Number.isFinite(x) ? x.toFixed(1) : '–');
const f2 = (x) => (Number.isFinite(x) ? x.toFixed(2) : '–');

async function main() {
  const bins = { project: path.resolve(process.argv[2]), minimal: path.resolve(process.argv[3]) };
  const seconds = Number(process.env.SECONDS ?? 10);
  const cases = (process.env.CASES ?? 'fan50,fan500,fan2000,fan5000,fan10000,lonely,full').split(',');
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zal-floor-'));
  console.log(`hall server beside a minimal epoll server (${os.cpus().length} cores, load ${os.loadavg()[0].toFixed(1)}, ${seconds} s of writes a case)`);
  const rows = [];
  const row = (what, p, m, ratio = true, digits = f1) => {
    const r = ratio && Number.isFinite(p) && Number.isFinite(m) && m > 0 ? `${(p / m).toFixed(1)}×` : '';
    rows.push([what, p, m, r, digits]);
    console.log(`  ${what.padEnd(52)} ${typeof p === 'string' ? p.padStart(22) : digits(p).padStart(22)} ${typeof m === 'string' ? m.padStart(22) : digits(m).padStart(22)} ${r.padStart(6)}`);
  };
  console.log(`  ${''.padEnd(52)} ${'project'.padStart(22)} ${'minimal'.padStart(22)} ${'ratio'.padStart(6)}`);
  const both = async (name, fn, storeText) => {
    const out = {};
    for (const kind of ['minimal', 'project']) {
      const srv = await start(kind, bins, root, name, storeText);
      try {
        out[kind] = await fn(srv);
      } finally {
        srv.stop();
      }
    }
    return out;
  };
  for (const devices of [50, 500, 2000, 5000, 10000]) {
    if (!cases.includes(`fan${devices}`)) continue;
    const r = await both(`fan${devices}`, (srv) => fanOut(srv, devices, seconds));
    const { project: p, minimal: m } = r;
    if (devices === 500 || devices === 2000) {
      row(`${devices} devices, sent p50 / p99 (ms)`, `${f1(p.p50)} / ${f1(p.p99)}`, `${f1(m.p50)} / ${f1(m.p99)}`, false);
      row(`${devices} devices, sent p99 (ms)`, p.p99, m.p99);
      row(`${devices} devices, CPU per delivery (µs)`, p.cpuUs, m.cpuUs);
    }
    if (devices >= 5000) {
      row(`${devices} devices, writes/s held (of 20)`, p.rate, m.rate, false);
      row(`${devices} devices, sent p99 (ms)`, p.p99, m.p99);
    }
    row(`writer's round trip p50 at ${devices} devices (ms)`, p.tripP50, m.tripP50, true, f2);
  }
  if (cases.includes('lonely')) {
    const r = await both('lonely', lonelyWrite);
    row('one write with no device waiting, p50 (ms)', r.project, r.minimal, true, f2);
  }
  if (cases.includes('full')) {
    const text = JSON.stringify(bigStore());
    const r = await both('full', fullState, text);
    row(`full state of ${f1(r.project.mb)} MB, median (ms)`, r.project.median, r.minimal.median);
    row('RSS, 10 concurrent full-state readers (MB)', r.project.rssMb, r.minimal.rssMb);
  }
  fs.rmSync(root, { recursive: true, force: true });
}
