// Hall mode: the replica follows the hall server by long polling; local writes are applied at once
// and travel in batches, one request per turn, retried until the server has them.
import { docKey, isCollection, isValidId, type CollectionName, type DocTypes, type Replica } from '../../model/collections';
import type { Doc } from '../../model/documents';
import { tellDamaged } from './damaged';
import { hallRequest, type FetchLike } from './http';
import { InFlightWrites, type Settled } from './in-flight';
import { sameDoc, UnsavedWrites } from './unsaved';
import { NO_NOTICES, readNotices, readSave, sameNotices, type HallNotices } from './notices';
import { OrderGuard } from './order-guard';
import { orderingOf } from './ordering';
import {
  assignFullState,
  overlayPending,
  PendingMap,
  putDoc,
  ReplicaBatch,
  readFullState,
  type FullState,
  type PendingWrite,
} from './replica-writes';
import type { ServerClock } from './server-clock';
import {
  isPlainObject,
  sleep,
  TEXT_NO_ACCESS,
  type PingInfo,
  type Store,
  type StoreHooks,
  type WriteAction,
  written,
  type Written,
} from './types';

export const POLL_TIMEOUT_MS = 35_000;
export const BATCH_TIMEOUT_MS = 15_000;
export const SINGLE_TIMEOUT_MS = 10_000;
export const POLL_RETRY_MS = 1500;
export const MAX_BATCH_ITEMS = 2000;
/** The server takes bodies up to 16 MiB; a little is left for the wrapper. */
export const MAX_BATCH_BYTES = 16 * 1024 * 1024 - 1024;

export const TEXT_REJECTED = 'Сервер зала не принял изменение (повреждённые или слишком большие данные):';

export interface HallStoreOptions {
  replica: Replica;
  clock: ServerClock;
  hooks: StoreHooks;
  /** Sent as X-Device with every request. */
  deviceKey: string;
  info: PingInfo | null;
  /** Prefix of the server's address; '' for the page's own origin. */
  base?: string;
  fetch?: FetchLike;
}

/** Thrown by the sender: the writes from `unsent` on did not reach the server. */
class SendFailure extends Error {
  constructor(readonly unsent: PendingWrite[]) {
    super('send failed');
  }
}

const utf8 = new TextEncoder();

export class HallStore implements Store {
  readonly mode = 'hall' as const;
  readonly readonly = false;
  readonly replica: Replica;
  readonly info: PingInfo | null;
  fail = false;
  /** What the server says about saving its data file and what it found in it at start. */
  notices: HallNotices;

  private readonly clock: ServerClock;
  private readonly hooks: StoreHooks;
  private readonly deviceKey: string;
  private readonly base: string;
  private readonly fetchFn: FetchLike;
  private readonly guard = new OrderGuard();
  private readonly pending = new PendingMap();
  private readonly inFlight = new InFlightWrites();
  private readonly unsaved = new UnsavedWrites();
  /** The start of the server the feed last answered from; null before that, or from an older server. */
  private boot: string | null = null;
  /** Polls sent so far; an answer is known by its number. */
  private pollsSent = 0;
  private onChange: () => void = () => {};
  private rev = -1;
  private started = false;
  private stopped = false;
  private sending = false;
  private sendScheduled = false;
  private attempt = 0;
  /** An older server without batches: one request per write for the rest of the page's life. */
  private singleWrites = false;

  constructor(o: HallStoreOptions) {
    this.replica = o.replica;
    this.clock = o.clock;
    this.hooks = o.hooks;
    this.deviceKey = o.deviceKey;
    this.info = o.info;
    this.notices = o.info?.notices ?? NO_NOTICES;
    this.base = o.base ?? '';
    this.fetchFn = o.fetch ?? ((input, init) => fetch(input, init));
  }

  start(onChange: () => void): void {
    if (this.started) return;
    this.started = true;
    this.onChange = onChange;
    void this.pollLoop();
  }

  /** Ends the poll loop (tests and page unload). */
  stop(): void {
    this.stopped = true;
    this.guard.cancelAll();
  }

  /** The revision of the last answer, -1 before the first one. */
  get revision(): number {
    return this.rev;
  }

  get pendingCount(): number {
    return this.pending.size;
  }

  /** Writes the server does not have behind it yet: waiting, on their way or not yet in the feed. */
  get unsettled(): number {
    return this.pending.size + this.inFlight.size;
  }

  set<C extends CollectionName>(col: C, id: string, doc: DocTypes[C]): Written {
    return this.write(col, id, doc as Doc);
  }

  del(col: CollectionName, id: string): Written {
    return this.write(col, id, null);
  }

