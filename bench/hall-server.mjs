#!/usr/bin/env node
// Load figures of the hall server binary: long-poll fan-out, write throughput, memory with
// many waiting devices, and the full-state answer of a large store.
// Usage: node bench/hall-server.mjs <path of server-zala>
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function httpJson(port, method, p, body, agent) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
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

// Worker: plays `count` devices, each holding one long poll at a time on its own connection.
if (!isMainThread) {
  const { port, count } = workerData;
  let stopping = false;
  const latencies = [];
  let waiting = 0;
  parentPort.on('message', (m) => {
    if (m === 'stop') stopping = true;
    if (m === 'report') {
      parentPort.postMessage({ latencies: latencies.splice(0), waiting });
    }
  });
  // A bare-socket HTTP client: node's http module would cost more than the server under test.
  const device = () => {
    const sock = net.connect(port, '127.0.0.1');
    sock.setNoDelay(true);
    let since = -1;
    let buf = Buffer.alloc(0);
    const ask = () => {
      if (stopping) return sock.destroy();
      waiting++;
      sock.write(`GET /api/changes?since=${since} HTTP/1.1\r\nHost: b\r\n\r\n`);
    };
    sock.on('data', (chunk) => {
      buf = buf.length ? Buffer.concat([buf, chunk]) : chunk;
      for (;;) {
        const end = buf.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buf.subarray(0, end).toString('latin1');
        const length = Number(/content-length: *(\d+)/i.exec(head)[1]);
        if (buf.length < end + 4 + length) return;
        const body = buf.subarray(end + 4, end + 4 + length).toString('utf8');
        buf = buf.subarray(end + 4 + length);
        waiting--;
        const now = Date.now();
        const answer = JSON.parse(body);
        if (answer.ch) for (const c of answer.ch) if (c.val && c.val.sent) latencies.push(now - c.val.sent);
        since = answer.rev;
        ask();
      }
    });
    sock.on('error', () => {});
    sock.on('connect', ask);
  };
  for (let i = 0; i < count; i++) device();
} else {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

function startServer(bin, dir, port) {
  fs.mkdirSync(dir, { recursive: true });
  const target = path.join(dir, 'server-zala');
  fs.copyFileSync(bin, target);
  fs.chmodSync(target, 0o755);
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
  const proc = spawn(target, [String(port)], { cwd: dir, env: { ...process.env, ZT_NO_BROWSER: '1' }, stdio: 'ignore' });
  return proc;
}

async function waitUp(port) {
  for (let i = 0; i < 200; i++) {
    try {
      await httpJson(port, 'GET', '/api/ping');
      return;
    } catch {
      await sleep(50);
    }
  }
  throw new Error('server did not start');
}

function rssKb(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];

async function fanOut(port, pid, devices) {
  const perWorker = Math.ceil(devices / 8);
  const workers = [];
  for (let left = devices; left > 0; left -= perWorker) {
    workers.push(new Worker(new URL(import.meta.url), { workerData: { port, count: Math.min(perWorker, left) } }));
  }
  const collect = () =>
    Promise.all(
      workers.map(
        (w) =>
          new Promise((resolve) => {
            w.once('message', resolve);
            w.postMessage('report');
          }),
      ),
    );
  // Let every device load the full state and settle into its wait.
  for (let i = 0; i < 100; i++) {
    await sleep(100);
    const reports = await collect();
    if (reports.reduce((s, r) => s + r.waiting, 0) >= devices) break;
  }
  await sleep(300);
  const rss = rssKb(pid);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const writes = 200; // 10 s at 20 per second
  const t0 = Date.now();
  for (let i = 0; i < writes; i++) {
    await sleep(Math.max(0, t0 + i * 50 - Date.now()));
    await httpJson(port, 'POST', '/api/set', { col: 'tatami', id: 't1', val: { seq: i, sent: Date.now() } }, agent);
  }
  await sleep(1000);
  const latencies = (await collect()).flatMap((r) => r.latencies).sort((a, b) => a - b);
  for (const w of workers) w.postMessage('stop');
  // One more write ends the polls so the workers can finish.
  await httpJson(port, 'POST', '/api/set', { col: 'tatami', id: 't1', val: { seq: -1 } }, agent);
  await Promise.all(workers.map((w) => w.terminate()));
  agent.destroy();
  return { devices, deliveries: latencies.length, expected: writes * devices, p50: pct(latencies, 50), p99: pct(latencies, 99), max: latencies.at(-1), rssKb: rss };
}

async function throughput(port) {
  const writers = 8;
  const batch = 100;
  const seconds = 8;
  let items = 0;
  const until = Date.now() + seconds * 1000;
  await Promise.all(
    Array.from({ length: writers }, async (_, w) => {
      const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
      let n = 0;
      while (Date.now() < until) {
        const list = Array.from({ length: batch }, () => ({
          col: 'athletes',
          id: `w${w}-${n++ % 1000}`,
          val: { name: 'Иванов Иван', club: 'Динамо', year: 2010, kg: 42.5, n },
        }));
        await httpJson(port, 'POST', '/api/setm', { items: list }, agent);
        items += batch;
      }
      agent.destroy();
    }),
  );
  return Math.round(items / seconds);
}

function bigStore() {
  // About 20 MB: 3000 athletes, 600 categories with their bouts, 54 history entries.
  const athletes = {};
  for (let i = 0; i < 3000; i++) {
    athletes[`a${i}`] = { name: `Спортсмен номер ${i}`, club: 'Спортивная школа олимпийского резерва', year: 2010 + (i % 8), kg: 40 + (i % 50), status: 'ok', cat: 'М-42' };
  }
  const cats = {};
  for (let c = 0; c < 600; c++) {
    cats[`c${c}`] = {
      name: `Юноши 2012-2013, ${c} кг`,
      draw: Array.from({ length: 32 }, (_, i) => `a${i}`),
      bouts: Array.from({ length: 64 }, (_, b) => ({ a: { pos: b }, b: { pos: b + 1 }, res: { w: 'a', how: 'ippon', at: 1797000000000 + b } })),
    };
  }
  const someCats = Object.fromEntries(Object.entries(cats).slice(0, 50));
  const archive = {};
  for (let e = 0; e < 54; e++) archive[`h${e}`] = { id: `h${e}`, name: `Турнир ${e}`, date: '2026-01-01', data: { settings: { name: `Турнир ${e}` }, athletes: {}, cats: someCats } };
  return { meta: { settings: { name: 'Большой турнир' } }, athletes, cats, tatami: {}, devices: {}, grants: {}, archive };
}

async function fullState(bin, root) {
  const dir = path.join(root, 'big');
  fs.mkdirSync(dir, { recursive: true });
  const store = bigStore();
  const text = JSON.stringify(store);
  fs.writeFileSync(path.join(dir, 'turnir-data.json'), text);
  const port = 31000 + Math.floor(Math.random() * 1000);
  const proc = startServer(bin, dir, port);
  await waitUp(port);
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const times = [];
  // A writer beside the readers shows how long the lock ever keeps it waiting.
  let writing = true;
  const writeTimes = [];
  const writer = (async () => {
    const wa = new http.Agent({ keepAlive: true, maxSockets: 1 });
    let i = 0;
    while (writing) {
      const t = process.hrtime.bigint();
      await httpJson(port, 'POST', '/api/set', { col: 'tatami', id: 't1', val: { seq: i++ } }, wa);
      writeTimes.push(Number(process.hrtime.bigint() - t) / 1e6);
    }
    wa.destroy();
  })();
  let size = 0;
  for (let i = 0; i < 20; i++) {
    const t = process.hrtime.bigint();
    const body = await httpJson(port, 'GET', '/api/changes?since=-1', undefined, agent);
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    size = body.length;
  }
  writing = false;
  await writer;
  agent.destroy();
  proc.kill('SIGKILL');
  times.sort((a, b) => a - b);
  writeTimes.sort((a, b) => a - b);
  return { mb: (size / 1e6).toFixed(1), medianMs: pct(times, 50).toFixed(1), maxMs: times.at(-1).toFixed(1), writeP50Ms: pct(writeTimes, 50).toFixed(2), writeMaxMs: writeTimes.at(-1).toFixed(2), writes: writeTimes.length };
}

function peakKb(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmHWM:\s+(\d+)/.exec(status)[1]);
}

