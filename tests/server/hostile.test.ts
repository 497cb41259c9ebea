// The hall server under careless or hostile devices and on bad disks: nothing acknowledged is
// lost, no device exhausts the server, and a failure is never reported as success.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { describe, expect, test } from 'vitest';
import { startHallServer, tempDir, type HallServer } from '../support/hall-server';
import { devId, full, get, post, set, sleep, OTHER_COMPUTER } from './http';

const rssKb = (pid: number) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))![1]);

async function waitFor<T>(what: () => Promise<T | undefined> | T | undefined, ms = 15000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const v = await what();
    if (v !== undefined) return v;
    if (Date.now() > end) throw new Error('timed out');
    await sleep(100);
  }
}

const store = (athletes: object, extra: object = {}) =>
  JSON.stringify({ meta: {}, athletes, cats: {}, tatami: {}, devices: {}, grants: {}, archive: {}, ...extra });

describe('loading what was stored', () => {
  test('a device record nested as deep as a request allows survives the restart, with every athlete', async () => {
    const dir = tempDir();
    let srv = await startHallServer({ dir, page: null });
    for (let i = 0; i < 5; i++) expect((await set(srv.port, 'athletes', `a${i}`, { name: `Участник ${i}` })).status).toBe(200);
    // The body's top level, "val" and its member: 509 arrays make the request 512 deep.
    const deep = '['.repeat(509) + ']'.repeat(509);
    const body = `{"col": "devices", "id": "${devId('deep')}", "val": {"x": ${deep}}}`;
    const w = await post(srv.port, '/api/set', body, { from: OTHER_COMPUTER, device: 'deep' });
    expect(w.status).toBe(200);
    expect(await srv.stop()).toBe(0);
    srv = await startHallServer({ dir, page: null });
    try {
      const state = await full(srv.port);
      expect(Object.keys(state.athletes).sort()).toEqual(['a0', 'a1', 'a2', 'a3', 'a4']);
      expect(state.devices[devId('deep')]).toBeDefined();
      expect((await get(srv.port, '/api/ping')).json.recovered).toBeUndefined();
    } finally {
      await srv.kill();
    }
  });

  const deep = (n: number) => `{"meta": {}, "athletes": {"x": {"v": ${'['.repeat(n)}${']'.repeat(n)}}}}`;
  test.each([
    ['truncated', Buffer.from(store({ a1: { name: 'Иванов' } }).slice(0, 40))],
    ['in Windows-1251', Buffer.from([0x7b, 0x22, 0xc8, 0xe2, 0xe0, 0xed, 0xee, 0xe2, 0x22, 0x3a, 0x31, 0x7d])],
    ['an array', Buffer.from('[1, 2, 3]')],
    ['empty', Buffer.alloc(0)],
    ['NUL bytes', Buffer.alloc(4096)],
    ['too deep', Buffer.from(deep(600))],
  ])('a data file %s is moved aside and the newest copy that reads is loaded', async (_name, bytes) => {
    const dir = tempDir();
    const copies = path.join(dir, 'avtokopii');
    fs.mkdirSync(copies);
    fs.writeFileSync(path.join(copies, 'kopiya-2026-01-01-1000.json'), store({ old: { name: 'Старый' } }));
    fs.writeFileSync(path.join(copies, 'kopiya-2026-01-01-1100.json'), store({ a1: { name: 'Иванов' } }));
    fs.writeFileSync(path.join(copies, 'kopiya-2026-01-01-1200.json'), '{"athletes": {"a1": ');
    fs.writeFileSync(path.join(dir, 'turnir-data.json'), bytes);
    const srv = await startHallServer({ dir, page: null });
    try {
      const aside = fs.readdirSync(dir).filter((f) => /^turnir-data\.povrezhden-\d{8}-\d{6}\.json$/.test(f));
      expect(aside).toHaveLength(1);
      expect(fs.readFileSync(path.join(dir, aside[0]!)).equals(bytes)).toBe(true);
      expect(Object.keys((await full(srv.port)).athletes)).toEqual(['a1']);
      const ping = (await get(srv.port, '/api/ping')).json;
      expect(ping.recovered).toMatchObject({ file: 'turnir-data.json', damaged: true, aside: aside[0], copy: 'kopiya-2026-01-01-1100.json' });
      expect(srv.output()).toContain(aside[0]);
      // The store from the copy is written at once, and the file aside stays as it was.
      await waitFor(() => (fs.existsSync(srv.dataFile) && JSON.parse(fs.readFileSync(srv.dataFile, 'utf8')).athletes?.a1 ? true : undefined));
      expect(fs.readFileSync(path.join(dir, aside[0]!)).equals(bytes)).toBe(true);
    } finally {
      await srv.kill();
    }
  });

  test('a document that is not an object is left out and the file kept as it was', async () => {
    const dir = tempDir();
    const text = store({ a1: { name: 'Иванов' }, a2: 5 }, { meta: { settings: 5 } });
    fs.writeFileSync(path.join(dir, 'turnir-data.json'), text);
    const srv = await startHallServer({ dir, page: null });
    try {
      const state = await full(srv.port);
      expect(state.meta.settings).toBeUndefined();
      expect(Object.keys(state.athletes)).toEqual(['a1']);
      const ping = (await get(srv.port, '/api/ping')).json;
      expect(ping.recovered).toMatchObject({ damaged: false, dropped: 2 });
      expect(fs.readFileSync(path.join(dir, ping.recovered.aside), 'utf8')).toBe(text);
    } finally {
      await srv.kill();
    }
  });

  test('temporary files that a kill left behind are removed at start', async () => {
    const dir = tempDir();
    fs.mkdirSync(path.join(dir, 'avtokopii'));
    const left = [path.join(dir, 'turnir-data.json.x1y2.tmp'), path.join(dir, 'avtokopii', 'kopiya-2026-01-01-1000.json.z9.tmp')];
    for (const f of left) fs.writeFileSync(f, 'x'.repeat(100000));
    fs.writeFileSync(path.join(dir, 'other.tmp'), 'not ours');
    const srv = await startHallServer({ dir, page: null });
    try {
      for (const f of left) expect(fs.existsSync(f)).toBe(false);
      expect(fs.existsSync(path.join(dir, 'other.tmp'))).toBe(true);
    } finally {
      await srv.kill();
    }
  });
});

