// Copy-on-write changes of the replica: a changed collection gets a new map object, so an
// unchanged map tells screens and the renderer that nothing in it changed.
import { docKey, isCollection, MAP_COLLECTIONS, type CollectionName, type Replica } from '../../model/collections';
import type { Doc, Settings } from '../../model/documents';
import { documentsOnly } from './damaged';
import { isPlainObject } from './types';

export function putDoc(replica: Replica, col: CollectionName, id: string, doc: Doc | null): void {
  if (col === 'meta') {
    if (id === 'settings') replica.settings = (doc as Settings | null) ?? null;
    return;
  }
  const old = replica[col] as Record<string, Doc>;
  if (doc === null && !(id in old)) return;
  const next: Record<string, Doc> = { ...old };
  if (doc === null) delete next[id];
  else next[id] = doc;
  (replica as unknown as Record<string, unknown>)[col] = next;
}

/**
 * Many changes at once (one answer of the server): each changed collection is copied once, not
 * once per document, so a change list of thousands of documents costs as much as one copy.
 */
export class ReplicaBatch {
  private readonly maps = new Map<Exclude<CollectionName, 'meta'>, Record<string, Doc>>();

  constructor(private readonly replica: Replica) {}

  put(col: CollectionName, id: string, doc: Doc | null): void {
    if (col === 'meta') {
      putDoc(this.replica, col, id, doc);
      return;
    }
    let m = this.maps.get(col);
    if (!m) {
      m = { ...(this.replica[col] as Record<string, Doc>) };
      this.maps.set(col, m);
    }
    if (doc === null) delete m[id];
    else m[id] = doc;
  }

  /** The document as the batch has it so far. */
  get(col: CollectionName, id: string): Doc | undefined {
    if (col === 'meta') return undefined;
    return (this.maps.get(col) ?? (this.replica[col] as Record<string, Doc>))[id];
  }

  /** Puts the new maps into the replica. */
  commit(): void {
    const r = this.replica as unknown as Record<string, unknown>;
    for (const [col, m] of this.maps) r[col] = m;
    this.maps.clear();
  }
}

export interface PendingWrite {
  col: CollectionName;
  id: string;
  val: Doc | null;
}

/** Pending writes in the order they were first made; a newer write to a key replaces its value. */
export class PendingMap {
  private map = new Map<string, PendingWrite>();

  get size(): number {
    return this.map.size;
  }
  has(key: string): boolean {
    return this.map.has(key);
  }
  get(key: string): PendingWrite | undefined {
    return this.map.get(key);
  }
  put(w: PendingWrite): void {
    this.map.set(docKey(w.col, w.id), w);
  }
  delete(key: string): void {
    this.map.delete(key);
  }
  keys(): string[] {
    return [...this.map.keys()];
  }
  /** Takes every entry at once, leaving the map empty. */
  takeAll(): PendingWrite[] {
    const all = [...this.map.values()];
    this.map.clear();
    return all;
  }
  /** Puts back writes that failed, in front of newer ones, unless their key was written again. */
  putBack(items: readonly PendingWrite[]): void {
    const next = new Map<string, PendingWrite>();
    for (const it of items) {
      const k = docKey(it.col, it.id);
      if (!this.map.has(k)) next.set(k, it);
    }
    for (const [k, v] of this.map) next.set(k, v);
    this.map = next;
  }
  values(): PendingWrite[] {
    return [...this.map.values()];
  }
}

/** The seven collections of a full state, as the replica keeps them. */
export interface FullState {
  settings: Settings | null;
  maps: Record<Exclude<CollectionName, 'meta'>, Record<string, Doc>>;
  /** What was not a document and was left out ("col/id"). */
  dropped?: string[];
}

export function readFullState(full: unknown): FullState {
  const src = isPlainObject(full) ? full : {};
  const meta = isPlainObject(src.meta) ? src.meta : {};
  const dropped: string[] = [];
  const settings = isPlainObject(meta.settings) ? (meta.settings as Settings) : null;
  if (meta.settings !== undefined && meta.settings !== null && !settings) dropped.push('meta/settings');
  const maps = {} as FullState['maps'];
  for (const col of MAP_COLLECTIONS) {
    const m = src[col];
    maps[col] = isPlainObject(m) ? documentsOnly(col, m, dropped) : {};
  }
  return { settings, maps, dropped };
}

/** Lays the writes this device has not had confirmed over a state from elsewhere. */
export function overlayPending(fs: FullState, pending: readonly PendingWrite[]): FullState {
  if (pending.length === 0) return fs;
  const maps = { ...fs.maps };
  let settings = fs.settings;
  for (const w of pending) {
    if (!isCollection(w.col)) continue;
    if (w.col === 'meta') {
      if (w.id === 'settings') settings = (w.val as Settings | null) ?? null;
      continue;
    }
    const m = { ...maps[w.col] };
    if (w.val === null) delete m[w.id];
    else m[w.id] = w.val;
    maps[w.col] = m;
  }
  return { settings, maps };
}

export function assignFullState(replica: Replica, fs: FullState): void {
  replica.settings = fs.settings;
  const r = replica as unknown as Record<string, unknown>;
  for (const col of MAP_COLLECTIONS) r[col] = fs.maps[col];
}

