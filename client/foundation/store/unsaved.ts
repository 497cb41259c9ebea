// Writes the hall server has acknowledged but may not have saved yet: it writes its data file about
// once a second, so a server killed in between starts again without them. They are kept until the
// feed says the file holds their revision; a new start of the server (another boot id) whose state
// lacks them gets them again.
import { docKey } from '../../model/collections';
import type { Doc } from '../../model/documents';
import type { PendingWrite } from './replica-writes';

interface Entry {
  w: PendingWrite;
  /** The revision the server acknowledged the write at. */
  rev: number;
  /** The start of the server that acknowledged it. */
  boot: string;
}

export class UnsavedWrites {
  private readonly map = new Map<string, Entry>();

  get size(): number {
    return this.map.size;
  }

  acked(w: PendingWrite, rev: number, boot: string): void {
    this.map.set(docKey(w.col, w.id), { w, rev, boot });
  }

  /** The data file of start `boot` holds everything up to revision `saved`. */
  saved(boot: string, saved: number): void {
    for (const [k, e] of this.map) if (e.boot === boot && e.rev <= saved) this.map.delete(k);
  }

  /**
   * The state of start `boot` came in: the writes an earlier start acknowledged and this state
   * lacks, to be sent again. Writes of earlier starts are forgotten either way.
   */
  lostIn(boot: string, copyOf: (w: PendingWrite) => Doc | null): PendingWrite[] {
    const lost: PendingWrite[] = [];
    for (const [k, e] of this.map) {
      if (e.boot === boot) continue;
      this.map.delete(k);
      if (!sameDoc(copyOf(e.w), e.w.val)) lost.push(e.w);
    }
    return lost;
  }
}

export function sameDoc(a: Doc | null, b: Doc | null): boolean {
  return a === b || (a !== null && b !== null && JSON.stringify(a) === JSON.stringify(b));
}
