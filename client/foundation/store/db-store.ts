// db mode: the page runs inside a host page that offers a shared document database. Every
// collection follows the database's snapshots; every document is written by its own worker.
import { COLLECTIONS, docKey, type CollectionName, type DocTypes, type Replica } from '../../model/collections';
import type { Doc, Settings } from '../../model/documents';
import { errorCode, HOST_CODES, type HostDatabase, type HostSnapshot } from '../host/host-page';
import { localDoc, targetError } from './hall-store';
import { OrderGuard } from './order-guard';
import { orderingOf } from './ordering';
import { PendingMap, putDoc } from './replica-writes';
import { isPlainObject, sleep, written, type Store, type StoreHooks, type WriteAction, type Written } from './types';

export const FIRST_SNAPSHOT_WAIT_MS = 10_000;
export const MAX_FAILURES = 7;

export const TEXT_DB_READONLY = 'Только просмотр: изменения не сохраняются.';
export const TEXT_DB_NO_RIGHT = 'Нет права менять данные. Попросите владельца выдать доступ участника или редактора.';
export const TEXT_DB_FULL = 'База заполнена: удалите лишние данные или очистите старый турнир.';
export const TEXT_DB_REVOKED = 'Доступ к базе отозван.';
export const TEXT_DB_SAVE_FAILED = 'Не удалось сохранить изменения. Проверьте интернет и повторите действие.';
export const TEXT_DB_LOST = 'Соединение с базой потеряно. Обновите страницу.';

export class DbStore implements Store {
  readonly mode = 'db' as const;
  readonly info = null;
  readonly replica: Replica;
  fail = false;
  readonly = false;

  private readonly db: HostDatabase;
  private readonly hooks: StoreHooks;
  private readonly guard = new OrderGuard();
  private readonly pending = new PendingMap();
  private readonly working = new Set<string>();
  private onChange: () => void = () => {};
  private gotServerSnapshot = false;
  private noRightShown = false;
  private lostShown = false;

  constructor(o: { db: HostDatabase; replica: Replica; hooks: StoreHooks; readonly?: boolean }) {
    this.db = o.db;
    this.replica = o.replica;
    this.hooks = o.hooks;
    this.readonly = !!o.readonly;
  }

  start(onChange: () => void): void {
    this.onChange = onChange;
    setTimeout(() => {
      if (!this.gotServerSnapshot) this.setFail(true);
    }, FIRST_SNAPSHOT_WAIT_MS);
    for (const col of COLLECTIONS) {
      this.db.collection(col).onSnapshot(
        (snap) => this.onSnapshot(col, snap),
        (err) => this.onSnapshotError(err),
      );
    }
  }

  /** db mode becomes read-only when the host's user may not write. */
  setReadonly(v: boolean): void {
    this.readonly = v;
    this.hooks.status();
  }

  set<C extends CollectionName>(col: C, id: string, doc: DocTypes[C]): Written {
    return this.write(col, id, doc as Doc);
  }

  del(col: CollectionName, id: string): Written {
    return this.write(col, id, null);
  }

  async batch(label: string, actions: readonly WriteAction[]): Promise<void> {
    // The database takes one write at a time; long runs show their progress.
    for (let i = 0; i < actions.length; i++) {
      await actions[i]!();
      const done = i + 1;
      if (done % 5 === 0) {
        this.hooks.toast(`${label}: ${done} из ${actions.length}`, 900);
        await sleep(180);
      }
    }
  }

  private setFail(v: boolean): void {
    if (this.fail === v) return;
    this.fail = v;
    this.hooks.status();
  }

  private write(col: CollectionName, id: string, val: Doc | null): Written {
    const bad = targetError(col, id, val);
    if (bad) return written(false, Promise.reject(bad));
    if (this.readonly) {
      this.hooks.toast(TEXT_DB_READONLY);
      return written(false);
    }
    putDoc(this.replica, col, id, val);
    const key = docKey(col, id);
    this.pending.put({ col, id, val });
    if (!this.working.has(key)) void this.worker(key);
    this.onChange();
    return written(true);
  }

  private async worker(key: string): Promise<void> {
    this.working.add(key);
    let retries = 0;
    try {
      for (;;) {
        const w = this.pending.get(key);
        if (!w) return;
        this.pending.delete(key);
        try {
          const ref = this.db.doc(key);
          if (w.val === null) await ref.delete();
          else await ref.set(w.val);
          retries = 0;
          this.setFail(false);
          continue;
        } catch (e) {
          const code = errorCode(e);
          if (code === HOST_CODES.noWriteRight) {
            this.readonly = true;
            if (!this.noRightShown) this.hooks.toast(TEXT_DB_NO_RIGHT);
            this.noRightShown = true;
            this.hooks.status();
            return;
          }
          if (code === HOST_CODES.quota) {
            this.hooks.toast(TEXT_DB_FULL);
            return;
          }
          if (code === HOST_CODES.revoked) {
            this.hooks.toast(TEXT_DB_REVOKED);
            return;
          }
          retries++;
          this.setFail(true);
          if (retries >= MAX_FAILURES) {
            this.hooks.toast(TEXT_DB_SAVE_FAILED);
            return;
          }
          if (!this.pending.has(key)) this.pending.put(w);
          await sleep(400 * retries + Math.random() * 300);
        }
      }
    } finally {
      this.working.delete(key);
      // A write that came in while the worker was giving up gets its own worker.
      if (this.pending.has(key) && !this.readonly) void this.worker(key);
    }
  }

  private onSnapshot(col: CollectionName, snap: HostSnapshot): void {
    if (!snap.metadata?.fromCache) {
      this.gotServerSnapshot = true;
      this.setFail(false);
    }
    const docs: Record<string, Doc> = {};
    for (const d of snap.docs ?? []) {
      const v = d.data();
      if (isPlainObject(v)) docs[d.id] = v as Doc;
    }
    // Local writes not yet in the database stay visible.
    for (const k of this.pending.keys()) {
      const w = this.pending.get(k)!;
      if (w.col !== col) continue;
      if (w.val === null) delete docs[w.id];
      else docs[w.id] = w.val;
    }
    if (col === 'meta') {
      this.replica.settings = (docs.settings as Settings | undefined) ?? null;
    } else {
      const order = orderingOf(col);
      if (order) {
        const now = Date.now();
        for (const [id, incoming] of Object.entries(docs)) {
          const key = docKey(col, id);
          const local = localDoc(this.replica, col, id);
          if (order.isOlder(local, incoming) && (this.hooks.owns(col, id) || this.guard.appliedRecently(key, now))) {
            docs[id] = local!;
            continue;
          }
          // Every snapshot repeats every document: only a copy that differs from ours is news.
          if (order.differs(local, incoming)) {
            this.guard.markApplied(key, now);
            this.hooks.applied(col, id, incoming);
          }
        }
      }
      (this.replica as unknown as Record<string, unknown>)[col] = docs;
    }
    this.onChange();
    this.hooks.status();
  }

  private onSnapshotError(err: unknown): void {
    if (errorCode(err) === HOST_CODES.revoked) {
      this.hooks.toast(TEXT_DB_REVOKED);
      return;
    }
    this.setFail(true);
    if (!this.lostShown) this.hooks.toast(TEXT_DB_LOST);
    this.lostShown = true;
  }
}
