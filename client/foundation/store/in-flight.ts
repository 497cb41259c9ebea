// Writes on their way to the hall server, until its feed has passed them. Until then a copy of
// such a document from the feed (or a full state) may be older than the write: a poll answered
// before the write landed can arrive after it, and after its acknowledgement. Such a copy is held,
// not shown; once the feed has reached the write's revision the last copy held is the server's own
// (the write's echo, or something newer) and it replaces the local copy if it differs.
import { docKey } from '../../model/collections';
import type { Doc } from '../../model/documents';
import type { PendingWrite } from './replica-writes';

interface Entry {
  w: PendingWrite;
  /** The server's revision once it has the write; null while the write is in flight. */
  ack: number | null;
  /** How many polls had been sent when the acknowledgement came. */
  ackPoll: number;
  /** The last copy from the server seen meanwhile. */
  held: { val: Doc | null } | null;
}

/** A copy from the server to lay over the local one, now that the write is behind it. */
export type Settled = PendingWrite;

export class InFlightWrites {
  private readonly map = new Map<string, Entry>();

  get size(): number {
    return this.map.size;
  }

  has(key: string): boolean {
    return this.map.has(key);
  }

  values(): PendingWrite[] {
    return [...this.map.values()].map((e) => e.w);
  }

  sent(items: readonly PendingWrite[]): void {
    for (const w of items) {
      const k = docKey(w.col, w.id);
      this.map.set(k, { w, ack: null, ackPoll: 0, held: this.map.get(k)?.held ?? null });
    }
  }

  /** Keeps a copy from the server instead of showing it; false when no write of that key is on its way. */
  hold(key: string, val: Doc | null): boolean {
    const e = this.map.get(key);
    if (!e) return false;
    e.held = { val };
    return true;
  }

  /**
   * The server has the write at revision `rev` or before; `feedRev` is where the feed stands and
   * `polls` how many polls have been sent. Without a revision (an older server) the write is let go.
   */
  acked(w: PendingWrite, rev: number | null, feedRev: number, polls: number): Settled[] {
    const k = docKey(w.col, w.id);
    const e = this.map.get(k);
    if (!e || e.w !== w) return [];
    if (rev === null) return this.release(w);
    e.ack = rev;
    e.ackPoll = polls;
    return feedRev >= rev ? this.take(k, e) : [];
  }

  /** The server never took the write (denied or refused): its copy stands. */
  release(w: PendingWrite): Settled[] {
    const k = docKey(w.col, w.id);
    const e = this.map.get(k);
    return e && e.w === w ? this.take(k, e) : [];
  }

  /** The writes go back to the queue, which keeps them shown. */
  drop(items: readonly PendingWrite[]): void {
    for (const w of items) {
      const k = docKey(w.col, w.id);
      if (this.map.get(k)?.w === w) this.map.delete(k);
    }
  }

  /**
   * A feed answer at revision `rev` to poll number `poll` came in: every acknowledged write it is
   * sure to include (the revision has passed it, or the poll was sent after the acknowledgement,
   * which also covers a restarted server that counts anew).
   */
  settle(rev: number, poll: number): Settled[] {
    const out: Settled[] = [];
    for (const [k, e] of this.map) {
      if (e.ack !== null && (rev >= e.ack || poll > e.ackPoll)) out.push(...this.take(k, e));
    }
    return out;
  }

  private take(k: string, e: Entry): Settled[] {
    this.map.delete(k);
    return e.held ? [{ col: e.w.col, id: e.w.id, val: e.held.val }] : [];
  }
}
