import net from 'node:net';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startHallServer, type HallServer } from '../support/hall-server';
import { answers, full, get, raw, set, sleep } from './http';

let srv: HallServer;
beforeAll(async () => {
  srv = await startHallServer({ page: null });
});
afterAll(async () => {
  await srv?.kill();
});

test.each([
  ['a malformed request line', 'GARBAGE\r\n\r\n', /^HTTP\/1\.1 400/],
  ['a target with a space', 'GET /a b HTTP/1.1\r\n\r\n', /^HTTP\/1\.1 400/],
  ['an unknown version', 'GET / HTTP/7.0\r\n\r\n', /^HTTP\/1\.1 400/],
  ['headers over the limit', `GET / HTTP/1.1\r\nX-Big: ${'a'.repeat(70000)}\r\n\r\n`, /^HTTP\/1\.1 431/],
])('%s gets an error and a closed connection', async (_name, request, expected) => {
  const r = await raw(srv.port, request);
  expect(r.text).toMatch(expected);
  expect(r.closed).toBe(true);
});

test('a body shorter than announced is dropped with its connection and applies nothing', async () => {
  const body = JSON.stringify({ col: 'cats', id: 'short', val: {} });
  const r = await raw(srv.port, `POST /api/set HTTP/1.1\r\nContent-Length: ${body.length + 10}\r\n\r\n${body}`, {
    endAfterWrite: true,
  });
  expect(r.closed).toBe(true);
  expect(r.text).toBe('');
  expect((await full(srv.port)).cats.short).toBeUndefined();
});

test('clients that stall or vanish do not hold up the others', async () => {
  const stalled: net.Socket[] = [];
  for (let i = 0; i < 20; i++) {
    const s = net.connect(srv.port, '127.0.0.1');
    s.on('error', () => {});
    // half a header, half a body, or a body that never comes
    s.write(i % 3 === 0 ? 'GET /api/pi' : i % 3 === 1 ? 'POST /api/set HTTP/1.1\r\nContent-Length: 100\r\n\r\n{"co' : 'POST /api/setm HTTP/1.1\r\nContent-Length: 50\r\n\r\n');
    stalled.push(s);
  }
  for (let i = 0; i < 10; i++) {
    const s = net.connect(srv.port, '127.0.0.1');
    s.on('error', () => {});
    s.write('GET /api/changes?since=-1 HTTP/1.1\r\n\r\n', () => s.destroy());
  }
  await sleep(100);
  const answers = await Promise.all(Array.from({ length: 20 }, (_, i) => set(srv.port, 'cats', `busy${i}`, { i })));
  expect(answers.every((a) => a.status === 200)).toBe(true);
  for (const s of stalled) s.destroy();
  expect(srv.errors()).toBe('');
});

test('keep-alive serves several requests on one connection, and Expect: 100-continue is honoured', async () => {
  const body = JSON.stringify({ col: 'cats', id: 'ka', val: { n: 1 } });
  const r = await raw(
    srv.port,
    'GET /api/ping HTTP/1.1\r\nHost: x\r\n\r\n' +
      `POST /api/set HTTP/1.1\r\nHost: x\r\nContent-Length: ${body.length}\r\n\r\n${body}` +
      'GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n',
    { waitMs: 10000, until: answers(3) },
  );
  const statuses = [...r.text.matchAll(/HTTP\/1\.1 (\d+)/g)].map((m) => m[1]);
  expect(statuses).toEqual(['200', '200', '404']);

  const cont = await new Promise<string>((resolve) => {
    const s = net.connect(srv.port, '127.0.0.1');
    let text = '';
    s.setEncoding('utf8');
    s.on('data', (d: string) => {
      text += d;
      if (text.startsWith('HTTP/1.1 100') && !text.includes('"ok"') && !text.includes('sent')) {
        text += 'sent';
        s.write(JSON.stringify({ col: 'cats', id: 'cont', val: {} }).padEnd(50, ' '));
      }
      if (text.includes('"denied"')) {
        s.destroy();
        resolve(text);
      }
    });
    s.write('POST /api/set HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 50\r\n\r\n');
  });
  expect(cont).toMatch(/^HTTP\/1\.1 100 Continue/);
  expect(cont).toMatch(/HTTP\/1\.1 200 OK/);
  expect((await full(srv.port)).cats.cont).toEqual({});
  expect((await get(srv.port, '/api/ping')).status).toBe(200);
});
