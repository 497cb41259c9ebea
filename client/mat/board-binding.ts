// The mat panel's write path bound to the store: the mat clock of every screen, writing a bout
// state, undo, the no-show and medical stopwatches, the tick and the commit of a result. The
// rules themselves are the board engine's; the panel screen wires these to keys and buttons.
//
// Readers of a mat (scoreboards, overview screens) use only `board(mat)` and `matNow(mat)`: the
// clock of a bout is `JE().remainMs(board, matNow)` (or `gsMs`, `osaeMs`, `painMs`, `medMs`,
// `noShowMs` at the same reading), never the local clock. `matNow` turns this device's clock into
// the time base of the state (`off`) with the hall clock estimate; `observe` (installed on the
// store) keeps the estimate for devices without offsets. Nothing but the mat's own panel writes.
import {
  JE,
  serverClock,
  settings as appSettings,
  setMatClockSync,
  state as replicaState,
  store as appStore,
  toast as appToast,
  ui,
  type BoutResult,
  type BoutState,
  type Category,
  type EngineApi,
  type Replica,
  type Side,
  type Store,
} from '../foundation';

/** The board engine's part of `JE` (tests give the board engine alone). */
export type BoardEngineApi = Pick<
  EngineApi,
  | 'hallClock' | 'matClock' | 'newClockMemo' | 'observeState' | 'prepareWrite' | 'sameBout' | 'pushUndo' | 'noShowRules' | 'Board'
  | 'undoBoard' | 'nsToggle' | 'nsReset' | 'medToggle' | 'startBout' | 'commitKey' | 'commitRecord' | 'clone'
>;
type MatClockMemo = ReturnType<EngineApi['newClockMemo']>;

export const TEXT_NOTHING_TO_UNDO = 'Отменять нечего';
export const TEXT_BOUT_NOT_FOUND = 'Схватка не найдена в категории: результат не записан. Проверьте жеребьёвку.';

/** What the binding needs from the page; tests give their own. */
export interface BoardEnv {
  engine(): BoardEngineApi;
  replica(): Replica;
  store(): Store;
  /** This device's clock offset to the hall server, null before the first estimate. */
  ownOffset(): number | null;
  /** The local clock. */
  local(): number;
  /** A monotonic timer (never set back). */
  mono(): number;
  /** True when this window is the control panel of the mat. */
  isPanel(mat: number): boolean;
  toast(text: string): void;
  /** The category document as it is to be saved (the points systems append their next round). */
  prepareCategory?(cat: Category): Category;
}

/**
 * What happens to the bout of a mat, as this panel writes it: `start` at the first start of the
 * clock, `end` when the bout reaches its end, `off` when it leaves the mat (committed, taken off,
 * or replaced by another pair). Bout video recording listens here.
 */
export type BoutEventType = 'start' | 'end' | 'off';
export interface BoutEvent {
  type: BoutEventType;
  mat: number;
  catId: string;
  matchId: string;
  /** The state written (for `off`, the last state of the bout). */
  state: BoutState;
}
export type BoutListener = (e: BoutEvent) => void;

const hajimes = (s: BoutState | null): number => (s && Array.isArray(s.log) ? s.log.filter((e) => e?.e === 'hajime').length : 0);

export interface BoardSignals {
  /** The end signal: the bout ended, went to decision or entered golden score. */
  bell(mat: number): void;
  /** The short beep: a pain hold reached its limit. */
  beep(mat: number): void;
}

/** A stored mat document that is a bout (an absent one, or one without `time`, is a free mat). */
function asBoard(doc: BoutState | undefined | null): BoutState | null {
  return doc && typeof doc === 'object' && doc.time && typeof doc.time === 'object' ? doc : null;
}

const matOf = (id: string): number | null => {
  const m = /^t(\d+)$/.exec(id);
  return m ? Number(m[1]) : null;
};

/**
 * Stores a committed result somewhere other than a stored category (team bouts are shown to the
 * mats as categories built from the settings); true when it took the result.
 */
export type ResultWriter = (catId: string, matchId: string, record: BoutResult) => boolean;

