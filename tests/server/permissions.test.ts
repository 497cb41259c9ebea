import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startHallServer, type HallServer } from '../support/hall-server';
import permissionCases from '../support/permission-cases.json';
import { OTHER_COMPUTER, devId, full, get, post, set, setm } from './http';

/** One case of the shared table (tests/support/permission-cases.json). */
interface PermissionCase {
  role: string;
  col: string;
  id: string;
  stored?: unknown;
  val: unknown;
  allowed: boolean;
}

let srv: HallServer;
const settings = { name: 'Кубок города', adminId: devId('main-pc'), adminPin: 'k3j9x', tatami: 2, matCrew: {}, diploma: { font: 'A' } };
// What every device receives: the PIN stays on the server.
const shownSettings = { ...settings, adminPin: '*' };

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
  for (const [dev, grant] of Object.entries(grants)) await asServer('grants', devId(dev), grant);
  await asServer('cats', 'c1', { name: 'М-66', draw: [1, 2] });
});
afterAll(async () => {
  await srv?.kill();
});

const from = (device?: string) => ({ from: OTHER_COMPUTER, device });

describe('another computer in the hall', () => {
  test('is not local and writes only as who it is', async () => {
    expect((await get(srv.port, '/api/ping', from())).json.local).toBe(false);
    const cases: [string | undefined, string, string, unknown, boolean][] = [
      [undefined, 'athletes', 'a1', {}, false],
      [undefined, 'devices', 'x', {}, false],
      ['mat2', 'cats', 'c7', {}, true],
      ['scales', 'athletes', 'a1', { name: 'Петров' }, true],
      ['scales', 'tatami', 't1', { seq: 1 }, true], // through extra
      ['head', 'meta', 'settings', { ...shownSettings, matCrew: { 1: ['Сидоров'] }, tatami: 3 }, true],
      ['award', 'cats', 'c1', { name: 'М-66', draw: [1, 2], awarded: true }, true],
      ['award', 'cats', 'c1', { name: 'М-66', draw: [2, 1], awarded: true }, false],
      ['revoked', 'athletes', 'a3', {}, false],
      ['revoked', 'devices', devId('revoked'), { beat: 1 }, true],
      ['revoked', 'devices', devId('mat2'), { beat: 1 }, false],
      ['revoked', 'devices', 'revoked', { beat: 1 }, false],
      ['stranger', 'devices', devId('stranger'), { beat: 1 }, true],
      // the identifiers everyone can read are no keys: presenting one gains nothing
      [devId('main-pc'), 'athletes', 'a9', {}, false],
      [devId('secretary'), 'athletes', 'a9', {}, false],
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

  test('writes what its role allows, by the table the page follows too', async () => {
    const s = await startHallServer({ page: null });
    try {
      const device = (role: string) => ({ from: OTHER_COMPUTER, device: `role:${role}` });
      for (const role of new Set(permissionCases.cases.map((c) => c.role))) {
        expect((await set(s.port, 'grants', devId(`role:${role}`), { role })).status).toBe(200);
      }
      for (const c of permissionCases.cases as PermissionCase[]) {
        // the hall as the case finds it, set up by the server computer
        await set(s.port, 'meta', 'settings', permissionCases.settings);
        if (!(c.col === 'meta' && c.id === 'settings')) await set(s.port, c.col, c.id, c.stored ?? null);
        const r = await set(s.port, c.col, c.id, c.val, device(c.role));
        const label = `${c.role} ${c.col}/${c.id} ${JSON.stringify(c.val)}`;
        expect(r.status, label).toBe(c.allowed ? 200 : 403);
        const stored = c.col === 'meta' && c.id === 'settings' ? permissionCases.settings : c.stored;
        expect((await full(s.port))[c.col][c.id], label).toEqual((c.allowed ? c.val : stored) ?? undefined);
      }
    } finally {
      await s.kill();
    }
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
      // from a computer of their own, so that these refusals do not slow down the one below
      const r = await post(srv.port, '/api/admin', body, { from: '127.0.0.3', device });
      expect(r.status).toBe(403);
      expect(r.text).toBe('{"error":"pin"}');
    }
    const ok = await post(srv.port, '/api/admin', { pin: 'k3j9x' }, from('tablet'));
    expect(ok.status).toBe(200);
    expect(ok.text).toBe('{"ok":true}');
    const s = (await full(srv.port)).meta.settings;
    expect(s.adminId).toBe(devId('tablet'));
    expect(s.adminPin).toBe('*');
    expect(s.name).toBe('Кубок города');
    // the new main computer writes everything; the old one is an ordinary device now
    expect((await set(srv.port, 'grants', devId('x'), { role: 'full' }, from('tablet'))).status).toBe(200);
    expect((await set(srv.port, 'grants', 'y', { role: 'full' }, from('main-pc'))).status).toBe(403);
  });

  test('guessing is slowed down: after five wrong PINs a computer is refused for a minute', async () => {
    const s = await startHallServer({ page: null });
    try {
      await set(s.port, 'meta', 'settings', { adminId: devId('pc'), adminPin: 'right' });
      for (let i = 0; i < 5; i++) expect((await post(s.port, '/api/admin', { pin: `no${i}` }, from('guess'))).status).toBe(403);
      expect((await post(s.port, '/api/admin', { pin: 'right' }, from('guess'))).status).toBe(403);
      expect((await full(s.port)).meta.settings.adminId).toBe(devId('pc'));
      // another computer is not held up
      expect((await post(s.port, '/api/admin', { pin: 'right' }, { device: 'other' })).status).toBe(200);
    } finally {
      await s.kill();
    }
  });

  test('the PIN never travels to devices, and writing the settings back keeps it', async () => {
    const s = await startHallServer({ page: null });
    try {
      const { rev } = (await set(s.port, 'meta', 'settings', { name: 'К', adminPin: 'secret1' })).json;
      const fullState = await get(s.port, '/api/changes?since=-1');
      expect(fullState.json.full.meta.settings).toEqual({ name: 'К', adminPin: '*' });
      const poll = get(s.port, `/api/changes?since=${rev}`);
      await set(s.port, 'meta', 'settings', { name: 'К2', adminPin: '*' });
      const changes = await poll;
      expect(changes.json.ch[0].val).toEqual({ name: 'К2', adminPin: '*' });
      expect(fullState.text + changes.text).not.toContain('secret1');
      expect((await post(s.port, '/api/admin', { pin: 'secret1' }, from('x'))).status).toBe(200);
    } finally {
      await s.kill();
    }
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
    await set(s.port, 'meta', 'settings', { adminId: devId('pc') });
    expect((await set(s.port, 'athletes', 'a', {}, from())).status).toBe(403);
  } finally {
    await s.kill();
  }
});
