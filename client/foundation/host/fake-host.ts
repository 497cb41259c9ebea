// A stand-in for the host page, for tests: an in-memory shared database with snapshots, a user
// object and a downloads service, each able to fail with the host's error codes.
import type { HostApi, HostDatabase, HostDownloads, HostError, HostSnapshot, HostUser } from './host-page';

type Listener = { onData: (s: HostSnapshot) => void; onError: (e: HostError) => void };

export class HostFailure extends Error {
  constructor(readonly code: string) {
    super(code);
  }
}

export class FakeHostDatabase implements HostDatabase {
  readonly data = new Map<string, Map<string, Record<string, unknown>>>();
  private listeners = new Map<string, Listener[]>();
  /** Codes the next writes fail with, in order; '' lets a write through. */
  failNext: string[] = [];
  /** Every write that reached the database, in order. */
  readonly writes: Array<{ path: string; value: Record<string, unknown> | null }> = [];
  /** Snapshots are held back while false (a database that has not connected yet). */
  online = true;

  collection(name: string) {
    return {
      onSnapshot: (onData: Listener['onData'], onError: Listener['onError']) => {
        this.listeners.set(name, [...(this.listeners.get(name) ?? []), { onData, onError }]);
        if (this.online) queueMicrotask(() => onData(this.snapshot(name, false)));
        return () => {};
      },
    };
  }

  doc(path: string) {
    const [col, ...rest] = path.split('/');
    const id = rest.join('/');
    const write = async (value: Record<string, unknown> | null): Promise<void> => {
      await Promise.resolve();
      const code = this.failNext.shift();
      if (code) throw new HostFailure(code);
      this.writes.push({ path, value });
      const m = this.data.get(col!) ?? new Map();
      if (value === null) m.delete(id);
      else m.set(id, structuredClone(value));
      this.data.set(col!, m);
      this.emit(col!);
    };
    return { set: (v: Record<string, unknown>) => write(v), delete: () => write(null) };
  }

  snapshot(name: string, fromCache: boolean): HostSnapshot {
    const m = this.data.get(name) ?? new Map();
    return {
      metadata: { fromCache },
      docs: [...m].map(([id, v]) => ({ id, data: () => structuredClone(v) })),
    };
  }

  /** Sends every listener of the collection the current snapshot. */
  emit(name: string, fromCache = false): void {
    if (!this.online) return;
    for (const l of this.listeners.get(name) ?? []) l.onData(this.snapshot(name, fromCache));
  }

  /** Another device writes straight into the database. */
  remoteWrite(col: string, id: string, value: Record<string, unknown> | null): void {
    const m = this.data.get(col) ?? new Map();
    if (value === null) m.delete(id);
    else m.set(id, value);
    this.data.set(col, m);
    this.emit(col);
  }

  failSnapshots(code: string): void {
    for (const ls of this.listeners.values()) for (const l of ls) l.onError({ code });
  }
}

export class FakeHost implements HostApi {
  db: FakeHostDatabase | null = new FakeHostDatabase();
  /** `use("db")` never answers while true. */
  dbHangs = false;
  canWrite = true;
  downloads: HostDownloads | null = null;
  readonly saved: Array<{ filename: string; data: unknown }> = [];
  saveFailsWith: string | null = null;

  use(name: 'db'): Promise<HostDatabase>;
  use(name: 'user'): Promise<HostUser>;
  use(name: 'downloads'): Promise<HostDownloads>;
  use(name: string): Promise<unknown>;
  use(name: string): Promise<unknown> {
    if (name === 'db') {
      if (this.dbHangs) return new Promise(() => {});
      return this.db ? Promise.resolve(this.db) : Promise.reject(new HostFailure('unavailable'));
    }
    if (name === 'user') return Promise.resolve({ can: async () => this.canWrite });
    if (name === 'downloads') {
      return Promise.resolve({
        save: async (f: { filename: string; data: unknown }) => {
          if (this.saveFailsWith) throw new HostFailure(this.saveFailsWith);
          this.saved.push(f);
        },
      });
    }
    return Promise.reject(new HostFailure('unknown'));
  }
}