export class MatBoards {
  private readonly writers: ResultWriter[] = [];
  private readonly undoStacks = new Map<number, BoutState[]>();
  private readonly clocks = new Map<number, MatClockMemo>();
  /** Per mat, the highest `seq` this page wrote or saw: every state written orders after it. */
  private readonly seqFloor = new Map<number, number>();
  /**
   * The bouts this page committed (commit keys), until one is called to the mat again: a late
   * copy of one from the server is never shown on its panel nor recorded a second time.
   */
  private readonly committed = new Set<string>();
  /** Per mat, the state this page wrote last (null: it freed the mat), shown instead of such a copy. */
  private readonly lastOwn = new Map<number, BoutState | null>();
  private signals: BoardSignals = { bell: () => {}, beep: () => {} };
  private readonly listeners = new Set<BoutListener>();

  constructor(private readonly env: BoardEnv) {}

  /** Subscribes to the bout events of this panel's writes; returns the unsubscribe. */
  onBoutEvent(fn: BoutListener): () => void {
    this.listeners.add(fn);
    return () => {
      this.listeners.delete(fn);
    };
  }

  private emit(type: BoutEventType, mat: number, s: BoutState): void {
    for (const fn of [...this.listeners]) {
      try {
        fn({ type, mat, catId: s.catId, matchId: s.matchId, state: s });
      } catch (e) {
        // A listener's fault never stops the bout; it is reported apart.
        setTimeout(() => {
          throw e;
        }, 0);
      }
    }
  }

  /** The events that a write from `current` to `stored` makes. */
  private events(mat: number, current: BoutState | null, stored: BoutState): void {
    const same = !!current && this.env.engine().sameBout(current, stored);
    if (current && !same) this.emit('off', mat, current);
    if (hajimes(stored) > 0 && hajimes(same ? current : null) === 0) this.emit('start', mat, stored);
    if (stored.phase === 'end' && (!same || current!.phase !== 'end')) this.emit('end', mat, stored);
  }

  setSignals(s: BoardSignals): void {
    this.signals = s;
  }

  addResultWriter(w: ResultWriter): void {
    this.writers.push(w);
  }

  /** The bout on the mat, or null when the mat is free. */
  board(mat: number): BoutState | null {
    const s = asBoard(this.env.replica().tatami[`t${mat}`]);
    if (!s || !this.committedHere(mat, s)) return s;
    const own = this.lastOwn.get(mat);
    return own && !this.committedHere(mat, own) ? own : null;
  }

  /** A bout this page, the mat's panel, has already committed. */
  private committedHere(mat: number, s: BoutState): boolean {
    return this.committed.size > 0 && this.env.isPanel(mat) && this.committed.has(this.env.engine().commitKey(s));
  }

  /**
   * A late copy of a bout this panel committed came back into the replica: the panel writes what
   * it wrote last again (above that copy), so that the replica, the server and every screen of the
   * mat follow it instead.
   */
  private putRight(mat: number): void {
    const id = `t${mat}`;
    const s = asBoard(this.env.replica().tatami[id]);
    if (!s || !this.committedHere(mat, s)) return;
    const own = this.board(mat);
    if (own) this.writeBoard(mat, own, true);
    else this.env.store().del('tatami', id).catch(() => {});
  }

  /** The hall clock by this device's estimate (the stamps other devices compare). */
  hallNow(): number {
    return this.env.engine().hallClock(this.env.local(), this.env.ownOffset());
  }

  /** The clock reading of a mat in its state's time base: what every operation and display uses. */
  matNow(mat: number): number {
    const s = this.board(mat);
    if (!s) return this.env.local();
    const E = this.env.engine();
    const r = E.matClock({
      state: s,
      local: this.env.local(),
      mono: this.env.mono(),
      own: this.env.ownOffset(),
      isPanel: this.env.isPanel(mat),
      memo: this.clocks.get(mat) ?? E.newClockMemo(),
    });
    this.clocks.set(mat, r.memo);
    return r.now;
  }

  /** The mat-clock synchroniser: every mat document the store applies passes here. */
  observe(id: string, doc: BoutState | null | undefined): void {
    const mat = matOf(id);
    const s = asBoard(doc);
    if (mat === null || !s) return;
    const E = this.env.engine();
    this.clocks.set(mat, E.observeState(this.clocks.get(mat) ?? E.newClockMemo(), s, this.env.local()));
    this.raiseFloor(mat, s.seq);
    // The store applies the copy after this call, with the rest of its answer.
    if (this.committedHere(mat, s)) queueMicrotask(() => this.putRight(mat));
  }