// Streams `total` bytes as the body of one POST, generated on the fly.
function upload(port, p, total) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method: 'POST', path: p, headers: { 'Content-Length': total } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve(Buffer.concat(chunks).toString()));
    });
    req.on('error', reject);
    const piece = Buffer.alloc(4 * 1024 * 1024, 7);
    let sent = 0;
    const pump = () => {
      while (sent < total) {
        const n = Math.min(piece.length, total - sent);
        sent += n;
        if (!req.write(n === piece.length ? piece : piece.subarray(0, n))) return req.once('drain', pump);
      }
      req.end();
    };
    pump();
  });
}

function download(port, p, range) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: p, headers: range ? { Range: range } : {} }, (res) => {
      let n = 0;
      res.on('data', (c) => (n += c.length));
      res.on('end', () => resolve({ status: res.statusCode, bytes: n }));
    });
    req.on('error', reject);
    req.end();
  });
}

async function media(bin, root) {
  const dir = path.join(root, 'media');
  const port = 33000 + Math.floor(Math.random() * 1000);
  const proc = startServer(bin, dir, port);
  await waitUp(port);
  const before = rssKb(proc.pid);
  const gib = 1024 ** 3;
  let t = process.hrtime.bigint();
  const answer = await upload(port, '/api/video?name=bench.webm', gib);
  const uploadS = Number(process.hrtime.bigint() - t) / 1e9;
  if (!answer.includes('"ok": true')) throw new Error(`upload failed: ${answer}`);
  const peak = peakKb(proc.pid);
  const size = 400 * 1024 * 1024;
  await upload(port, '/api/media?id=bench&ext=.mp4', size);
  t = process.hrtime.bigint();
  const piece = 8 * 1024 * 1024;
  let got = 0;
  for (let start = 0; start < size; start += piece) {
    const r = await download(port, '/media/bench', `bytes=${start}-${start + piece - 1}`);
    if (r.status !== 206) throw new Error(`range answer ${r.status}`);
    got += r.bytes;
  }
  const rangeS = Number(process.hrtime.bigint() - t) / 1e9;
  proc.kill('SIGKILL');
  return {
    uploadMBs: (gib / 1e6 / uploadS).toFixed(0),
    peakMb: (peak / 1024).toFixed(1),
    baseMb: (before / 1024).toFixed(1),
    rangeMBs: (got / 1e6 / rangeS).toFixed(0),
  };
}