describe('devices that try to exhaust the server', () => {
  test('a stalled 16 MiB announcement costs its bytes, not its announcement', async () => {
    const srv = await startHallServer({ page: null });
    const sockets: net.Socket[] = [];
    try {
      await get(srv.port, '/api/ping');
      const before = rssKb(srv.proc.pid!);
      for (let i = 0; i < 40; i++) {
        const s = net.connect(srv.port, '127.0.0.1');
        s.on('error', () => {});
        s.write('POST /api/set HTTP/1.1\r\nContent-Length: 16777216\r\n\r\n{');
        sockets.push(s);
      }
      await sleep(1500);
      expect((await get(srv.port, '/api/ping')).status).toBe(200);
      // Allocated at the announced size, 40 of them would be 640 MiB.
      expect(rssKb(srv.proc.pid!) - before).toBeLessThan(64 * 1024);
    } finally {
      for (const s of sockets) s.destroy();
      await srv.kill();
    }
  });

  test('device records are small and few: a big one is refused, new ones find no room among live ones', async () => {
    const srv = await startHallServer({ page: null });
    try {
      const own = (key: string, val: object) => set(srv.port, 'devices', devId(key), val, { from: OTHER_COMPUTER, device: key });
      const big = await own('big', { label: 'x'.repeat(5000) });
      expect(big.status).toBe(413);
      expect(big.json).toEqual({ error: 'size' });
      let first413 = -1;
      for (let i = 0; i < 420 && first413 < 0; i++) {
        const r = await own(`tv${i}`, { label: 'Телевизор', beat: 1 });
        if (r.status === 413) {
          expect(r.json).toEqual({ error: 'devices' });
          first413 = i;
        } else expect(r.status).toBe(200);
      }
      expect(first413).toBe(400);
      // A device already there still writes its own record.
      expect((await own('tv5', { label: 'Телевизор', beat: 2 })).status).toBe(200);
      expect(Object.keys((await full(srv.port)).devices)).toHaveLength(400);
    } finally {
      await srv.kill();
    }
  });

  test('a PIN sweep from 200 addresses finds nothing; the server computer is never locked out', async () => {
    const srv = await startHallServer({ page: null });
    try {
      expect((await set(srv.port, 'meta', 'settings', { name: 'Кубок', adminPin: '7319' })).status).toBe(200);
      const tries = Array.from({ length: 1000 }, (_, i) => String(6800 + i).padStart(4, '0'));
      const answers: { status: number; json: any }[] = [];
      // Twenty at a time, each from an address of its own.
      for (let i = 0; i < tries.length; i += 20) {
        const wave = tries.slice(i, i + 20).map((pin, j) =>
          post(srv.port, '/api/admin', { pin }, { from: `127.0.0.${2 + ((i + j) % 200)}`, device: `sweep${i + j}` }),
        );
        answers.push(...(await Promise.all(wave)));
      }
      expect(answers.some((a) => a.status === 200)).toBe(false);
      expect(answers.every((a) => a.status === 403)).toBe(true);
      const locked = answers.filter((a) => typeof a.json?.wait === 'number');
      expect(locked.length).toBeGreaterThan(950);
      // The right PIN from yet another computer waits too.
      const late = await post(srv.port, '/api/admin', { pin: '7319' }, { from: '127.0.3.7', device: 'late' });
      expect(late.status).toBe(403);
      expect(late.json.wait).toBeGreaterThan(0);
      const settings = (await full(srv.port)).meta.settings;
      expect(settings.adminId).toBeUndefined();
      const own = await post(srv.port, '/api/admin', { pin: '7319' }, { device: 'server' });
      expect(own.status).toBe(200);
    } finally {
      await srv.kill();
    }
  });
});

