import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHallServer, type HallServer } from '../support/hall-server';
import { OTHER_COMPUTER, full, get, post, set, setm } from './http';

let srv: HallServer;
const settings = { name: 'Кубок города', adminId: 'main-pc', adminPin: 'k3j9x', tatami: 2, matCrew: {}, diploma: { font: 'A' } };

async function asServer(col: string, id: string, val: unknown) {
  const r = await set(srv.port, col, id, val);
  expect(r.status).toBe(200);
}

beforeAll(async () => {
  srv = await startHallServer({ page: null });
  await asServer('meta', 'settings', settings);
  const grants: Record<string, object> = {
    mat2: { role: 'tatami-2' },
    scales: { role: 'vesy', extra: ['tatami-1'] },
    head: { role: 'glavsud' },
    award: { role: 'nagrada' },
    secretary: { role: 'full' },
    revoked: { role: 'full', revoked: true },
    tv: { role: 'tablo-1' },
  };
  for (const [dev, grant] of Object.entries(grants)) await asServer('grants', dev, grant);
  await asServer('cats', 'c1', { name: 'М-66', draw: [1, 2] });
});
afterAll(async () => {
  await srv?.kill();
});

const from = (device?: string) => ({ from: OTHER_COMPUTER, device });

describe('another computer in the hall', () => {
  test('is not local and writes only within its role', async () => {
    expect((await get(srv.port, '/api/ping', from())).json.local).toBe(false);
    const cases: [string | undefined, string, string, unknown, boolean][] = [
      [undefined, 'athletes', 'a1', {}, false],
      [undefined, 'devices', 'x', {}, false],
      ['mat2', 'tatami', 't2', { seq: 1 }, true],
      ['mat2', 'cats', 'c7', {}, true],
      ['mat2', 'tatami', 't3', { seq: 1 }, false],
      ['mat2', 'athletes', 'a1', {}, false],
      ['scales', 'athletes', 'a1', { name: 'Петров' }, true],
      ['scales', 'tatami', 't1', { seq: 1 }, true],
      ['head', 'meta', 'settings', { ...settings, matCrew: { 1: ['Сидоров'] }, tatami: 3 }, true],
      ['head', 'meta', 'settings', { ...settings, matCrew: { 1: ['Сидоров'] }, tatami: 3, name: 'Другой' }, false],
      ['award', 'cats', 'c1', { name: 'М-66', draw: [1, 2], awarded: true }, true],
      ['award', 'cats', 'c1', { name: 'М-66', draw: [2, 1], awarded: true }, false],
      ['award', 'cats', 'c-new', { awarded: true }, false],
      ['award', 'cats', 'c1', null, false],
      ['secretary', 'athletes', 'a2', {}, true],
      ['secretary', 'grants', 'mat2', { role: 'full' }, false],
      ['revoked', 'athletes', 'a3', {}, false],
      ['revoked', 'devices', 'revoked', { beat: 1 }, true],
      ['revoked', 'devices', 'mat2', { beat: 1 }, false],
      ['tv', 'tatami', 't1', {}, false],
      ['stranger', 'devices', 'stranger', { beat: 1 }, true],
      ['stranger', 'cats', 'c1', {}, false],
    ];
    for (const [dev, col, id, val, ok] of cases) {
      const r = await set(srv.port, col, id, val, from(dev));
      const label = `${dev} ${col}/${id}`;
      if (ok) {
        expect(r.status, label).toBe(200);
      } else {
        expect(r.status, label).toBe(403);
        expect(r.text, label).toBe('{"error":"no access"}');
      }
    }
    // the award group's mark went in; the refused changes left the category as it was
    expect((await full(srv.port)).cats.c1).toEqual({ name: 'М-66', draw: [1, 2], awarded: true });
  });

  test('in a batch, refused items are listed and the rest applied', async () => {
    const r = await setm(
      srv.port,
      [
        { col: 'tatami', id: 't2', val: { seq: 9 } },
        { col: 'athletes', id: 'zz', val: {} },
        { col: 'cats', id: 'c1', val: { name: 'М-66', draw: [1, 2], awarded: true } },
      ],
      from('mat2'),
    );
    expect(r.status).toBe(200);
    expect(r.json.denied).toEqual(['athletes/zz']);
    const state = await full(srv.port);
    expect(state.tatami.t2).toEqual({ seq: 9 });
    expect(state.athletes.zz).toBeUndefined();
  });

  test('a batch where every item is refused changes nothing', async () => {
    const before = (await get(srv.port, '/api/changes?since=-1')).json.rev;
    const r = await setm(srv.port, [{ col: 'cats', id: 'c1', val: {} }], from('tv'));
    expect(r.json).toEqual({ ok: true, rev: before, denied: ['cats/c1'] });
  });

  test('cannot stop the server', async () => {
    const r = await get(srv.port, '/api/stop', from());
    expect(r.status).toBe(403);
    expect(r.text).toBe('{"ok": false}');
    expect((await get(srv.port, '/api/ping')).status).toBe(200);
  });
});

describe('moving the main computer by PIN', () => {
  test('needs a device id and the stored PIN', async () => {
    const refused = [
      [undefined, { pin: 'k3j9x' }],
      ['tablet', { pin: 'wrong' }],
      ['tablet', { pin: '' }],
      ['tablet', 'not json'],
      ['tablet', undefined],
    ] as const;
    for (const [device, body] of refused) {
      const r = await post(srv.port, '/api/admin', body, from(device));
      expect(r.status).toBe(403);
      expect(r.text).toBe('{"error":"pin"}');
    }
    const ok = await post(srv.port, '/api/admin', { pin: 'k3j9x' }, from('tablet'));
    expect(ok.status).toBe(200);
    expect(ok.text).toBe('{"ok":true}');
    const s = (await full(srv.port)).meta.settings;
    expect(s.adminId).toBe('tablet');
    expect(s.name).toBe('Кубок города');
    // the new main computer writes everything; the old one is an ordinary device now
    expect((await set(srv.port, 'grants', 'x', { role: 'full' }, from('tablet'))).status).toBe(200);
    expect((await set(srv.port, 'grants', 'y', { role: 'full' }, from('main-pc'))).status).toBe(403);
  });

  test('an oversized body is cut at 4096 bytes and refused', async () => {
    const r = await post(srv.port, '/api/admin', JSON.stringify({ pin: 'k3j9x', pad: 'x'.repeat(5000) }), from('big'));
    expect(r.status).toBe(403);
  });
});

test('before a main computer is chosen every device writes everything', async () => {
  const s = await startHallServer({ page: null });
  try {
    expect((await set(s.port, 'grants', 'g', { role: 'full' }, from())).status).toBe(200);
    await set(s.port, 'meta', 'settings', { adminId: 'pc' });
    expect((await set(s.port, 'athletes', 'a', {}, from())).status).toBe(403);
  } finally {
    await s.kill();
  }
});
