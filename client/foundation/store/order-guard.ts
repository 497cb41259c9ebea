// The waits of ordered collections (see ordering.ts): an older copy from elsewhere is held back
// for 4 s, and applied after all when nothing newer came meanwhile (the writer of the newer copy
// may have been lost). Documents are named by their `<collection>/<id>` key.
import type { Doc } from '../../model/documents';

export const STALE_COPY_WAIT_MS = 4000;

export class OrderGuard {
  private timers = new Map<string, ReturnType<typeof setTimeout>>();
  private applied = new Map<string, number>();

  /** (Re)starts the wait for an older copy; when it ends and the local copy is still `local`, `apply` runs. */
  defer(key: string, local: Doc | undefined, current: () => Doc | undefined, apply: () => void): void {
    this.cancel(key);
    this.timers.set(
      key,
      setTimeout(() => {
        this.timers.delete(key);
        if (current() === local) apply();
      }, STALE_COPY_WAIT_MS),
    );
  }

  cancel(key: string): void {
    const t = this.timers.get(key);
    if (t !== undefined) clearTimeout(t);
    this.timers.delete(key);
  }

  cancelAll(): void {
    for (const t of this.timers.values()) clearTimeout(t);
    this.timers.clear();
  }

  markApplied(key: string, now = Date.now()): void {
    this.applied.set(key, now);
  }

  /** True when a copy from elsewhere was applied less than 4 s ago. */
  appliedRecently(key: string, now = Date.now()): boolean {
    const t = this.applied.get(key);
    return t !== undefined && now - t < STALE_COPY_WAIT_MS;
  }
}
