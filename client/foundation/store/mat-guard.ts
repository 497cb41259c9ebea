// Mat documents carry `seq`, raised by every writer. A copy from elsewhere with a lower `seq` for
// the same bout is older than what this device shows: the mat's own panel ignores it; other
// screens wait 4 s for something newer before they accept it after all (the panel that wrote the
// newer copy may have been lost).
import type { MatDoc } from '../model/documents';
import { seqOf } from './replica-writes';

export const STALE_MAT_WAIT_MS = 4000;

export class MatGuard {
  private timers = new Map<string, ReturnType<typeof setTimeout>>();
  private applied = new Map<string, number>();

  /** True when `incoming` is older than `local`: the same bout with a lower `seq`. */
  static isOlder(local: MatDoc | undefined, incoming: MatDoc): boolean {
    return !!local && local.matchId === incoming.matchId && seqOf(local) > seqOf(incoming);
  }

  /**
   * (Re)starts the wait for an older copy. When the wait ends and the local copy still has the
   * same `seq`, `apply` runs.
   */
  defer(id: string, localSeq: number, currentSeq: () => number, apply: () => void): void {
    this.cancel(id);
    this.timers.set(
      id,
      setTimeout(() => {
        this.timers.delete(id);
        if (currentSeq() === localSeq) apply();
      }, STALE_MAT_WAIT_MS),
    );
  }

  cancel(id: string): void {
    const t = this.timers.get(id);
    if (t !== undefined) clearTimeout(t);
    this.timers.delete(id);
  }

  cancelAll(): void {
    for (const t of this.timers.values()) clearTimeout(t);
    this.timers.clear();
  }

  markApplied(id: string, now = Date.now()): void {
    this.applied.set(id, now);
  }

  /** True when a copy of this mat from elsewhere was applied less than 4 s ago. */
  appliedRecently(id: string, now = Date.now()): boolean {
    const t = this.applied.get(id);
    return t !== undefined && now - t < STALE_MAT_WAIT_MS;
  }
}
