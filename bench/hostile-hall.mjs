#!/usr/bin/env node
// The hall server under careless or hostile devices: what each attack costs the server (RSS, its
// peak) and what it achieves. Every attack runs against a fresh server of its own.
// Usage: node bench/hostile-hall.mjs <path of server-zala> [attack ...]
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const devId = (key) => 'd' + createHash('sha256').update('kvarelt-device|' + key).digest('hex').slice(0, 24);
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

function status(pid, field) {
  const text = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`${field}:\\s+(\\d+)`).exec(text)[1]);
}
const rss = (pid) => status(pid, 'VmRSS');
const peak = (pid) => status(pid, 'VmHWM');

function ask(port, method, p, body, opts = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.isBuffer(body) ? body : Buffer.from(JSON.stringify(body));
    const headers = { ...(data ? { 'Content-Length': data.length } : {}), ...(opts.device ? { 'X-Device': opts.device } : {}) };
    const req = http.request({ host: '127.0.0.1', port, method, path: p, headers, localAddress: opts.from, agent: opts.agent ?? false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const text = Buffer.concat(chunks).toString();
        let json;
        try {
          json = JSON.parse(text);
        } catch {
          json = undefined;
        }
        resolve({ status: res.statusCode, json, text });
      });
      res.on('error', reject);
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

async function start(bin, root, name, data) {
  const dir = path.join(root, name);
  fs.mkdirSync(dir, { recursive: true });
  const target = path.join(dir, 'server-zala');
  fs.copyFileSync(bin, target);
  fs.chmodSync(target, 0o755);
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
  if (data) fs.writeFileSync(path.join(dir, 'turnir-data.json'), data);
  const port = 34000 + Math.floor(Math.random() * 4000);
  const proc = spawn(target, [String(port)], { cwd: dir, env: { ...process.env, ZT_NO_BROWSER: '1' }, stdio: 'ignore' });
  for (let i = 0; i < 400; i++) {
    try {
      await ask(port, 'GET', '/api/ping');
      return { port, proc, dir, pid: proc.pid, stop: () => proc.kill('SIGKILL') };
    } catch {
      await sleep(50);
    }
  }
  throw new Error('server did not start');
}

/** A main computer with a PIN, so that other devices are held to their grants. */
async function withMain(port, pin = 'p4711') {
  await ask(port, 'POST', '/api/set', { col: 'meta', id: 'settings', val: { name: 'Турнир', adminId: devId('main'), adminPin: pin } });
}

const attacks = {
  // 100 connections announce 16 MiB bodies and send one byte.
  async stalled(bin, root) {
    const s = await start(bin, root, 'stalled');
    const before = rss(s.pid);
    const socks = [];
    for (let i = 0; i < 100; i++) {
      const sock = net.connect(s.port, '127.0.0.1');
      sock.on('error', () => {});
      sock.write('POST /api/set HTTP/1.1\r\nHost: x\r\nContent-Length: 16777216\r\n\r\n{');
      socks.push(sock);
    }
    await sleep(2000);
    const during = rss(s.pid);
    for (const sock of socks) sock.destroy();
    s.stop();
    return `100 stalled 16 MiB announcements: RSS ${mb(before)} -> ${mb(during)}`;
  },

  // A device without a grant writes its own record, 16 MiB each time, 60 times; then a granted
  // secretary writes one 16 MiB category 60 times (the change log keeps versions).
  async bigRecords(bin, root) {
    const s = await start(bin, root, 'big');
    await withMain(s.port);
    const before = rss(s.pid);
    const pad = 'x'.repeat(16 * 1024 * 1024 - 200);
    const codes = {};
    const t = Date.now();
    for (let i = 0; i < 60; i++) {
      const r = await ask(s.port, 'POST', '/api/set', { col: 'devices', id: devId('guest'), val: { i, pad } }, { from: '127.0.0.2', device: 'guest' });
      codes[r.status] = (codes[r.status] ?? 0) + 1;
    }
    const secs = ((Date.now() - t) / 1000).toFixed(1);
    const afterDevices = rss(s.pid);
    await ask(s.port, 'POST', '/api/set', { col: 'grants', id: devId('sec'), val: { role: 'full' } });
    const catCodes = {};
    for (let i = 0; i < 60; i++) {
      const r = await ask(s.port, 'POST', '/api/set', { col: 'cats', id: 'c1', val: { i, pad } }, { from: '127.0.0.2', device: 'sec' });
      catCodes[r.status] = (catCodes[r.status] ?? 0) + 1;
    }
    await sleep(1500);
    const afterCats = rss(s.pid);
    const top = peak(s.pid);
    s.stop();
    return (
      `60 own device records of 16 MiB (answers ${JSON.stringify(codes)}, ${secs} s): RSS ${mb(before)} -> ${mb(afterDevices)}; ` +
      `then 60 category writes of 16 MiB by a secretary (answers ${JSON.stringify(catCodes)}): RSS ${mb(afterCats)}, peak ${mb(top)}`
    );
  },

  // 5000 records from fresh keys, as many new devices (or one device pretending to be many).
  async freshKeys(bin, root) {
    const s = await start(bin, root, 'fresh');
    await withMain(s.port);
    const agent = new http.Agent({ keepAlive: true, maxSockets: 8, localAddress: '127.0.0.2' });
    const t = Date.now();
    let accepted = 0;
    const ids = Array.from({ length: 5000 }, (_, i) => `tv${i}`);
    for (let i = 0; i < ids.length; i += 8) {
      const part = ids.slice(i, i + 8);
      const answers = await Promise.all(
        part.map((k) => ask(s.port, 'POST', '/api/set', { col: 'devices', id: devId(k), val: { label: 'Телевизор', beat: 1 } }, { device: k, agent })),
      );
      accepted += answers.filter((a) => a.status === 200).length;
    }
    const secs = ((Date.now() - t) / 1000).toFixed(1);
    agent.destroy();
    const full = (await ask(s.port, 'GET', '/api/changes?since=-1')).json.full;
    await sleep(1500);
    const size = fs.statSync(path.join(s.dir, 'turnir-data.json')).size;
    s.stop();
    return `5000 device records from fresh keys (${secs} s): ${accepted} accepted, ${Object.keys(full.devices).length} kept; data file ${(size / 1024).toFixed(0)} KiB`;
  },

  // Every four-digit PIN, tried from 2000 addresses at once, for at most 20 s.
  async pinSweep(bin, root) {
    const s = await start(bin, root, 'pin');
    const secret = 'p' + String(Math.floor(Math.random() * 10000)).padStart(4, '0');
    await withMain(s.port, secret);
    const t = Date.now();
    const until = t + 20000;
    let judged = 0;
    let refused = 0;
    let found = null;
    let next = 0;
    await Promise.all(
      Array.from({ length: 2000 }, async (_, w) => {
        const from = `127.0.${1 + Math.floor(w / 250)}.${2 + (w % 250)}`;
        const agent = new http.Agent({ keepAlive: true, maxSockets: 1, localAddress: from });
        while (!found && Date.now() < until && next < 10000) {
          const pin = 'p' + String(next++).padStart(4, '0');
          const r = await ask(s.port, 'POST', '/api/admin', { pin }, { device: `sweep${w}`, agent });
          if (r.status === 200) found = { pin, after: Date.now() - t };
          else if (r.json && 'wait' in r.json) refused++;
          else judged++;
        }
        agent.destroy();
      }),
    );
    s.stop();
    const secs = ((Date.now() - t) / 1000).toFixed(1);
    return found
      ? `PIN sweep from 2000 addresses: found ${found.pin} after ${(found.after / 1000).toFixed(1)} s (${judged} wrong PINs judged)`
      : `PIN sweep from 2000 addresses for ${secs} s: not found; ${judged} PINs judged, ${refused} refused while the hall waits`;
  },

  // 30 devices ask for the full state of a 63 MB store and read it very slowly.
  async slowReaders(bin, root) {
    const athletes = {};
    const text = 'Спортивная школа олимпийского резерва '.repeat(50);
    for (let i = 0; i < 30000; i++) athletes[`a${i}`] = { name: `Спортсмен ${i}`, note: text };
    const data = JSON.stringify({ meta: { settings: { name: 'Турнир' } }, athletes, cats: {}, tatami: {}, devices: {}, grants: {}, archive: {} });
    const s = await start(bin, root, 'slow', data);
    const before = rss(s.pid);
    const socks = [];
    for (let i = 0; i < 30; i++) {
      const sock = net.connect(s.port, '127.0.0.1');
      sock.on('error', () => {});
      sock.setRecvBufferSize?.(4096);
      sock.on('connect', () => {
        sock.write('GET /api/changes?since=-1 HTTP/1.1\r\nHost: x\r\n\r\n');
        sock.pause();
      });
      socks.push(sock);
    }
    await sleep(6000);
    const during = rss(s.pid);
    const top = peak(s.pid);
    for (const sock of socks) sock.destroy();
    s.stop();
    return `30 slow readers of the full state of a ${(data.length / 1e6).toFixed(0)} MB store: RSS ${mb(before)} -> ${mb(during)}, peak ${mb(top)}`;
  },
};

async function main() {
  const bin = path.resolve(process.argv[2] ?? 'build/native/hall-server/server-zala');
  const chosen = process.argv.slice(3);
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zal-hostile-'));
  try {
    for (const [name, run] of Object.entries(attacks)) {
      if (chosen.length && !chosen.includes(name)) continue;
      console.log(await run(bin, root));
    }
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
