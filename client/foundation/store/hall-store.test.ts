import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emptyReplica } from '../../model/collections';
import { HallStore, splitBatch } from './hall-store';
import { ServerClock } from './server-clock';
import { FakeHall, fullState, json } from './testing/fake-hall';
import { TEXT_NO_ACCESS, type StoreHooks } from './types';

function setup(opts: { controller?: string } = {}) {
  const hall = new FakeHall();
  const toasts: string[] = [];
  const synced: string[] = [];
  const hooks: StoreHooks = {
    applied: (_col, id) => synced.push(id),
    owns: (_col, id) => id === opts.controller,
    toast: (t) => toasts.push(t),
    status: () => {},
  };
  const replica = emptyReplica();
  const store = new HallStore({ replica, clock: new ServerClock(), hooks, deviceKey: 'dtest01', info: null, fetch: hall.fetch });
  const onChange = vi.fn();
  store.start(onChange);
  return { hall, store, replica, toasts, synced, onChange };
}

const tick = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('hall mode: receiving', () => {
  it('asks for the full state first, then follows change lists', async () => {
    const { hall, replica, onChange, store } = setup();
    await tick();
    expect(hall.answer({ rev: 3, full: fullState({ meta: { settings: { name: 'A' } }, athletes: { a1: { id: 'a1' } } }) })).toBe(-1);
    await tick();
    expect(replica.settings).toEqual({ name: 'A' });
    expect(Object.keys(replica.athletes)).toEqual(['a1']);
    expect(onChange).toHaveBeenCalledTimes(1);
    const athletesBefore = replica.athletes;
    const catsBefore = replica.cats;
    expect(hall.answer({ rev: 4, ch: [{ col: 'athletes', id: 'a2', val: { id: 'a2' } }] })).toBe(3);
    await tick();
    expect(Object.keys(replica.athletes).sort()).toEqual(['a1', 'a2']);
    // copy-on-write: the touched map is new, the others are the same objects
    expect(replica.athletes).not.toBe(athletesBefore);
    expect(replica.cats).toBe(catsBefore);
    expect(hall.answer({ rev: 5, ch: [{ col: 'athletes', id: 'a1', val: null }] })).toBe(4);
    await tick();
    expect(Object.keys(replica.athletes)).toEqual(['a2']);
    expect(hall.lastSince).toBe(5);
    store.stop();
  });

  it('keeps a pending local write visible over an incoming change and a full state', async () => {
    const { hall, store, replica } = setup();
    await tick();
    hall.answer({ rev: 1, full: fullState() });
    await tick();
    hall.rule = () => new Promise(() => {}); // the batch never comes back: the write stays in flight
    await store.set('athletes', 'a1', { id: 'a1', name: 'mine' } as never);
    await store.set('athletes', 'a2', { id: 'a2', name: 'mine' } as never);
    await tick(); // a1 and a2 in flight
    await store.set('athletes', 'a1', { id: 'a1', name: 'newer' } as never); // pending
    hall.answer({ rev: 2, ch: [{ col: 'athletes', id: 'a1', val: { id: 'a1', name: 'theirs' } }, { col: 'athletes', id: 'a2', val: { id: 'a2', name: 'theirs' } }] });
    await tick();
    expect(replica.athletes.a1!.name).toBe('newer');
    expect(replica.athletes.a2!.name).toBe('mine'); // in flight: the acknowledgement tells which is newer
    hall.answer({ rev: 3, full: fullState({ athletes: { a1: { id: 'a1', name: 'old' } } }) });
    await tick();
    expect(replica.athletes.a1!.name).toBe('newer');
    store.stop();
  });

  it('after a lost connection asks for the full state again, so a restarted server cannot skip changes', async () => {
    const { hall, store, replica, onChange } = setup();
    await tick();
    hall.answer({ rev: 7, full: fullState({ athletes: { a1: { id: 'a1' } } }) });
    await tick();
    hall.failPoll();
    await tick();
    expect(store.fail).toBe(true);
    expect(hall.polls).toHaveLength(0);
    await tick(1500);
    expect(hall.lastSince).toBe(-1);
    onChange.mockClear();
    hall.answer({ rev: 2, full: fullState({ athletes: { a9: { id: 'a9' } } }) });
    await tick();
    expect(store.fail).toBe(false);
    expect(Object.keys(replica.athletes)).toEqual(['a9']);
    expect(onChange).toHaveBeenCalled();
    store.stop();
  });

  it('treats a non-2xx or unparsable answer as a failure and retries after 1.5 s', async () => {
    const { hall, store } = setup();
    await tick();
    hall.polls.shift()!.resolve(new Response('oops', { status: 200 }));
    await tick();
    expect(store.fail).toBe(true);
    await tick(1499);
    expect(hall.polls).toHaveLength(0);
    await tick(1);
    expect(hall.polls).toHaveLength(1);
    hall.polls.shift()!.resolve(json({ error: 'x' }, 500));
    await tick();
    expect(store.fail).toBe(true);
    store.stop();
  });

  it('gives up a poll after 35 s without an answer', async () => {
    const { hall, store } = setup();
    await tick();
    expect(hall.polls).toHaveLength(1);
    await tick(35_000);
    expect(store.fail).toBe(true);
    store.stop();
  });
});

