// History entries of the collection `archive`: advertising pictures stored there are no history.
import { state, type HistoryEntry } from '../foundation';

export function isHistoryEntry(id: string, doc: unknown): doc is HistoryEntry {
  if (!doc || typeof doc !== 'object' || id.startsWith('media-')) return false;
  const d = doc as Record<string, unknown>;
  return !('media' in d) && !!d.data && typeof d.data === 'object';
}

/** The history entries, newest tournament date first, then newest saving first. */
export function historyEntries(archive = state.archive): HistoryEntry[] {
  return Object.entries(archive)
    .filter(([id, d]) => isHistoryEntry(id, d))
    .map(([, d]) => d as HistoryEntry)
    .sort((x, y) => {
      const dx = String(x.date ?? '');
      const dy = String(y.date ?? '');
      if (dx !== dy) return dx < dy ? 1 : -1;
      return (Number(y.savedAt) || 0) - (Number(x.savedAt) || 0);
    });
}

/** The entry of the current tournament, when it has one. */
export function currentEntry(): HistoryEntry | null {
  const id = state.settings?.archId;
  const d = typeof id === 'string' ? state.archive[id] : undefined;
  return typeof id === 'string' && isHistoryEntry(id, d) ? d : null;
}
