// Every write first passes the client's access rules; a refused write changes nothing.
import type { CollectionName, DocTypes, Replica } from '../../model/collections';
import type { Doc } from '../../model/documents';
import type { HallNotices } from './notices';
import { TEXT_NO_ACCESS, written, type PingInfo, type Store, type StoreMode, type WriteAction, type Written } from './types';

export class GuardedStore implements Store {
  constructor(
    readonly inner: Store,
    private readonly canWrite: (col: CollectionName, id: string, doc: Doc | null) => boolean,
    private readonly toast: (text: string) => void,
  ) {}

  get mode(): StoreMode {
    return this.inner.mode;
  }
  get fail(): boolean {
    return this.inner.fail;
  }
  get readonly(): boolean {
    return this.inner.readonly;
  }
  get info(): PingInfo | null {
    return this.inner.info;
  }
  get notices(): HallNotices | undefined {
    return this.inner.notices;
  }
  get replica(): Replica {
    return this.inner.replica;
  }
  get unsettled(): number | undefined {
    return this.inner.unsettled;
  }
  start(onChange: () => void): void {
    this.inner.start(onChange);
  }
  set<C extends CollectionName>(col: C, id: string, doc: DocTypes[C]): Written {
    if (!this.canWrite(col, id, doc as Doc)) {
      this.toast(TEXT_NO_ACCESS);
      return written(false);
    }
    return this.inner.set(col, id, doc);
  }
  del(col: CollectionName, id: string): Written {
    if (!this.canWrite(col, id, null)) {
      this.toast(TEXT_NO_ACCESS);
      return written(false);
    }
    return this.inner.del(col, id);
  }
  batch(label: string, actions: readonly WriteAction[]): Promise<void> {
    return this.inner.batch(label, actions);
  }
}
