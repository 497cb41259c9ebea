import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHost, FakeHostDatabase } from '../host/fake-host';
import { emptyReplica } from '../../model/collections';
import { chooseMode } from './choose-mode';
import {
  DbStore,
  TEXT_DB_FULL,
  TEXT_DB_LOST,
  TEXT_DB_NO_RIGHT,
  TEXT_DB_READONLY,
  TEXT_DB_REVOKED,
  TEXT_DB_SAVE_FAILED,
} from './db-store';
import type { StoreHooks } from './types';

function setup(db = new FakeHostDatabase(), opts: { controller?: string; readonly?: boolean } = {}) {
  const toasts: string[] = [];
  const hooks: StoreHooks = {
    applied: () => {},
    owns: (_col, id) => id === opts.controller,
    toast: (t) => toasts.push(t),
    status: () => {},
  };
  const replica = emptyReplica();
  const store = new DbStore({ db, replica, hooks, readonly: opts.readonly });
  const onChange = vi.fn();
  store.start(onChange);
  return { db, store, replica, toasts, onChange };
}

const tick = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('db mode', () => {
  it('follows snapshots of every collection and writes each document through the database', async () => {
    const db = new FakeHostDatabase();
    db.remoteWrite('meta', 'settings', { name: 'T' });
    const { store, replica } = setup(db);
    await tick();
    expect(replica.settings).toEqual({ name: 'T' });
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await tick();
    expect(db.writes.map((w) => w.path)).toEqual(['athletes/a1']);
    db.remoteWrite('athletes', 'a2', { id: 'a2' });
    expect(Object.keys(replica.athletes).sort()).toEqual(['a1', 'a2']);
    await store.del('athletes', 'a1');
    await tick();
    expect(Object.keys(replica.athletes)).toEqual(['a2']);
  });

  it('raises fail when no snapshot from the server (not the cache) comes within 10 s', async () => {
    const db = new FakeHostDatabase();
    db.online = false;
    const { store } = setup(db);
    await tick(9999);
    expect(store.fail).toBe(false);
    await tick(1);
    expect(store.fail).toBe(true);
    db.online = true;
    db.emit('cats', true);
    expect(store.fail).toBe(true);
    db.emit('cats');
    expect(store.fail).toBe(false);
  });

  it.each([
    ['invalid_argument', TEXT_DB_NO_RIGHT, true],
    ['quota_exceeded', TEXT_DB_FULL, false],
    ['revoked', TEXT_DB_REVOKED, false],
  ])('a write failing with %s stops with its message', async (code, text, readonly) => {
    const { db, store, toasts } = setup();
    await tick();
    db.failNext = [code];
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await tick(60_000);
    expect(toasts).toEqual([text]);
    expect(db.writes).toHaveLength(0);
    expect(store.readonly).toBe(readonly);
  });

  it('retries other failures with growing pauses, and gives up at the 7th', async () => {
    const { db, store, toasts } = setup();
    await tick();
    db.failNext = Array(7).fill('unavailable');
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await tick();
    expect(store.fail).toBe(true);
    await tick(60_000);
    expect(db.writes).toHaveLength(0);
    expect(toasts).toEqual([TEXT_DB_SAVE_FAILED]);
  });

  it('a retried write takes the newest value of its document', async () => {
    const { db, store } = setup();
    await tick();
    db.failNext = ['unavailable', 'unavailable'];
    await store.set('athletes', 'a1', { id: 'a1', v: 1 } as never);
    await tick();
    await store.set('athletes', 'a1', { id: 'a1', v: 2 } as never);
    await tick(5000);
    expect(db.writes.map((w) => w.value!.v)).toEqual([2]);
    expect(store.fail).toBe(false);
  });

  it('refuses writes when read-only', async () => {
    const { db, store, toasts, replica } = setup(undefined, { readonly: true });
    await tick();
    await store.set('athletes', 'a1', { id: 'a1' } as never);
    await tick();
    expect(toasts).toEqual([TEXT_DB_READONLY]);
    expect(db.writes).toHaveLength(0);
    expect(replica.athletes.a1).toBeUndefined();
  });

  it('a lost subscription says so once', async () => {
    const { db, store, toasts } = setup();
    await tick();
    db.failSnapshots('unavailable');
    db.failSnapshots('unavailable');
    expect(store.fail).toBe(true);
    expect(toasts).toEqual([TEXT_DB_LOST]);
  });

  it('keeps a newer local mat copy on its panel and for 4 s after a remote copy elsewhere', async () => {
    const db = new FakeHostDatabase();
    db.remoteWrite('tatami', 't1', { matchId: 'm', seq: 5 });
    const panel = setup(db, { controller: 't1' });
    const board = setup(db);
    await tick();
    await panel.store.set('tatami', 't1', { matchId: 'm', seq: 6 } as never);
    db.remoteWrite('tatami', 't1', { matchId: 'm', seq: 7 }); // the board applies a remote copy now
    await tick();
    db.remoteWrite('tatami', 't1', { matchId: 'm', seq: 4 }); // an older copy arrives late
    expect(panel.replica.tatami.t1!.seq).toBe(7);
    expect(board.replica.tatami.t1!.seq).toBe(7);
    await tick(4000);
    db.emit('tatami');
    expect(board.replica.tatami.t1!.seq).toBe(4);
    expect(panel.replica.tatami.t1!.seq).toBe(7);
  });

  it('shows batch progress after every fifth action', async () => {
    const { store, toasts, db } = setup();
    await tick();
    const actions = Array.from({ length: 12 }, (_, i) => () => store.set('athletes', `a${i}`, { id: `a${i}` } as never));
    const done = store.batch('Импорт', actions);
    await tick(1000);
    await done;
    expect(toasts).toEqual(['Импорт: 5 из 12', 'Импорт: 10 из 12']);
    await tick();
    expect(db.writes).toHaveLength(12);
  });
});

