// The seven collections and the identifier rule the hall server enforces.
import type { Athlete, Category, DeviceDoc, GrantDoc, HistoryEntry, BoutState, Settings, StoredPicture } from './documents';

export const COLLECTIONS = ['meta', 'athletes', 'cats', 'tatami', 'devices', 'grants', 'archive'] as const;
export type CollectionName = (typeof COLLECTIONS)[number];
/** The collections the replica keeps as maps; `meta` is kept as `state.settings`. */
export type MapCollection = Exclude<CollectionName, 'meta'>;
export const MAP_COLLECTIONS: readonly MapCollection[] = ['athletes', 'cats', 'tatami', 'devices', 'grants', 'archive'];

export function isCollection(name: unknown): name is CollectionName {
  return typeof name === 'string' && (COLLECTIONS as readonly string[]).includes(name);
}

/** 1 to 200 characters: Unicode letters and digits, `_ . : @ + ~ -`. */
export const ID_RE = /^[\p{L}\p{N}_.:@+~-]{1,200}$/u;

export function isValidId(id: unknown): id is string {
  return typeof id === 'string' && ID_RE.test(id);
}

export interface DocTypes {
  meta: Settings;
  athletes: Athlete;
  cats: Category;
  tatami: BoutState;
  devices: DeviceDoc;
  grants: GrantDoc;
  archive: HistoryEntry | StoredPicture;
}

/** The replica of the whole tournament. Collection maps are replaced, never changed in place. */
export interface Replica {
  settings: Settings | null;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
  tatami: Readonly<Record<string, BoutState>>;
  devices: Readonly<Record<string, DeviceDoc>>;
  grants: Readonly<Record<string, GrantDoc>>;
  archive: Readonly<Record<string, HistoryEntry | StoredPicture>>;
}

export function emptyReplica(): Replica {
  return { settings: null, athletes: {}, cats: {}, tatami: {}, devices: {}, grants: {}, archive: {} };
}

/** The key of a document in pending maps and messages. */
export function docKey(col: CollectionName, id: string): string {
  return `${col}/${id}`;
}