  private raiseFloor(mat: number, seq: unknown): void {
    if (typeof seq === 'number' && Number.isFinite(seq) && seq > (this.seqFloor.get(mat) ?? 0)) this.seqFloor.set(mat, seq);
  }

  undoDepth(mat: number): number {
    return this.undoStacks.get(mat)?.length ?? 0;
  }

  /**
   * Writes `next` as the mat's bout state: the current one goes onto the undo stack unless told
   * otherwise, then `seq`, `off`, log times and `endAt` are set and the signals sound. Returns
   * the state as stored, or null when the store refused it.
   */
  writeBoard(mat: number, next: BoutState, skipUndo = false): BoutState | null {
    const E = this.env.engine();
    const id = `t${mat}`;
    const current = this.board(mat);
    const now = this.matNow(mat);
    const floor = this.seqFloor.get(mat);
    const stored = E.prepareWrite(current, next, { now, local: this.env.local(), own: this.env.ownOffset(), floor });
    const w = this.env.store().set('tatami', id, stored);
    w.catch(() => {});
    // A write the access rules refused leaves the replica as it was.
    if (!w.applied) return null;
    this.raiseFloor(mat, stored.seq);
    this.lastOwn.set(mat, stored);
    if (!skipUndo && current && E.sameBout(current, next)) {
      this.undoStacks.set(mat, E.pushUndo(this.undoStacks.get(mat) ?? [], current));
    }
    if (current && E.sameBout(current, stored)) {
      if ((stored.bell || 0) !== (current.bell || 0)) this.sound(() => this.signals.bell(mat));
      if ((stored.beep || 0) !== (current.beep || 0)) this.sound(() => this.signals.beep(mat));
    }
    this.events(mat, current, stored);
    return stored;
  }

  private sound(play: () => void): void {
    try {
      play();
    } catch {
      // A failed sound never stops the bout.
    }
  }

  /**
   * The one path of every action that changes the bout: the operation at the mat clock, and a
   * state that differs written (with undo history unless told otherwise).
   */
  apply(mat: number, op: (s: BoutState, now: number) => BoutState | null, skipUndo = false): BoutState | null {
    const s = this.board(mat);
    if (!s) return null;
    const next = op(s, this.matNow(mat));
    if (!next || next === s || JSON.stringify(next) === JSON.stringify(s)) return null;
    return this.writeBoard(mat, next, skipUndo);
  }

  /** The panel's 150 ms tick: no-show rules first, then the clock's own events. */
  tick(mat: number): BoutState | null {
    const s = this.board(mat);
    if (!s) return null;
    const E = this.env.engine();
    const now = this.matNow(mat);
    const next = E.noShowRules(s, now) ?? E.Board.tick(s, now);
    return next ? this.writeBoard(mat, next) : null;
  }

  /** Calls a pair to the mat: `readyAt` stamped, undo history and commit guard cleared. */
  callPair(mat: number, board: BoutState): BoutState | null {
    const next = { ...board, readyAt: this.hallNow() };
    this.undoStacks.delete(mat);
    this.clocks.delete(mat);
    // Called on purpose (a result taken back and the bout fought again): it may be committed again.
    this.committed.delete(this.env.engine().commitKey(next));
    return this.writeBoard(mat, next, true);
  }

  /** Undo of the last change; false (and "Отменять нечего") when there is nothing to undo. */
  undo(mat: number): boolean {
    const current = this.board(mat);
    const stack = this.undoStacks.get(mat) ?? [];
    const popped = stack[stack.length - 1];
    if (!current || !popped) {
      this.env.toast(TEXT_NOTHING_TO_UNDO);
      return false;
    }
    this.undoStacks.set(mat, stack.slice(0, -1));
    const next = this.env.engine().undoBoard(current, popped, this.matNow(mat));
    return this.writeBoard(mat, next, true) !== null;
  }

  nsToggle(mat: number, side: Side): BoutState | null {
    return this.apply(mat, (s, now) => this.env.engine().nsToggle(s, side, now), true);
  }

  nsReset(mat: number, side: Side): BoutState | null {
    return this.apply(mat, (s) => this.env.engine().nsReset(s, side), true);
  }

