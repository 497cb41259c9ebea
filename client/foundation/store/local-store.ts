// Local mode: no server and no host database. The tournament lives in this browser's storage and
// is shared only with the other tabs of this browser (a broadcast channel and storage events).
import { docKey, MAP_COLLECTIONS, type CollectionName, type DocTypes, type Replica } from '../../model/collections';
import type { Doc, Settings } from '../../model/documents';
import { targetError } from './hall-store';
import { putDoc, ReplicaBatch, type PendingWrite } from './replica-writes';
import { orderingOf } from './ordering';
import { documentsOnly, tellDamaged } from './damaged';
import { isPlainObject, written, type Store, type StoreHooks, type WriteAction, type Written } from './types';

export const TEXT_LOCAL_SAVE_FAILED = 'Браузер не сохранил данные: закончилось место или запрещено хранилище';
export const TEXT_LOCAL_ARCHIVE_FAILED =
  'Браузер не сохранил историю: закончилось место. Скачайте копии старых турниров и удалите их из истории.';

export interface StorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export interface ChannelLike {
  postMessage(msg: unknown): void;
  onmessage: ((ev: { data: unknown }) => void) | null;
  close?(): void;
}

/** Where the page tells this store about other tabs and about being hidden. */
export interface LocalEnvironment {
  storage: StorageLike | null;
  channel: ChannelLike | null;
  /** Subscribes to storage events of other tabs (key, or null when storage was cleared). */
  onStorageEvent?(listener: (key: string | null) => void): void;
  /** Subscribes to the page being hidden or closed. */
  onHide?(listener: () => void): void;
}

/** The base key, with the build sport appended when there is one. */
export function localKeys(buildSport: string | null): { main: string; archive: string; autoCopies: string } {
  const suffix = buildSport ? `-${buildSport}` : '';
  return {
    main: `judo-turnir-v1${suffix}`,
    archive: `judo-turnir-v1${suffix}-archive`,
    autoCopies: `judo-avtokopiya${suffix}`,
  };
}

type StoredTournament = Record<string, unknown> & { meta?: { settings?: Settings } };

export class LocalStore implements Store {
  readonly mode = 'local' as const;
  readonly fail = false;
  readonly readonly = false;
  readonly info = null;
  readonly replica: Replica;

  private readonly hooks: StoreHooks;
  private readonly env: LocalEnvironment;
  private readonly keys: { main: string; archive: string };
  private onChange: () => void = () => {};
  /** This tab's writes not yet flushed to storage. */
  private dirty = new Map<string, PendingWrite>();
  private flushScheduled = false;
  /** Another tab wrote while this one had unflushed writes: reload after the flush. */
  private missedReload = false;

  constructor(o: { replica: Replica; hooks: StoreHooks; env: LocalEnvironment; keys: { main: string; archive: string } }) {
    this.replica = o.replica;
    this.hooks = o.hooks;
    this.env = o.env;
    this.keys = o.keys;
  }

  start(onChange: () => void): void {
    this.onChange = onChange;
    this.loadAll();
    const fromOtherTab = (): void => {
      if (this.dirty.size > 0) {
        this.missedReload = true;
        return;
      }
      this.loadAll();
      this.onChange();
    };
    if (this.env.channel) this.env.channel.onmessage = fromOtherTab;
    this.env.onStorageEvent?.((key) => {
      if (key === null || key === this.keys.main || key === this.keys.archive) fromOtherTab();
    });
    this.env.onHide?.(() => this.flush());
    this.onChange();
  }

  set<C extends CollectionName>(col: C, id: string, doc: DocTypes[C]): Written {
    return this.write(col, id, doc as Doc);
  }

  del(col: CollectionName, id: string): Written {
    return this.write(col, id, null);
  }