describe('a full disk', () => {
  // A 3 MB filesystem of the test's own; without the right to mount one the test says so and is skipped.
  test('is told to every device, retried when space returns, and stop refused while unsaved', async (ctx) => {
    const mountDir = tempDir('zal-full-');
    if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=3m', 'tmpfs', mountDir]).status !== 0) {
      console.warn('the full-disk test is skipped: a tmpfs cannot be mounted here (it needs root)');
      ctx.skip();
    }
    let srv: HallServer | undefined;
    const filler = path.join(mountDir, 'filler');
    try {
      const data = path.join(mountDir, 'turnir-data.json');
      srv = await startHallServer({ page: null, args: [data] });
      const port = srv.port;
      expect((await set(port, 'athletes', 'a1', { name: 'Иванов' })).status).toBe(200);
      await waitFor(() => (fs.existsSync(data) ? true : undefined));
      // Fill the disk to the last byte.
      const fd = fs.openSync(filler, 'w');
      try {
        for (;;) fs.writeSync(fd, Buffer.alloc(64 * 1024));
      } catch {
        /* full */
      }
      try {
        for (;;) fs.writeSync(fd, Buffer.alloc(512));
      } catch {
        /* full */
      }
      fs.closeSync(fd);
      const w = await set(port, 'athletes', 'a2', { name: 'Петров', note: 'x'.repeat(20000) });
      expect(w.status).toBe(200);
      // Waits for the next change; saving that starts failing ends the wait.
      const poll = get(port, `/api/changes?since=${w.json.rev}`);
      const ping = await waitFor(async () => {
        const p = (await get(port, '/api/ping')).json;
        return p.save ? p : undefined;
      });
      expect(ping.save.ok).toBe(false);
      expect(ping.save.error).toMatch(/space/i);
      // A waiting poll hears of it, and so does the next write.
      expect((await poll).json.save.ok).toBe(false);
      expect((await set(port, 'athletes', 'a3', { name: 'Сидоров' })).json.save.ok).toBe(false);
      expect(srv.output()).toContain('Не удалось сохранить данные');

      const stop = await get(port, '/api/stop');
      expect(stop.status).toBe(500);
      expect(stop.json.ok).toBe(false);
      await sleep(500);
      expect((await get(port, '/api/ping')).status).toBe(200);
      expect((await set(port, 'athletes', 'a4', { name: 'Смирнов' })).status).toBe(200);

      fs.rmSync(filler);
      await waitFor(async () => ((await get(port, '/api/ping')).json.save ? undefined : true));
      const saved = JSON.parse(fs.readFileSync(data, 'utf8'));
      expect(Object.keys(saved.athletes).sort()).toEqual(['a1', 'a2', 'a3', 'a4']);
      expect(await srv.stop()).toBe(0);
      srv = undefined;
    } finally {
      await srv?.kill();
      spawnSync('umount', [mountDir]);
    }
  });
});

describe('file names Windows would misread', () => {
  test('a history id with ":" is written without it, a video named CON gets a file of its own', async () => {
    const srv = await startHallServer({ page: null });
    try {
      const entry = { id: 'h:1', savedAt: 1, athletesCount: 0, name: 'Кубок', date: '2026-12-15', data: { settings: {}, athletes: {}, cats: {} } };
      expect((await set(srv.port, 'archive', 'h:1', entry)).status).toBe(200);
      expect(fs.readdirSync(path.join(srv.dir, 'arhiv', 'sorevnovaniya'))).toEqual(['2026-12-15_Кубок_h%3A1.json']);
      const v = await post(srv.port, `/api/video?name=${encodeURIComponent('CON.webm')}`, Buffer.alloc(100, 1));
      expect(v.status).toBe(200);
      expect(path.basename(v.json.file)).toBe('_CON.webm');
      const media = await post(srv.port, '/api/media?id=CON&ext=.jpg', Buffer.alloc(100, 1));
      expect(media.json).toEqual({ error: 'media' });
      expect(fs.existsSync(path.join(srv.dir, 'reklama'))).toBe(false);
    } finally {
      await srv.kill();
    }
  });
});