describe('hall mode: mat documents', () => {
  const bout = (seq: number, extra: Record<string, unknown> = {}) => ({ v: 1, matchId: 'm1', seq, ...extra });

  async function withLocalMat(controller?: string) {
    const s = setup({ controller });
    await tick();
    s.hall.answer({ rev: 1, full: fullState({ tatami: { t1: bout(10, { who: 'local' }) } }) });
    await tick();
    return s;
  }

  it('the mat panel ignores an older copy of its own bout', async () => {
    const { hall, replica, store } = await withLocalMat('t1');
    hall.answer({ rev: 2, ch: [{ col: 'tatami', id: 't1', val: bout(9, { who: 'old' }) }] });
    await tick(10_000);
    expect(replica.tatami.t1!.who).toBe('local');
    store.stop();
  });

  it('other screens take an older copy after 4 s unless something newer came', async () => {
    const { hall, replica, store, onChange } = await withLocalMat();
    hall.answer({ rev: 2, ch: [{ col: 'tatami', id: 't1', val: bout(9, { who: 'old' }) }] });
    await tick(3999);
    expect(replica.tatami.t1!.who).toBe('local');
    onChange.mockClear();
    await tick(1);
    expect(replica.tatami.t1!.who).toBe('old');
    expect(onChange).toHaveBeenCalledTimes(1);

    hall.answer({ rev: 3, ch: [{ col: 'tatami', id: 't1', val: bout(12, { who: 'new' }) }] });
    await tick();
    hall.answer({ rev: 4, ch: [{ col: 'tatami', id: 't1', val: bout(11, { who: 'stale' }) }] });
    await tick(1000);
    hall.answer({ rev: 5, ch: [{ col: 'tatami', id: 't1', val: bout(13, { who: 'newest' }) }] });
    await tick(5000);
    expect(replica.tatami.t1!.who).toBe('newest'); // the newer copy cancelled the wait
    store.stop();
  });

  it('a copy of another bout, or with a higher seq, applies at once', async () => {
    const { hall, replica, store, synced } = await withLocalMat('t1');
    hall.answer({ rev: 2, ch: [{ col: 'tatami', id: 't1', val: { v: 1, matchId: 'm2', seq: 1 } }] });
    await tick();
    expect(replica.tatami.t1!.matchId).toBe('m2');
    expect(synced).toEqual(['t1', 't1']);
    store.stop();
  });
});