async function main() {
  const bin = path.resolve(process.argv[2] ?? 'build/native/hall-server/server-zala');
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zal-bench-'));
  console.log(`hall server benchmark (${os.cpus().length} cores, ${bin})`);

  for (const devices of [50, 500, 2000]) {
    const port = 30000 + Math.floor(Math.random() * 1000);
    const proc = startServer(bin, path.join(root, `fan${devices}`), port);
    await waitUp(port);
    const r = await fanOut(port, proc.pid, devices);
    proc.kill('SIGKILL');
    console.log(
      `fan-out ${String(devices).padStart(4)} devices, 20 writes/s: p50 ${r.p50} ms, p99 ${r.p99} ms, max ${r.max} ms` +
        ` (${r.deliveries}/${r.expected} deliveries); server memory while they wait ${(r.rssKb / 1024).toFixed(1)} MB`,
    );
  }

  {
    const port = 32000 + Math.floor(Math.random() * 1000);
    const proc = startServer(bin, path.join(root, 'write'), port);
    await waitUp(port);
    const rate = await throughput(port);
    proc.kill('SIGKILL');
    console.log(`applied item writes: ${rate} per second (batches of 100, 8 writers)`);
  }

  const f = await fullState(bin, root);
  console.log(
    `full state of a ${f.mb} MB store: median ${f.medianMs} ms, max ${f.maxMs} ms; ` +
      `a writer meanwhile: p50 ${f.writeP50Ms} ms, max ${f.writeMaxMs} ms over ${f.writes} writes`,
  );
  const m = await media(bin, root);
  console.log(
    `1 GiB video upload: ${m.uploadMBs} MB/s, server peak memory ${m.peakMb} MB (${m.baseMb} MB before); ` +
      `range download in 8 MiB pieces: ${m.rangeMBs} MB/s`,
  );
  fs.rmSync(root, { recursive: true, force: true });
}
