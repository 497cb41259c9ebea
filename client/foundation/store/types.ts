// The store: the only way screens read and write tournament data, in any of three modes.
import type { CollectionName, DocTypes, Replica } from '../../model/collections';
import type { Doc } from '../../model/documents';
import type { HallNotices } from './notices';

export type StoreMode = 'hall' | 'local' | 'db';

/** The hall server's ping answer. */
export interface PingInfo {
  ok: true;
  port: number;
  /** The secure port, or null when it does not run. */
  sport: number | null;
  addrs: string[];
  /** True when this page runs on the server computer itself. */
  local: boolean;
  t: number;
  /** Whether the server saves its data file, and what it found in it at start. */
  notices?: HallNotices;
}

/** One write of a batch: it calls `store.set` or `store.del` (possibly several times). */
export type WriteAction = () => unknown;

export interface Store {
  readonly mode: StoreMode;
  /** True while the connection is considered lost (hall and db modes). */
  readonly fail: boolean;
  /** db mode only: writes are refused locally. */
  readonly readonly: boolean;
  /** hall mode only: the server's ping answer. */
  readonly info: PingInfo | null;
  /** hall mode only: the server cannot save its data file, or found it damaged at start. */
  readonly notices?: HallNotices;
  readonly replica: Replica;
  /** hall mode only: writes the server does not have behind it yet (0 once all are in its feed). */
  readonly unsettled?: number;
  start(onChange: () => void): void;
  /**
   * Writes a whole document. The answer says at once whether the write was applied to the
   * replica (`applied`) or refused (access rules, read-only mode, a bad target); as a promise it
   * resolves once the replica holds the document, and never waits for the network.
   */
  set<C extends CollectionName>(col: C, id: string, doc: DocTypes[C]): Written;
  del(col: CollectionName, id: string): Written;
  /** Runs many writes with a progress label: in one turn (one request) or, in db mode, one by one. */
  batch(label: string, actions: readonly WriteAction[]): Promise<void>;
}

/** The answer of a write: a promise that also tells at once whether the write was applied. */
export interface Written extends Promise<void> {
  readonly applied: boolean;
}

export function written(applied: boolean, p: Promise<void> = Promise.resolve()): Written {
  return Object.assign(p, { applied });
}

export type WriteResult = Written;

/** What the stores need from the page around them; tests pass their own. */
export interface StoreHooks {
  /** Every applied document of an ordered collection passes here (the mat-clock synchroniser). */
  applied(col: CollectionName, id: string, doc: Doc): void;
  /** True when this window is the writer of that document (the mat's own panel). */
  owns(col: CollectionName, id: string): boolean;
  toast(text: string, ms?: number): void;
  /** The connection state (`fail`, `readonly`) changed. */
  status(): void;
}

export const noHooks: StoreHooks = {
  applied: () => {},
  owns: () => false,
  toast: () => {},
  status: () => {},
};

export const TEXT_NO_ACCESS = 'Нет доступа к изменению. Доступ выдаёт главный компьютер.';

export const sleep = (ms: number): Promise<void> => new Promise((r) => setTimeout(r, ms));

export function isPlainObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}
