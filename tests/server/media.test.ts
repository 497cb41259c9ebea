import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHallServer, tempDir, type HallServer } from '../support/hall-server';
import { OTHER_COMPUTER, devId, get, post, raw, set, type Answer } from './http';

let srv: HallServer;
let ca: string;
beforeAll(async () => {
  srv = await startHallServer({ page: null });
  ca = fs.readFileSync(path.join(srv.dir, 'sertifikat', 'cert.pem'), 'utf8');
  await set(srv.port, 'meta', 'settings', { adminId: devId('main-pc') });
  await set(srv.port, 'grants', devId('secretary'), { role: 'full' });
  await set(srv.port, 'grants', devId('scales'), { role: 'vesy', extra: ['full'] });
});
afterAll(async () => {
  await srv?.kill();
});

const day = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const bytes = (n: number) => Buffer.from(Array.from({ length: n }, (_, i) => i % 251));

/** The same request over the secure port, trusting the server's own certificate. */
function secure(method: string, p: string, headers: Record<string, string> = {}, body?: Buffer): Promise<Answer & { body: Buffer }> {
  return new Promise((resolve, reject) => {
    const req = https.request({ host: '127.0.0.1', port: srv.port + 363, method, path: p, ca, headers, agent: false }, (res) => {
      const chunks: Buffer[] = [];
      res.on('data', (c: Buffer) => chunks.push(c));
      res.on('end', () => {
        const b = Buffer.concat(chunks);
        let json;
        try {
          json = JSON.parse(b.toString());
        } catch {
          json = undefined;
        }
        resolve({ status: res.statusCode ?? 0, headers: res.headers, text: b.toString(), json, body: b });
      });
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

describe('bout videos', () => {
  test('are filed by day, with _2 for a second upload of the same name', async () => {
    const name = 'T1_10-30_-60_A-B.webm';
    const first = await post(srv.port, `/api/video?name=${encodeURIComponent(name)}`, bytes(3000));
    const second = await post(srv.port, `/api/video?name=${encodeURIComponent(name)}`, bytes(10));
    expect(first.json).toEqual({ ok: true, file: `arhiv/video/${day()}/T1_10-30_-60_A-B.webm` });
    expect(second.json.file).toBe(`arhiv/video/${day()}/T1_10-30_-60_A-B_2.webm`);
    expect(fs.readFileSync(path.join(srv.dir, first.json.file))).toEqual(bytes(3000));
    expect(fs.statSync(path.join(srv.dir, first.json.file)).mode & 0o777).toBe(0o644);
  });

  test.each([
    ['Финал.MP4', 'Финал.mp4'],
    ['a.mkv', 'a.webm'],
    ['', 'bez_nazvaniya.webm'],
    ['../../evil.mp4', '....evil.mp4'],
  ])('%s is stored as %s', async (name, stored) => {
    const r = await post(srv.port, `/api/video?name=${encodeURIComponent(name)}`, bytes(5));
    expect(path.basename(r.json.file)).toBe(stored);
    expect(path.dirname(r.json.file)).toBe(`arhiv/video/${day()}`);
  });

  test('come only from the server computer and with a sane length', async () => {
    const other = await post(srv.port, '/api/video?name=x.webm', bytes(5), { from: OTHER_COMPUTER });
    expect(other.status).toBe(403);
    expect(other.text).toBe('{"error":"video"}');
    const empty = await raw(srv.port, 'POST /api/video?name=x.webm HTTP/1.1\r\nContent-Length: 0\r\n\r\n');
    expect(empty.text).toMatch(/^HTTP\/1\.1 413[^]*\{"error":"video"\}$/);
    const huge = await raw(srv.port, `POST /api/video?name=x.webm HTTP/1.1\r\nContent-Length: ${2 ** 31 + 1}\r\n\r\n`);
    expect(huge.text).toMatch(/^HTTP\/1\.1 413/);
    expect(huge.closed).toBe(true);
  });

  test('a body that stops short leaves no file', async () => {
    const before = fs.readdirSync(path.join(srv.dir, 'arhiv', 'video', day()));
    const r = await raw(srv.port, 'POST /api/video?name=short.webm HTTP/1.1\r\nContent-Length: 100000\r\n\r\n' + 'x'.repeat(500), {
      endAfterWrite: true,
    });
    expect(r.text).toMatch(/^HTTP\/1\.1 400[^]*\{"error":"short"\}$/);
    expect(fs.readdirSync(path.join(srv.dir, 'arhiv', 'video', day()))).toEqual(before);
  });
});

describe('advertising media', () => {
  test('upload, read, replace and delete', async () => {
    const up = await post(srv.port, '/api/media?id=m1abc&ext=.JPG', bytes(1000));
    expect(up.json).toEqual({ ok: true, url: '/media/m1abc' });
    let r = await get(srv.port, '/media/m1abc');
    expect(r.status).toBe(200);
    expect(r.headers['content-type']).toBe('image/jpeg');
    expect(r.headers['cache-control']).toBe('max-age=3600');
    expect(r.headers['accept-ranges']).toBe('bytes');
    expect(r.headers['content-length']).toBe('1000');
    expect((await post(srv.port, '/api/media?id=m1abc&ext=.mp4', bytes(20))).status).toBe(200);
    expect(fs.readdirSync(path.join(srv.dir, 'reklama'))).toEqual(['m1abc.mp4']);
    r = await get(srv.port, '/media/m1abc');
    expect(r.headers['content-type']).toBe('video/mp4');
    expect((await post(srv.port, '/api/media?id=m1abc&delete=1', undefined)).text).toBe('{"ok":true}');
    expect((await get(srv.port, '/media/m1abc')).status).toBe(404);
    expect((await post(srv.port, '/api/media?id=never&delete=1', undefined)).status).toBe(200);
  });

  test('refusals', async () => {
    const bmp = await post(srv.port, '/api/media?id=m2&ext=.bmp', bytes(10));
    expect(bmp.status).toBe(413);
    expect(bmp.text).toBe('{"error":"media"}');
    for (const id of ['a/b', '..', 'a.b', 'x'.repeat(61)]) {
      const r = await post(srv.port, `/api/media?id=${encodeURIComponent(id)}&ext=.png`, bytes(10));
      expect(r.status, id).toBe(403);
      expect(r.text).toBe('{"error":"media"}');
    }
    const device = (d?: string) => ({ from: OTHER_COMPUTER, device: d });
    expect((await post(srv.port, '/api/media?id=m3&ext=.png', bytes(10), device())).status).toBe(403);
    expect((await post(srv.port, '/api/media?id=m3&ext=.png', bytes(10), device('scales'))).status).toBe(403);
    expect((await post(srv.port, '/api/media?id=m3&ext=.png', bytes(10), device('secretary'))).status).toBe(200);
    expect((await post(srv.port, '/api/media?id=m3&ext=.png', bytes(10), device('main-pc'))).status).toBe(200);
    expect((await post(srv.port, '/api/media?id=m3&delete=1', undefined, device('scales'))).status).toBe(403);
  });

  test('every range case of a 1000-byte file', async () => {
    await post(srv.port, '/api/media?id=r1000&ext=.webm', bytes(1000));
    const cases: [string, number, string | undefined, number, number][] = [
      ['bytes=0-', 206, 'bytes 0-999/1000', 0, 999],
      ['bytes=-100', 206, 'bytes 900-999/1000', 900, 999],
      ['bytes=500-100', 416, 'bytes */1000', 0, -1],
      ['bytes=2000-', 416, 'bytes */1000', 0, -1],
      ['bytes=0-5000', 206, 'bytes 0-999/1000', 0, 999],
      ['bytes=-0', 416, 'bytes */1000', 0, -1],
      ['bytes=-', 200, undefined, 0, 999],
      ['bytes=10-19, 30-39', 206, 'bytes 10-19/1000', 10, 19],
    ];
    for (const [range, status, contentRange, from, to] of cases) {
      for (const over of ['http', 'https'] as const) {
        const r =
          over === 'http'
            ? await new Promise<Answer & { body: Buffer }>((resolve) => {
                // Read to the server's close, not for a fixed time: a loaded machine answers late.
                const sock = raw(srv.port, `GET /media/r1000 HTTP/1.1\r\nRange: ${range}\r\nConnection: close\r\n\r\n`, {
                  waitMs: 20000,
                });
                void sock.then(({ text }) => {
                  const [head, ...rest] = text.split('\r\n\r\n');
                  const headers = Object.fromEntries(
                    head.split('\r\n').slice(1).map((l) => [l.split(': ')[0].toLowerCase(), l.split(': ')[1]]),
                  );
                  resolve({ status: Number(head.split(' ')[1]), headers, text: head, json: undefined, body: Buffer.from(rest.join('\r\n\r\n'), 'latin1') });
                });
              })
            : await secure('GET', '/media/r1000', { Range: range });
        const label = `${range} over ${over}`;
        expect(r.status, label).toBe(status);
        expect(r.headers['content-range'], label).toBe(contentRange);
        expect(Number(r.headers['content-length']), label).toBe(to - from + 1);
        if (status === 416) {
          expect(r.headers['content-type'], label).toBeUndefined();
        } else if (over === 'https') {
          expect(r.body, label).toEqual(bytes(1000).subarray(from, to + 1));
        }
      }
    }
    // the header order of a partial answer
    const { text } = await raw(srv.port, 'GET /media/r1000 HTTP/1.1\r\nRange: bytes=0-9\r\nConnection: close\r\n\r\n', {
      waitMs: 20000,
    });
    expect(text.split('\r\n').slice(1, 6).map((l) => l.split(':')[0])).toEqual([
      'Content-Range',
      'Content-Type',
      'Accept-Ranges',
      'Content-Length',
      'Cache-Control',
    ]);
  });

  test('an identifier with a slash or a percent sign is never found', async () => {
    fs.writeFileSync(path.join(srv.dir, 'secret.png'), 'outside');
    for (const p of ['/media/../secret', '/media/a%2Fb', '/media/%2e%2e', '/media/', '/media/r1000/x']) {
      expect((await get(srv.port, p)).status, p).toBe(404);
    }
  });
});

describe('the secure port', () => {
  test('serves the same requests and the same store', async () => {
    const ping = await secure('GET', '/api/ping');
    expect(ping.json).toMatchObject({ ok: true, port: srv.port, sport: srv.port + 363, local: true });
    const body = Buffer.from(JSON.stringify({ col: 'cats', id: 'tls1', val: { over: 'tls' } }));
    const w = await secure('POST', '/api/set', { 'Content-Length': String(body.length) }, body);
    expect(w.status).toBe(200);
    expect((await get(srv.port, '/api/changes?since=-1')).json.full.cats.tls1).toEqual({ over: 'tls' });
  });

  test('plain HTTP on it gets nothing and nothing is printed', async () => {
    const before = srv.output() + srv.errors();
    const r = await raw(srv.port + 363, 'GET /api/ping HTTP/1.1\r\n\r\n');
    expect(r.text).not.toMatch(/^HTTP/);
    expect(r.closed).toBe(true);
    expect(srv.output() + srv.errors()).toBe(before);
  });
});

test('old videos are cleaned at start, with their emptied day folder', async () => {
  const dir = tempDir();
  const old = path.join(dir, 'arhiv', 'video', '2020-01-01');
  const kept = path.join(dir, 'arhiv', 'video', '2020-01-02');
  fs.mkdirSync(old, { recursive: true });
  fs.mkdirSync(kept, { recursive: true });
  fs.writeFileSync(path.join(old, 'a.webm'), 'x');
  fs.writeFileSync(path.join(kept, 'b.webm'), 'x');
  const eightDays = (Date.now() - 8 * 86400_000) / 1000;
  fs.utimesSync(path.join(old, 'a.webm'), eightDays, eightDays);
  const s = await startHallServer({ dir, page: null });
  try {
    for (let i = 0; i < 50 && fs.existsSync(old); i++) await new Promise((r) => setTimeout(r, 50));
    expect(fs.existsSync(old)).toBe(false);
    expect(fs.existsSync(path.join(kept, 'b.webm'))).toBe(true);
  } finally {
    await s.kill();
  }
});