  medToggle(mat: number, side: Side): BoutState | null {
    return this.apply(mat, (s, now) => this.env.engine().medToggle(s, side, now));
  }

  /** Starts the bout, stopping the no-show and medical stopwatches first. */
  startBout(mat: number): BoutState | null {
    return this.apply(mat, (s, now) => this.env.engine().startBout(s, now));
  }

  /** The secretary's note, written without undo history. */
  setNote(mat: number, note: string): BoutState | null {
    return this.apply(mat, (s) => (s.note === note ? s : { ...s, note }), true);
  }

  /** Takes the pair off the mat without a result. */
  takeOff(mat: number): void {
    if (!this.env.replica().tatami[`t${mat}`]) return;
    const last = this.board(mat);
    const w = this.env.store().del('tatami', `t${mat}`);
    w.catch(() => {});
    if (!w.applied) return;
    this.lastOwn.set(mat, null);
    this.undoStacks.delete(mat);
    this.clocks.delete(mat);
    if (last) this.emit('off', mat, last);
  }

  /**
   * Records the result of an ended bout in its category and frees the mat. Once per mat and
   * bout: a second commit (a double press, or a late copy of the bout from the server) does
   * nothing. Returns the record, or null.
   */
  commit(mat: number): BoutResult | null {
    const s = this.board(mat);
    if (!s || s.phase !== 'end' || (s.winner !== 'a' && s.winner !== 'b')) return null;
    const E = this.env.engine();
    const key = E.commitKey(s);
    if (this.committed.has(key)) return null;
    const record = E.commitRecord(s, this.matNow(mat), this.hallNow());
    if (!this.writers.some((w) => w(s.catId, s.matchId, record))) {
      const stored = this.storeResult(s, record);
      // The category was redrawn or removed meanwhile: the bout stays on the mat, nothing is lost.
      if (stored === 'missing') this.env.toast(TEXT_BOUT_NOT_FOUND);
      // A refused write was reported by the store; the bout stays on the mat too.
      if (stored !== 'stored') return null;
    }
    this.committed.add(key);
    this.lastOwn.set(mat, null);
    this.env.store().del('tatami', `t${mat}`).catch(() => {});
    this.undoStacks.delete(mat);
    this.clocks.delete(mat);
    this.emit('off', mat, s);
    return record;
  }

  /** Writes the result into its bout of the stored category. */
  private storeResult(s: BoutState, record: BoutResult): 'stored' | 'missing' | 'refused' {
    const cat = this.env.replica().cats[s.catId] as Category | undefined;
    const bouts = Array.isArray(cat?.matches) ? cat!.matches : [];
    const idx = bouts.findIndex((m) => m && typeof m === 'object' && m.id === s.matchId);
    if (!cat || idx < 0) return 'missing';
    let copy = this.env.engine().clone(cat) as Category;
    copy.matches![idx] = { ...copy.matches![idx], res: record };
    // The result that completes a round of the points systems brings the next round in the same write.
    if (this.env.prepareCategory) copy = this.env.prepareCategory(copy);
    const w = this.env.store().set('cats', cat.id, copy);
    w.catch(() => {});
    return w.applied ? 'stored' : 'refused';
  }
}

const monotonic = (): number =>
  typeof performance !== 'undefined' && typeof performance.now === 'function' ? performance.now() : Date.now();

/** The page's own binding. */
export const matBoards = new MatBoards({
  engine: () => JE(),
  replica: () => replicaState,
  store: () => appStore(),
  ownOffset: () => serverClock.offset,
  local: () => Date.now(),
  mono: monotonic,
  isPanel: (mat) => ui.route === 'tatami' && ui.tat === mat,
  toast: (text) => appToast(text),
  prepareCategory: (cat) => JE().categoryForSave(cat, appSettings()) ?? cat,
});

/** Subscribes to the bout events of this page's panel (see `BoutEvent`); returns the unsubscribe. */
export function onBoutEvent(fn: BoutListener): () => void {
  return matBoards.onBoutEvent(fn);
}

/** Every mat document the store applies sets the clocks of this page's mat screens. */
export function installMatBoards(): void {
  setMatClockSync((id, doc) => matBoards.observe(id, doc));
}
