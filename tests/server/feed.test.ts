import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHallServer, type HallServer } from '../support/hall-server';
import { answers, full, get, post, raw, set, setm } from './http';

let srv: HallServer;
beforeAll(async () => {
  srv = await startHallServer({ page: null });
});
afterAll(async () => {
  await srv?.kill();
});

describe('reading', () => {
  test('the page is read afresh for every request', async () => {
    fs.writeFileSync(path.join(srv.dir, 'index.html'), '<p>Первая</p>');
    let r = await get(srv.port, '/');
    expect(r.status).toBe(200);
    expect(r.headers['content-type']).toBe('text/html; charset=utf-8');
    expect(r.text).toBe('<p>Первая</p>');
    fs.writeFileSync(path.join(srv.dir, 'index.html'), '<p>Вторая</p>');
    r = await get(srv.port, '/index.html?x=1');
    expect(r.text).toBe('<p>Вторая</p>');
  });

  test('the page goes out gzip-compressed to a browser that takes it, and still as it is now on disk', async () => {
    const page = (n: number) => `<!doctype html><p>Страница ${n}</p>` + '<div class="row">строка</div>'.repeat(2000);
    const asks: [string | undefined, boolean][] = [
      ['gzip, deflate, br', true],
      ['br;q=1.0, GZIP;q=0.5', true],
      ['*', true],
      ['*;q=0, gzip', true],
      ['gzip;q=0, *', false],
      ['gzip;q=0, deflate', false],
      ['deflate', false],
      [undefined, false],
    ];
    for (const n of [1, 2]) {
      fs.writeFileSync(path.join(srv.dir, 'index.html'), page(n));
      for (const [accept, packed] of asks) {
        const r = await get(srv.port, '/', { headers: accept ? { 'Accept-Encoding': accept } : {} });
        expect(r.status).toBe(200);
        expect(r.headers['vary'], String(accept)).toBe('Accept-Encoding');
        expect(r.headers['content-encoding'], String(accept)).toBe(packed ? 'gzip' : undefined);
        const text = packed ? zlib.gunzipSync(r.body).toString('utf8') : r.text;
        expect(text, String(accept)).toBe(page(n));
        if (packed) expect(r.body.length).toBeLessThan(Buffer.byteLength(page(n)) / 10);
      }
    }
  });

  test('ping describes the server and its clock', async () => {
    const before = Date.now();
    const r = await get(srv.port, '/api/ping');
    expect(r.status).toBe(200);
    expect(r.headers['content-type']).toBe('application/json; charset=utf-8');
    expect(r.headers['cache-control']).toBe('no-store');
    expect(Object.keys(r.json)).toEqual(['ok', 'port', 'sport', 'addrs', 'local', 't', 'boot', 'saved']);
    expect(r.json.boot).toMatch(/^[0-9a-f]{16}$/);
    expect(r.json).toMatchObject({ ok: true, port: srv.port, sport: srv.port + 363, local: true });
    expect(r.json.t).toBeGreaterThanOrEqual(before - 5);
    expect(r.json.addrs.every((a: string) => /^\d+\.\d+\.\d+\.\d+$/.test(a) && !a.startsWith('127.'))).toBe(true);
  });

  test('routes match the decoded path alone: a query is no part of it, a near miss is unknown', async () => {
    const write = JSON.stringify({ col: 'cats', id: 'routed', val: {} });
    const cases: [string, string, number, string | RegExp][] = [
      ['GET', '/api/ping?x=1', 200, /^\{"ok": true/],
      ['GET', '/api/%70ing', 200, /^\{"ok": true/],
      ['POST', '/api/set?x=1', 200, /^\{"ok": true, "rev": \d+, "denied": \[\]\}$/],
      ['POST', '/api/admin?x=1', 403, '{"error":"pin"}'],
      ['GET', '/api/nothing', 404, '{}'],
      ['POST', '/api/sets', 404, '{}'],
      ['POST', '/api/videos?name=x.webm', 404, '{}'],
      ['POST', '/api/mediax?id=m1&ext=.png', 404, '{}'],
      ['GET', '/index.htm', 404, '{}'],
      ['GET', '/media', 404, '{}'],
      // a method the path does not take
      ['GET', '/api/set', 404, '{}'],
      ['POST', '/api/ping', 404, '{}'],
      ['POST', '/', 404, '{}'],
    ];
    for (const [method, p, status, body] of cases) {
      const r = method === 'GET' ? await get(srv.port, p) : await post(srv.port, p, write);
      expect(r.status, `${method} ${p}`).toBe(status);
      if (typeof body === 'string') expect(r.text, `${method} ${p}`).toBe(body);
      else expect(r.text, `${method} ${p}`).toMatch(body);
    }
    expect((await full(srv.port)).cats.routed).toEqual({});
  });

  test('methods other than GET and POST answer 501 and close', async () => {
    for (const method of ['PUT', 'DELETE', 'HEAD']) {
      const r = await raw(srv.port, `${method} /api/set HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}`);
      expect(r.text, method).toMatch(/^HTTP\/1\.1 501/);
      expect(r.closed, method).toBe(true);
    }
  });

  test('a small body on a route that takes none is dropped and the connection goes on', async () => {
    const r = await raw(
      srv.port,
      'GET /api/ping HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello' + 'POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}' + 'GET /api/ping HTTP/1.1\r\nHost: x\r\n\r\n',
      { waitMs: 10000, until: answers(3) },
    );
    expect([...r.text.matchAll(/HTTP\/1\.1 (\d+)/g)].map((m) => m[1])).toEqual(['200', '404', '200']);
  });
});

describe('change feed', () => {
  test('since -1 answers with the full state at once, in collection order', async () => {
    const r = await get(srv.port, '/api/changes?since=-1');
    expect(Object.keys(r.json)).toEqual(['rev', 'full', 't', 'boot', 'saved']);
    expect(Object.keys(r.json.full)).toEqual(['meta', 'athletes', 'cats', 'tatami', 'devices', 'grants', 'archive']);
  });

  test('a write wakes a waiting poll with exactly that change', async () => {
    const { rev } = (await set(srv.port, 'cats', 'c-wake', { n: 1 })).json;
    const t0 = Date.now();
    const poll = get(srv.port, `/api/changes?since=${rev}`);
    await new Promise((r) => setTimeout(r, 300));
    await set(srv.port, 'tatami', 't1', { seq: 5, name: 'Ковёр' });
    const answer = (await poll).json;
    // woken by the write, not answered at the end of its 20 s wait
    expect(Date.now() - t0).toBeLessThan(10000);
    expect(answer.rev).toBe(rev + 1);
    expect(answer.ch).toEqual([{ col: 'tatami', id: 't1', val: { seq: 5, name: 'Ковёр' } }]);
  });

  test.concurrent('an up-to-date poll waits about 20 s and answers an empty list', async () => {
    // Other tests write meanwhile; a server of its own keeps this one quiet.
    const quiet = await startHallServer({ page: null });
    try {
      await set(quiet.port, 'cats', 'c1', {});
      const t0 = Date.now();
      const r = await get(quiet.port, '/api/changes?since=1');
      const waited = Date.now() - t0;
      expect(r.json.rev).toBe(1);
      expect(r.json.ch).toEqual([]);
      // it held the request instead of answering at once
      expect(waited).toBeGreaterThan(15000);
      // since=abc counts as 0, so with revisions above 0 the full state comes at once
      const abc = await get(quiet.port, '/api/changes?since=abc');
      expect(abc.json.full.cats).toEqual({ c1: {} });
    } finally {
      await quiet.kill();
    }
  }, 40000);

  test('a device from an earlier run of the server gets the full state at once', async () => {
    const t0 = Date.now();
    const r = await get(srv.port, '/api/changes?since=99999999');
    expect(r.json.full).toBeDefined();
    expect(Date.now() - t0).toBeLessThan(2000);
  });
});

describe('writes', () => {
  test('set stores, replaces whole documents and deletes without val', async () => {
    await set(srv.port, 'athletes', 'a1', { name: 'Иванов', club: 'Динамо' });
    await set(srv.port, 'athletes', 'a1', { name: 'Иванов И.' });
    expect((await full(srv.port)).athletes.a1).toEqual({ name: 'Иванов И.' });
    const del = await set(srv.port, 'athletes', 'a1', undefined);
    expect(del.status).toBe(200);
    expect((await full(srv.port)).athletes.a1).toBeUndefined();
    // deleting a missing document is still an applied write
    const again = await set(srv.port, 'athletes', 'a1', null);
    expect(again.json.rev).toBe(del.json.rev + 1);
  });

  test('answers carry the revision and an empty denied list', async () => {
    const r = await setm(srv.port, [
      { col: 'cats', id: 'c2', val: {} },
      { col: 'cats', id: 'c3', val: {} },
    ]);
    expect(r.text).toMatch(/^\{"ok": true, "rev": \d+, "denied": \[\]\}$/);
  });

  test('validation is all or nothing', async () => {
    const before = (await get(srv.port, '/api/changes?since=-1')).json.rev;
    const bad = [
      { col: 'cats', id: 'x1', val: [1] },
      { col: 'nope', id: 'x1', val: {} },
      { col: 'cats', id: 'a/b', val: {} },
      { col: 'cats', id: 'x'.repeat(201), val: {} },
    ];
    for (const item of bad) {
      const r = await setm(srv.port, [{ col: 'cats', id: 'ok1', val: {} }, item]);
      expect(r.status, JSON.stringify(item).slice(0, 60)).toBe(400);
      expect(r.text).toBe('{"error":"bad request"}');
    }
    expect((await set(srv.port, 'cats', 'x', [1])).status).toBe(400);
    for (const body of ['[1]', '"text"', '{"items": "x"}', '{"items": []}', '{"col": "cats"', Buffer.from([0x7b, 0xff, 0x7d])]) {
      expect((await post(srv.port, '/api/setm', body)).status).toBe(400);
    }
    expect((await post(srv.port, '/api/set', Buffer.from('{"col": "cats", "id": "c\xff", "val": {}}', 'latin1'))).status).toBe(400);
    const after = (await get(srv.port, '/api/changes?since=-1')).json;
    expect(after.rev).toBe(before);
    expect(after.full.cats.ok1).toBeUndefined();
  });

  test('a batch takes up to 2000 items', async () => {
    const items = (n: number) => Array.from({ length: n }, (_, i) => ({ col: 'athletes', id: `b${i}`, val: { i } }));
    expect((await setm(srv.port, items(2001))).status).toBe(400);
    const ok = await setm(srv.port, items(2000));
    expect(ok.status).toBe(200);
    expect(Object.keys((await full(srv.port)).athletes).filter((k) => k.startsWith('b'))).toHaveLength(2000);
  });

  test('a missing, zero, negative or oversized length answers 413 and closes', async () => {
    for (const length of ['0', '-5', 'abc', String(16 * 1024 * 1024 + 1)]) {
      const r = await raw(srv.port, `POST /api/set HTTP/1.1\r\nHost: x\r\nContent-Length: ${length}\r\n\r\n`);
      expect(r.text, length).toMatch(/^HTTP\/1\.1 413/);
      expect(r.text.endsWith('{"error":"size"}')).toBe(true);
      expect(r.closed).toBe(true);
    }
    const none = await raw(srv.port, 'POST /api/setm HTTP/1.1\r\nHost: x\r\n\r\n');
    expect(none.text).toMatch(/^HTTP\/1\.1 413/);
  });

  test('catch-up: 6000 writes later, revision 900 gets the full state and 1000 the changes', async () => {
    const s = await startHallServer({ page: null });
    try {
      for (let k = 0; k < 60; k++) {
        const items = Array.from({ length: 100 }, (_, i) => ({ col: 'tatami', id: 't1', val: { n: k * 100 + i + 1 } }));
        await setm(s.port, items);
      }
      const r900 = (await get(s.port, '/api/changes?since=900')).json;
      expect(r900.full.tatami.t1).toEqual({ n: 6000 });
      const r1000 = (await get(s.port, '/api/changes?since=1000')).json;
      expect(r1000.ch).toHaveLength(5000);
      expect(r1000.ch[0].val).toEqual({ n: 1001 });
      expect(r1000.ch[4999].val).toEqual({ n: 6000 });
    } finally {
      await s.kill();
    }
  });
});