  async batch(_label: string, actions: readonly WriteAction[]): Promise<void> {
    // One copy of each changed map for all the batch's writes.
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

  private staging: ReplicaBatch | null = null;

  /** Writes this tab's unflushed changes now (also done when the page is hidden or closed). */
  flush(): void {
    this.flushScheduled = false;
    if (this.dirty.size === 0) return;
    // Read again right before writing, so that what other tabs stored since is kept.
    const obj = this.readMain();
    for (const w of this.dirty.values()) applyTo(obj, w);
    try {
      this.env.storage!.setItem(this.keys.main, JSON.stringify(obj));
    } catch {
      this.dirty.clear();
      this.hooks.toast(TEXT_LOCAL_SAVE_FAILED);
      return;
    }
    this.dirty.clear();
    this.post();
    if (this.missedReload) {
      this.missedReload = false;
      this.fillReplica(obj, this.readArchive());
      this.onChange();
    }
  }

  private write(col: CollectionName, id: string, val: Doc | null): Written {
    const bad = targetError(col, id, val);
    if (bad) return written(false, Promise.reject(bad));
    if (col === 'archive') return written(this.writeArchive(id, val));
    if (!this.env.storage) {
      // Nothing can be kept: the change lives for this page's life only.
      putDoc(this.replica, col, id, val);
      this.hooks.toast(TEXT_LOCAL_SAVE_FAILED);
      this.onChange();
      return written(true);
    }
    this.dirty.set(docKey(col, id), { col, id, val });
    if (this.staging) this.staging.put(col, id, val);
    else putDoc(this.replica, col, id, val);
    if (!this.flushScheduled) {
      this.flushScheduled = true;
      setTimeout(() => this.flush(), 0);
    }
    if (!this.staging) this.onChange();
    return written(true);
  }

  /** False when the browser refused to keep the history: the replica stays as it was. */
  private writeArchive(id: string, val: Doc | null): boolean {
    const arch = this.readArchive();
    if (val === null) delete arch[id];
    else arch[id] = val;
    try {
      if (!this.env.storage) throw new Error('no storage');
      this.env.storage.setItem(this.keys.archive, JSON.stringify(arch));
    } catch {
      this.hooks.toast(TEXT_LOCAL_ARCHIVE_FAILED, 7000);
      return false;
    }
    this.flush();
    putDoc(this.replica, 'archive', id, val);
    this.post();
    this.onChange();
    return true;
  }

  private post(): void {
    try {
      this.env.channel?.postMessage({ t: Date.now() });
    } catch {
      /* a closed channel: the storage event still tells the other tabs */
    }
  }

  private readJson(key: string): Record<string, unknown> {
    try {
      const text = this.env.storage?.getItem(key);
      const v: unknown = text ? JSON.parse(text) : null;
      return isPlainObject(v) ? v : {};
    } catch {
      return {};
    }
  }

  private readMain(): StoredTournament {
    return this.readJson(this.keys.main) as StoredTournament;
  }

  private readArchive(): Record<string, Doc> {
    return this.readJson(this.keys.archive) as Record<string, Doc>;
  }

  private loadAll(): void {
    this.fillReplica(this.readMain(), this.readArchive());
  }

  private fillReplica(obj: StoredTournament, arch: Record<string, Doc>): void {
    const dropped: string[] = [];
    const map = (col: string, v: unknown): Record<string, never> =>
      (isPlainObject(v) ? documentsOnly(col, v, dropped) : {}) as Record<string, never>;
    const meta = isPlainObject(obj.meta) ? obj.meta : {};
    const r = this.replica;
    r.settings = isPlainObject(meta.settings) ? (meta.settings as Settings) : null;
    if (meta.settings !== undefined && meta.settings !== null && !r.settings) dropped.push('meta/settings');
    r.athletes = map('athletes', obj.athletes);
    r.cats = map('cats', obj.cats);
    r.tatami = map('tatami', obj.tatami);
    r.archive = map('archive', arch);
    tellDamaged(dropped, this.hooks.toast);
    r.devices = {};
    r.grants = {};
    for (const col of MAP_COLLECTIONS) {
      if (!orderingOf(col)) continue;
      for (const [id, d] of Object.entries(r[col] as Record<string, Doc>)) this.hooks.applied(col, id, d);
    }
  }
}

function applyTo(obj: StoredTournament, w: PendingWrite): void {
  if (w.col === 'meta') {
    if (w.id !== 'settings') return;
    const meta = isPlainObject(obj.meta) ? { ...obj.meta } : {};
    if (w.val === null) delete meta.settings;
    else meta.settings = w.val as Settings;
    obj.meta = meta;
    return;
  }
  const m = isPlainObject(obj[w.col]) ? { ...(obj[w.col] as Record<string, unknown>) } : {};
  if (w.val === null) delete m[w.id];
  else m[w.id] = w.val;
  obj[w.col] = m;
}