describe('hall mode: sending', () => {
  async function ready() {
    const s = setup();
    await tick();
    s.hall.answer({ rev: 1, full: fullState() });
    await tick();
    return s;
  }

  it('sends all writes of one turn as one batch, with the device id', async () => {
    const { hall, store, replica } = await ready();
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await store.set('cats', 'c1', { id: 'c1' } as never);
    await store.del('athletes', 'a0');
    expect(replica.athletes.a1).toBeDefined(); // the replica does not wait for the network
    expect(hall.requests).toHaveLength(0);
    await tick();
    expect(hall.requests).toHaveLength(1);
    expect(hall.requests[0]!.path).toBe('/api/setm');
    expect(hall.requests[0]!.device).toBe('dtest01');
    expect(hall.requests[0]!.items.map((i) => `${i.col}/${i.id}`)).toEqual(['athletes/a1', 'cats/c1', 'athletes/a0']);
    expect(hall.requests[0]!.items[2]!.val).toBeNull();
    store.stop();
  });

  it('retries a failed batch with back-off and never sends an older value over a newer one', async () => {
    const { hall, store } = await ready();
    let down = true;
    let failInFlight: () => void = () => {};
    hall.rule = () =>
      down
        ? new Promise<'network'>((resolve) => {
            failInFlight = () => resolve('network');
          })
        : json({ ok: true, rev: 9, denied: [] });
    await store.set('athletes', 'a1', { id: 'a1', v: 1 } as never);
    await store.set('athletes', 'a2', { id: 'a2', v: 1 } as never);
    await tick();
    expect(hall.requests).toHaveLength(1);
    await store.set('athletes', 'a1', { id: 'a1', v: 2 } as never); // written again while in flight
    failInFlight();
    await tick();
    expect(store.fail).toBe(true);
    await tick(399);
    expect(hall.requests).toHaveLength(1);
    await tick(1); // 0.4 s after the first failure
    expect(hall.requests).toHaveLength(2);
    failInFlight();
    await tick(799);
    expect(hall.requests).toHaveLength(2);
    down = false;
    await tick(1); // 0.8 s after the second
    expect(hall.requests).toHaveLength(3);
    // the failed a2 goes first, as it was written first; a1 only with its newer value
    expect(hall.requests[2]!.items.map((i) => [i.id, i.val!.v])).toEqual([['a2', 1], ['a1', 2]]);
    expect(store.fail).toBe(false);
    expect(store.pendingCount).toBe(0);
    store.stop();
  });

  it('caps the back-off at 5 s', async () => {
    const { hall, store } = await ready();
    hall.rule = () => 'network';
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await tick();
    for (let i = 1; i <= 14; i++) await tick(Math.min(5, 0.4 * i) * 1000);
    const n = hall.requests.length;
    expect(n).toBe(15);
    await tick(4999);
    expect(hall.requests).toHaveLength(n);
    await tick(1);
    expect(hall.requests).toHaveLength(n + 1);
    store.stop();
  });

  it('reports denied items once per batch and keeps them in the replica until the server sends them', async () => {
    const { hall, store, replica, toasts } = await ready();
    hall.rule = (items) => json({ ok: true, rev: 3, denied: items.map((i) => `${i.col}/${i.id}`) });
    await store.set('grants', 'd1', { role: 'full' } as never);
    await store.set('grants', 'd2', { role: 'full' } as never);
    await tick();
    expect(toasts).toEqual([TEXT_NO_ACCESS]);
    expect(replica.grants.d1).toBeDefined();
    hall.answer({ rev: 3, full: fullState() });
    await tick();
    expect(replica.grants.d1).toBeUndefined();
    store.stop();
  });

  it('switches to single writes for good when the server has no batches', async () => {
    const { hall, store, toasts } = await ready();
    hall.rule = (items, path) => {
      if (path === '/api/setm') return json({}, 404);
      return items[0]!.col === 'grants' ? json({ error: 'no access' }, 403) : json({ ok: true, rev: 2, denied: [] });
    };
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await store.set('grants', 'd1', { role: 'x' } as never);
    await tick();
    expect(hall.requests.map((r) => r.path)).toEqual(['/api/setm', '/api/set', '/api/set']);
    expect(toasts).toEqual([TEXT_NO_ACCESS]);
    await store.set('athletes', 'a2', { id: 'a2' } as never);
    await tick();
    expect(hall.requests.map((r) => r.path).slice(3)).toEqual(['/api/set']);
    store.stop();
  });

  it('isolates a document the server refuses as bad, so the rest of the batch still lands', async () => {
    const { hall, store, toasts } = await ready();
    hall.rule = (items) => (items.some((i) => i.id === 'bad') ? json({ error: 'bad request' }, 400) : json({ ok: true, rev: 2, denied: [] }));
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await store.set('athletes', 'bad', { id: 'bad' } as never);
    await store.set('athletes', 'a3', { id: 'a3' } as never);
    await tick();
    const delivered = hall.requests.filter((r) => r.items.every((i) => i.id !== 'bad')).flatMap((r) => r.items.map((i) => i.id));
    expect(delivered).toEqual(['a1', 'a3']);
    expect(toasts).toHaveLength(1);
    expect(store.pendingCount).toBe(0);
    expect(store.fail).toBe(false);
    store.stop();
  });

  it('refuses a write to an unknown collection or a bad id before it reaches the replica', async () => {
    const { store, replica } = await ready();
    await expect(store.set('nope' as never, 'x', {} as never)).rejects.toThrow(/collection/);
    await expect(store.set('athletes', 'a b', {} as never)).rejects.toThrow(/id/);
    await expect(store.set('athletes', 'x'.repeat(201), {} as never)).rejects.toThrow(/id/);
    await expect(store.set('athletes', 'a1', [] as never)).rejects.toThrow(/object/);
    expect(Object.keys(replica.athletes)).toEqual([]);
    store.stop();
  });

  it('runs a batch of actions in one turn: one request', async () => {
    const { hall, store } = await ready();
    const actions = Array.from({ length: 300 }, (_, i) => () => store.set('athletes', `a${i}`, { id: `a${i}` } as never));
    await store.batch('Импорт', actions);
    await tick();
    expect(hall.requests).toHaveLength(1);
    expect(hall.requests[0]!.items).toHaveLength(300);
    store.stop();
  });
});