  async batch(_label: string, actions: readonly WriteAction[]): Promise<void> {
    // Every action runs in this turn, so all their writes travel as one batch; the replica's
    // maps are copied once for all of them.
    const staging = new ReplicaBatch(this.replica);
    this.staging = staging;
    let results: unknown[];
    try {
      results = actions.map((a) => a());
    } finally {
      this.staging = null;
      staging.commit();
    }
    this.onChange();
    await Promise.all(results);
  }

  /** While a batch runs, its writes go into one copy of each map. */
  private staging: ReplicaBatch | null = null;

  private write(col: CollectionName, id: string, val: Doc | null): Written {
    const bad = targetError(col, id, val);
    if (bad) return written(false, Promise.reject(bad));
    if (this.staging) this.staging.put(col, id, val);
    else putDoc(this.replica, col, id, val);
    this.pending.put({ col, id, val });
    this.scheduleSend();
    if (!this.staging) this.onChange();
    return written(true);
  }

  private setFail(v: boolean): void {
    if (this.fail === v) return;
    this.fail = v;
    this.hooks.status();
  }

  /**
   * A write's answer tells how saving stood when the write was applied, which may be older than
   * what a poll answered meanwhile: it may say that saving fails, never that it works again
   * (the feed says that, at once, to every device).
   */
  private noteSaveFailure(body: unknown): void {
    const save = readSave(body);
    if (save) this.setNotices({ ...this.notices, save });
  }

  private setNotices(n: HallNotices): void {
    if (sameNotices(n, this.notices)) return;
    this.notices = n;
    this.hooks.status();
  }

  // ---- receiving ----

  private async pollLoop(): Promise<void> {
    while (!this.stopped) {
      try {
        const poll = ++this.pollsSent;
        const a = await hallRequest(this.fetchFn, `${this.base}/api/changes?since=${this.rev}`, this.deviceKey, {
          timeoutMs: POLL_TIMEOUT_MS,
        });
        if (this.stopped) return;
        const body = a.body;
        if (!a.ok || !isPlainObject(body) || typeof body.rev !== 'number') throw new Error(`changes: ${a.status}`);
        this.clock.sample(body.t);
        let changed = false;
        const boot = typeof body.boot === 'string' ? body.boot : null;
        // Revisions of another start of the server are no continuation of ours.
        if (boot !== null && this.boot !== null && boot !== this.boot && !('full' in body)) {
          this.rev = -1;
          continue;
        }
        if ('full' in body) {
          this.applyFull(body.full, boot);
          changed = true;
        } else if (Array.isArray(body.ch)) {
          const batch = new ReplicaBatch(this.replica);
          for (const c of body.ch) if (this.applyIncoming(c, batch)) changed = true;
          batch.commit();
          if (body.ch.length > 0) changed = true;
        }
        this.rev = body.rev;
        this.boot = boot;
        if (boot !== null && typeof body.saved === 'number') this.unsaved.saved(boot, body.saved);
        if (this.applySettled(this.inFlight.settle(body.rev, poll))) changed = true;
        this.setFail(false);
        this.setNotices(readNotices(body));
        if (changed) this.onChange();
      } catch {
        if (this.stopped) return;
        this.setFail(true);
        // After a lost connection the server may have restarted and already counted past our
        // revision; only the full state is sure to be complete.
        this.rev = -1;
        await sleep(POLL_RETRY_MS);
      }
    }
  }

  private applyFull(full: unknown, boot: string | null): void {
    const read = readFullState(full);
    tellDamaged(read.dropped ?? [], this.hooks.toast);
    // A server started again may have lost what its predecessor acknowledged in its last second.
    if (boot !== null) {
      for (const w of this.unsaved.lostIn(boot, (u) => fullStateDoc(read, u.col, u.id))) {
        const k = docKey(w.col, w.id);
        if (!this.pending.has(k) && !this.inFlight.has(k)) this.pending.put(w);
      }
      if (this.pending.size > 0) this.scheduleSend();
    }
    // A write on its way may be newer than the state: it stays shown, the state's copy is held.
    for (const w of this.inFlight.values()) this.inFlight.hold(docKey(w.col, w.id), fullStateDoc(read, w.col, w.id));
    const fs = overlayPending(read, [...this.inFlight.values(), ...this.pending.values()]);
    this.guard.cancelAll();
    for (const [col, docs] of Object.entries(fs.maps) as Array<[CollectionName, Record<string, Doc>]>) {
      if (!orderingOf(col)) continue;
      for (const [id, d] of Object.entries(docs)) {
        this.guard.markApplied(docKey(col, id));
        this.hooks.applied(col, id, d);
      }
    }
    assignFullState(this.replica, fs);
  }