describe('choice of mode at start', () => {
  const never = new Promise<void>(() => {});
  const env = (over: Partial<Parameters<typeof chooseMode>[0]>) => ({
    protocol: 'file:',
    deviceKey: 'd1',
    showBoot: () => {},
    showSlow: () => {},
    localChosen: never,
    host: null,
    ...over,
  });

  it('takes the host database, read-only when the user may not write', async () => {
    const host = new FakeHost();
    host.canWrite = false;
    const c = await chooseMode(env({ host }));
    expect(c.mode).toBe('db');
    expect(c.mode === 'db' && c.readonly).toBe(true);
  });

  it('offers local work after 5 s, and a database arriving after that choice is dropped', async () => {
    const host = new FakeHost();
    host.dbHangs = true;
    let choose: () => void = () => {};
    const slow = vi.fn();
    const p = chooseMode(env({ host, showSlow: slow, localChosen: new Promise((r) => (choose = r)) }));
    await tick(5000);
    expect(slow).toHaveBeenCalledOnce();
    choose();
    expect((await p).mode).toBe('local');
  });

  it('gives up on the host after 15 s and asks the hall server when the page came over http', async () => {
    const host = new FakeHost();
    host.dbHangs = true;
    const fetch = vi.fn(async () => new Response(JSON.stringify({ ok: true, port: 8080, sport: 8443, addrs: ['192.168.1.5'], local: true, t: 5 })));
    const p = chooseMode(env({ host, protocol: 'http:', fetch }));
    await tick(15_000);
    const c = await p;
    expect(c).toMatchObject({ mode: 'hall', info: { port: 8080, sport: 8443, local: true } });
  });

  it.each([
    ['a page from a file does not ping', 'file:', { ok: true }, 0],
    ['an answer without ok: true is no server', 'http:', { ok: false }, 1],
  ])('%s', async (_n, protocol, body, calls) => {
    const fetch = vi.fn(async () => new Response(JSON.stringify(body)));
    const c = await chooseMode(env({ protocol, fetch }));
    expect(c.mode).toBe('local');
    expect(fetch).toHaveBeenCalledTimes(calls);
  });
});