describe('hall mode: a write on its way is never replaced by an older copy', () => {
  const settings = (sig: string) => ({ name: 'T', sig });
  async function inFlight() {
    const s = setup();
    await tick();
    s.hall.answer({ rev: 1, full: fullState({ meta: { settings: settings('A') } }) });
    await tick();
    let ack: (rev: number) => void = () => {};
    s.hall.rule = () => new Promise((resolve) => (ack = (rev) => resolve(json({ ok: true, rev, denied: [] }))));
    s.store.set('meta', 'settings', settings('B') as never);
    await tick();
    expect(s.hall.requests).toHaveLength(1);
    return { ...s, ack: async (rev: number) => (ack(rev), tick()) };
  }

  it('holds older copies from change lists and full states while in flight and after the acknowledgement', async () => {
    const { hall, store, replica, ack } = await inFlight();
    const mine = replica.settings;
    // answered before the write landed, delivered while it is in flight
    hall.answer({ rev: 2, ch: [{ col: 'meta', id: 'settings', val: settings('A') }] });
    await tick();
    expect(replica.settings!.sig).toBe('B');
    await ack(3);
    // delivered after the acknowledgement, still from before the write
    hall.answer({ rev: 2, full: fullState({ meta: { settings: settings('A') } }) });
    await tick();
    expect(replica.settings!.sig).toBe('B');
    // the write's echo: nothing changes, not even the document's identity
    hall.answer({ rev: 3, ch: [{ col: 'meta', id: 'settings', val: settings('B') }] });
    await tick();
    expect(replica.settings).toBe(mine);
    // from then on the server's order decides again
    hall.answer({ rev: 4, ch: [{ col: 'meta', id: 'settings', val: settings('C') }] });
    await tick();
    expect(replica.settings!.sig).toBe('C');
    store.stop();
  });

  it.each([
    ['a change list', (rev: number) => ({ rev, ch: [{ col: 'meta', id: 'settings', val: settings('C') }] })],
    ['a full state', (rev: number) => ({ rev, full: fullState({ meta: { settings: settings('C') } }) })],
  ])('shows a newer copy from elsewhere in %s once the acknowledgement places the write before it', async (_what, answer) => {
    const { hall, store, replica, ack, onChange } = await inFlight();
    hall.answer(answer(3));
    await tick();
    expect(replica.settings!.sig).toBe('B');
    onChange.mockClear();
    await ack(2);
    expect(replica.settings!.sig).toBe('C');
    expect(onChange).toHaveBeenCalled();
    store.stop();
  });

  it('a poll sent after the acknowledgement settles the write even when the server counts anew', async () => {
    const { hall, store, replica, ack } = await inFlight();
    await ack(50);
    hall.answer({ rev: 2, full: fullState({ meta: { settings: settings('A') } }) }); // sent before
    await tick();
    expect(replica.settings!.sig).toBe('B');
    hall.answer({ rev: 3, full: fullState({ meta: { settings: settings('R') } }) }); // sent after
    await tick();
    expect(replica.settings!.sig).toBe('R');
    store.stop();
  });

  it('a denied write gives way to the copy the server holds', async () => {
    const { hall, store, replica, ack } = await inFlight();
    await ack(1);
    let deny: () => void = () => {};
    hall.rule = () => new Promise((resolve) => (deny = () => resolve(json({ ok: true, rev: 2, denied: ['meta/settings'] }))));
    store.set('meta', 'settings', settings('D') as never);
    await tick();
    hall.answer({ rev: 2, ch: [{ col: 'meta', id: 'settings', val: settings('A') }] });
    await tick();
    expect(replica.settings!.sig).toBe('D');
    deny();
    await tick();
    expect(replica.settings!.sig).toBe('A');
    store.stop();
  });
});