  /** Applies one entry of a change list; true when the replica changed. */
  private applyIncoming(c: unknown, batch?: ReplicaBatch): boolean {
    if (!isPlainObject(c) || !isCollection(c.col) || typeof c.id !== 'string') return false;
    const col = c.col;
    const id = c.id;
    const val = isPlainObject(c.val) ? (c.val as Doc) : null;
    // Not a document: as absent as a deletion.
    if (!val && c.val !== null && c.val !== undefined) tellDamaged([`${col}/${id}`], this.hooks.toast);
    const order = orderingOf(col);
    if (order && val) {
      const local = batch ? batch.get(col, id) : localDoc(this.replica, col, id);
      if (order.isOlder(local, val)) {
        if (this.hooks.owns(col, id)) return false;
        this.guard.defer(docKey(col, id), local, () => localDoc(this.replica, col, id), () => {
          if (this.applyDoc(col, id, val)) this.onChange();
        });
        return false;
      }
    }
    return this.applyDoc(col, id, val, batch);
  }

  private applyDoc(col: CollectionName, id: string, val: Doc | null, batch?: ReplicaBatch): boolean {
    if (orderingOf(col)) {
      this.guard.cancel(docKey(col, id));
      this.guard.markApplied(docKey(col, id));
      if (val) this.hooks.applied(col, id, val);
    }
    // A local write still waiting to be sent is newer than anything the server has.
    if (this.pending.has(docKey(col, id))) return false;
    if (this.inFlight.hold(docKey(col, id), val)) return false;
    if (batch) batch.put(col, id, val);
    else putDoc(this.replica, col, id, val);
    return true;
  }

  // ---- sending ----

  private scheduleSend(): void {
    if (this.sendScheduled) return;
    this.sendScheduled = true;
    // The end of this turn: every write made in it goes into one batch.
    setTimeout(() => {
      this.sendScheduled = false;
      void this.sendLoop();
    }, 0);
  }

  private async sendLoop(): Promise<void> {
    if (this.sending) return;
    this.sending = true;
    try {
      while (this.pending.size > 0 && !this.stopped) {
        const items = this.pending.takeAll();
        this.inFlight.sent(items);
        try {
          const denied = await this.send(items);
          this.attempt = 0;
          this.setFail(false);
          if (denied > 0) this.hooks.toast(TEXT_NO_ACCESS);
        } catch (e) {
          const unsent = e instanceof SendFailure ? e.unsent : items;
          this.inFlight.drop(unsent);
          this.pending.putBack(unsent);
          this.setFail(true);
          this.attempt++;
          await sleep(Math.min(5, 0.4 * this.attempt) * 1000);
        }
      }
    } finally {
      this.sending = false;
    }
  }

  /** Sends the writes in order; returns how many were denied. Throws SendFailure. */
  private async send(items: PendingWrite[]): Promise<number> {
    const chunks = splitBatch(items);
    let denied = 0;
    for (let i = 0; i < chunks.length; i++) {
      const rest = (): PendingWrite[] => chunks.slice(i).flat();
      const chunk = chunks[i]!;
      if (!this.singleWrites) {
        let a;
        try {
          a = await this.post('/api/setm', { items: chunk.map(wire) }, BATCH_TIMEOUT_MS);
        } catch {
          throw new SendFailure(rest());
        }
        if (a.ok) {
          denied += this.landed(chunk, a.body);
          this.noteSaveFailure(a.body);
          continue;
        }
        if (a.status === 404) {
          this.singleWrites = true;
        } else if ((a.status === 400 || a.status === 413) && chunk.length > 1) {
          // One bad document must not hold back the others: find it by sending one at a time.
          denied += await this.sendEach(chunk, rest, (w) => this.post('/api/setm', { items: [wire(w)] }, BATCH_TIMEOUT_MS));
          continue;
        } else if (a.status === 400 || a.status === 413) {
          this.reject(chunk[0]!);
          continue;
        } else {
          throw new SendFailure(rest());
        }
      }
      denied += await this.sendEach(chunk, rest, (w) => this.post('/api/set', wire(w), SINGLE_TIMEOUT_MS));
    }
    return denied;
  }

