// How copies of one document from different writers are ordered, per collection. Most
// collections take the last copy that arrives. A bout state (`tatami`) carries `seq`, raised by
// every writer: a copy from elsewhere of the same bout with a lower `seq` is older than what this
// device shows, so the document's own writer (the mat's panel) ignores it and other screens wait
// a moment for something newer before they accept it (the newer writer may have been lost).
// Every store asks this table instead of knowing collections by name.
import type { CollectionName } from '../../model/collections';
import type { Doc } from '../../model/documents';

export interface Ordering {
  /** The incoming copy is older than the local one. */
  isOlder(local: Doc | undefined, incoming: Doc): boolean;
  /** The incoming copy is news against the local one (snapshots repeat every document). */
  differs(local: Doc | undefined, incoming: Doc): boolean;
}

const seqOf = (d: Doc | undefined | null): number => (typeof d?.seq === 'number' ? d.seq : 0);

/** Documents of one bout, ordered by their writers' counter `seq`. */
export const SEQUENCED: Ordering = {
  isOlder: (local, incoming) => !!local && local.matchId === incoming.matchId && seqOf(local) > seqOf(incoming),
  differs: (local, incoming) => !local || local.matchId !== incoming.matchId || seqOf(local) !== seqOf(incoming),
};

const ORDERING: Partial<Record<CollectionName, Ordering>> = { tatami: SEQUENCED };

/** The ordering of a collection, or null when the last copy to arrive wins. */
export function orderingOf(col: CollectionName): Ordering | null {
  return ORDERING[col] ?? null;
}