describe('hall mode: acknowledged writes a restarted server lost', () => {
  const settings = (sig: string) => ({ name: 'T', sig });
  /** A write acknowledged at revision 3 by start b1, which then has saved up to `saved` when it dies. */
  async function ackedThenKilled(saved: number) {
    const s = setup();
    await tick();
    s.hall.answer({ rev: 1, boot: 'b1', saved: 1, full: fullState({ meta: { settings: settings('A') } }) });
    await tick();
    s.hall.rule = () => json({ ok: true, rev: 3, denied: [] });
    s.store.set('meta', 'settings', settings('B') as never);
    await tick();
    s.hall.answer({ rev: 3, boot: 'b1', saved, ch: [{ col: 'meta', id: 'settings', val: settings('B') }] });
    await tick();
    expect(s.store.unsettled).toBe(0);
    s.hall.failPoll();
    await tick(1500);
    s.hall.requests.length = 0;
    return s;
  }
  const sentAgain = (hall: FakeHall) => hall.requests.flatMap((r) => r.items.map((i) => (i.val as { sig?: string } | null)?.sig));

  it.each([
    ['not saved, the new start lacks it: sent again and shown', 1, 'b2', 'A', ['B'], 'B'],
    ['saved before the kill: the new start stands', 3, 'b2', 'A', [], 'A'],
    ['not saved, the new start has it anyway: nothing sent', 1, 'b2', 'B', [], 'B'],
    ['the same start after a lost connection: nothing sent', 1, 'b1', 'C', [], 'C'],
  ])('%s', async (_what, saved, boot, theirs, resent, shown) => {
    const { hall, store, replica } = await ackedThenKilled(saved);
    hall.answer({ rev: 1, boot, saved: 1, full: fullState({ meta: { settings: settings(theirs) } }) });
    await tick();
    expect(sentAgain(hall)).toEqual(resent);
    expect(replica.settings!.sig).toBe(shown);
    store.stop();
  });

  it('a change list of another start is no continuation: the full state is asked for', async () => {
    const { hall, store } = setup();
    await tick();
    hall.answer({ rev: 5, boot: 'b1', saved: 5, full: fullState() });
    await tick();
    hall.answer({ rev: 6, boot: 'b2', saved: 0, ch: [] });
    await tick();
    expect(hall.lastSince).toBe(-1);
    store.stop();
  });
});

describe('splitBatch', () => {
  const w = (i: number, size = 10) => ({ col: 'athletes' as const, id: `a${i}`, val: { s: 'x'.repeat(size) } });
  it.each([
    [1999, 1],
    [2000, 1],
    [2001, 2],
    [4500, 3],
  ])('%i items make %i request(s)', (n, chunks) => {
    const parts = splitBatch(Array.from({ length: n }, (_, i) => w(i)));
    expect(parts).toHaveLength(chunks);
    expect(parts.flat()).toHaveLength(n);
  });
  it('keeps each request under 16 MiB', () => {
    const parts = splitBatch(Array.from({ length: 5 }, (_, i) => w(i, 6 * 1024 * 1024)));
    expect(parts.map((p) => p.length)).toEqual([2, 2, 1]);
  });
});