  private async sendEach(
    chunk: PendingWrite[],
    rest: () => PendingWrite[],
    post: (w: PendingWrite) => Promise<{ ok: boolean; status: number; body: unknown }>,
  ): Promise<number> {
    let denied = 0;
    for (let j = 0; j < chunk.length; j++) {
      const w = chunk[j]!;
      const unsent = (): PendingWrite[] => [...chunk.slice(j), ...rest().slice(chunk.length)];
      let a;
      try {
        a = await post(w);
      } catch {
        throw new SendFailure(unsent());
      }
      if (a.ok) {
        denied += this.landed([w], a.body);
        this.noteSaveFailure(a.body);
      } else if (a.status === 403) {
        denied++;
        this.release(w);
      } else if (a.status === 400 || a.status === 413) this.reject(w);
      else throw new SendFailure(unsent());
    }
    return denied;
  }

  /** A write the server can never take; retrying it would hold back every later write. */
  private reject(w: PendingWrite): void {
    this.release(w);
    this.hooks.toast(`${TEXT_REJECTED} ${docKey(w.col, w.id)}`, 8000);
  }

  /** The server answered writes: the ones it took wait for the feed, the denied ones are let go. Returns how many were denied. */
  private landed(ws: readonly PendingWrite[], body: unknown): number {
    const deniedKeys = new Set(isPlainObject(body) && Array.isArray(body.denied) ? body.denied.map(String) : []);
    const rev = isPlainObject(body) && typeof body.rev === 'number' ? body.rev : null;
    const settled: Settled[] = [];
    for (const w of ws) {
      if (deniedKeys.has(docKey(w.col, w.id))) settled.push(...this.inFlight.release(w));
      else {
        settled.push(...this.inFlight.acked(w, rev, this.rev, this.pollsSent));
        if (rev !== null && this.boot !== null) this.unsaved.acked(w, rev, this.boot);
      }
    }
    if (this.applySettled(settled)) this.onChange();
    return deniedKeys.size;
  }

  private release(w: PendingWrite): void {
    if (this.applySettled(this.inFlight.release(w))) this.onChange();
  }

  /** Lays the server's copies over writes it now has behind it; true when the replica changed. */
  private applySettled(settled: readonly Settled[]): boolean {
    let changed = false;
    for (const s of settled) {
      if (this.pending.has(docKey(s.col, s.id))) continue;
      // The write's own echo changes nothing: the document keeps its identity.
      if (sameDoc(currentDoc(this.replica, s.col, s.id), s.val)) continue;
      putDoc(this.replica, s.col, s.id, s.val);
      changed = true;
    }
    return changed;
  }

  private post(path: string, body: unknown, timeoutMs: number) {
    return hallRequest(this.fetchFn, `${this.base}${path}`, this.deviceKey, {
      method: 'POST',
      body: JSON.stringify(body),
      timeoutMs,
    });
  }
}

/** The replica's copy of a document of a map collection. */
export function localDoc(replica: Replica, col: CollectionName, id: string): Doc | undefined {
  if (col === 'meta') return undefined;
  return (replica[col] as Readonly<Record<string, Doc>>)[id];
}

function currentDoc(replica: Replica, col: CollectionName, id: string): Doc | null {
  if (col === 'meta') return id === 'settings' ? replica.settings : null;
  return localDoc(replica, col, id) ?? null;
}

function fullStateDoc(fs: FullState, col: CollectionName, id: string): Doc | null {
  if (col === 'meta') return id === 'settings' ? fs.settings : null;
  return fs.maps[col][id] ?? null;
}

function wire(w: PendingWrite): { col: string; id: string; val: Doc | null } {
  return { col: w.col, id: w.id, val: w.val };
}

/** Keeps every batch within the server's limits of 2000 items and 16 MiB. */
export function splitBatch(items: PendingWrite[]): PendingWrite[][] {
  const chunks: PendingWrite[][] = [];
  let cur: PendingWrite[] = [];
  let bytes = 0;
  for (const it of items) {
    const size = utf8.encode(JSON.stringify(wire(it))).length + 2;
    if (cur.length > 0 && (cur.length >= MAX_BATCH_ITEMS || bytes + size > MAX_BATCH_BYTES)) {
      chunks.push(cur);
      cur = [];
      bytes = 0;
    }
    cur.push(it);
    bytes += size;
  }
  if (cur.length > 0) chunks.push(cur);
  return chunks;
}

/**
 * A write to a collection or identifier the server refuses is a fault of the calling screen: it
 * is refused before it reaches the replica.
 */
export function targetError(col: unknown, id: unknown, val: unknown): Error | null {
  if (!isCollection(col)) return new Error(`unknown collection: ${String(col)}`);
  if (!isValidId(id)) return new Error(`bad document id: ${String(id)}`);
  if (val !== null && !isPlainObject(val)) return new Error(`document ${col}/${id} is not an object`);
  return null;
}
