import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emptyReplica } from '../../model/collections';
import { localKeys, LocalStore, TEXT_LOCAL_ARCHIVE_FAILED, TEXT_LOCAL_SAVE_FAILED, type ChannelLike, type StorageLike } from './local-store';
import type { StoreHooks } from './types';

class MemoryStorage implements StorageLike {
  map = new Map<string, string>();
  full = false;
  getItem(k: string) {
    return this.map.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    if (this.full) throw new DOMException('full', 'QuotaExceededError');
    this.map.set(k, v);
  }
}

/** Channels of one browser: a message reaches every other tab's channel. */
class Bus {
  channels: ChannelLike[] = [];
  open(): ChannelLike {
    const ch: ChannelLike = {
      onmessage: null,
      postMessage: (msg) => {
        for (const o of this.channels) if (o !== ch) o.onmessage?.({ data: msg });
      },
    };
    this.channels.push(ch);
    return ch;
  }
}

const keys = localKeys('judo');

function tab(storage: MemoryStorage, bus: Bus) {
  const toasts: string[] = [];
  const hooks: StoreHooks = { applied: () => {}, owns: () => false, toast: (t) => toasts.push(t), status: () => {} };
  let hide: () => void = () => {};
  const replica = emptyReplica();
  const store = new LocalStore({
    replica,
    hooks,
    keys,
    env: { storage, channel: bus.open(), onHide: (fn) => (hide = fn) },
  });
  const onChange = vi.fn();
  store.start(onChange);
  return { store, replica, toasts, onChange, hide: () => hide() };
}

const stored = (s: MemoryStorage) => JSON.parse(s.map.get(keys.main)!);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('local mode', () => {
  it('keys carry the build sport', () => {
    expect(localKeys('judo')).toEqual({ main: 'judo-turnir-v1-judo', archive: 'judo-turnir-v1-judo-archive', autoCopies: 'judo-avtokopiya-judo' });
    expect(localKeys(null).main).toBe('judo-turnir-v1');
  });

  it('loads the stored tournament, leaving devices and grants empty', () => {
    const s = new MemoryStorage();
    s.map.set(keys.main, JSON.stringify({ meta: { settings: { name: 'T' } }, athletes: { a1: { id: 'a1' } }, grants: { d: {} } }));
    s.map.set(keys.archive, JSON.stringify({ h1: { id: 'h1' } }));
    const { replica } = tab(s, new Bus());
    expect(replica.settings).toEqual({ name: 'T' });
    expect(Object.keys(replica.athletes)).toEqual(['a1']);
    expect(Object.keys(replica.archive)).toEqual(['h1']);
    expect(replica.grants).toEqual({});
  });

  it('writes of one turn are flushed together, and keep what another tab stored meanwhile', async () => {
    const s = new MemoryStorage();
    const bus = new Bus();
    const a = tab(s, bus);
    // another tab writes straight to storage, and its message is lost
    s.map.set(keys.main, JSON.stringify({ athletes: { b1: { id: 'b1' } } }));
    await a.store.set('athletes', 'a1', { id: 'a1' } as never);
    await a.store.set('meta', 'settings', { name: 'X' } as never);
    await vi.advanceTimersByTimeAsync(0);
    const obj = stored(s);
    expect(Object.keys(obj.athletes).sort()).toEqual(['a1', 'b1']);
    expect(obj.meta.settings).toEqual({ name: 'X' });
  });

  it('two tabs follow each other through the channel', async () => {
    const s = new MemoryStorage();
    const bus = new Bus();
    const a = tab(s, bus);
    const b = tab(s, bus);
    b.onChange.mockClear();
    await a.store.set('athletes', 'a1', { id: 'a1', name: 'Иванов' } as never);
    expect(b.replica.athletes.a1).toBeUndefined();
    await vi.advanceTimersByTimeAsync(0);
    expect(b.replica.athletes.a1!.name).toBe('Иванов');
    expect(b.onChange).toHaveBeenCalled();
    await b.store.del('athletes', 'a1');
    await vi.advanceTimersByTimeAsync(0);
    expect(a.replica.athletes.a1).toBeUndefined();
  });

  it('a tab with an unflushed write reloads only after its own flush, losing neither write', async () => {
    const s = new MemoryStorage();
    const bus = new Bus();
    const a = tab(s, bus);
    const b = tab(s, bus);
    await a.store.set('athletes', 'a1', { id: 'a1' } as never);
    await b.store.set('athletes', 'b1', { id: 'b1' } as never);
    await vi.advanceTimersByTimeAsync(0);
    expect(Object.keys(stored(s).athletes).sort()).toEqual(['a1', 'b1']);
    expect(Object.keys(a.replica.athletes).sort()).toEqual(['a1', 'b1']);
    expect(Object.keys(b.replica.athletes).sort()).toEqual(['a1', 'b1']);
  });

  it('flushes a pending write when the page is hidden', async () => {
    const s = new MemoryStorage();
    const a = tab(s, new Bus());
    await a.store.set('athletes', 'a1', { id: 'a1' } as never);
    a.hide();
    expect(Object.keys(stored(s).athletes)).toEqual(['a1']);
  });

  it('a full storage keeps the change in this page and says so', async () => {
    const s = new MemoryStorage();
    const a = tab(s, new Bus());
    s.full = true;
    await a.store.set('athletes', 'a1', { id: 'a1' } as never);
    await vi.advanceTimersByTimeAsync(0);
    expect(a.replica.athletes.a1).toBeDefined();
    expect(a.toasts).toEqual([TEXT_LOCAL_SAVE_FAILED]);
  });

  it('history writes go at once to their own key; a failed one leaves the history unchanged', async () => {
    const s = new MemoryStorage();
    const a = tab(s, new Bus());
    await a.store.set('archive', 'h1', { id: 'h1' } as never);
    expect(JSON.parse(s.map.get(keys.archive)!)).toEqual({ h1: { id: 'h1' } });
    s.full = true;
    await a.store.set('archive', 'h2', { id: 'h2' } as never);
    expect(Object.keys(a.replica.archive)).toEqual(['h1']);
    expect(a.toasts).toEqual([TEXT_LOCAL_ARCHIVE_FAILED]);
  });
});
