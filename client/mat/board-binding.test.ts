import { describe, expect, it } from 'vitest';
import * as engine from '../engine/board/index';
import * as fullEngine from '../engine/index';
import type { BoutState } from '../engine/board/index';
import { emptyReplica, type CollectionName, type Replica } from '../model/collections';
import type { Category } from '../model/documents';
import { ServerClock } from '../foundation/store/server-clock';
import { written, type Store, type Written } from '../foundation/store/types';
import { MatBoards, TEXT_BOUT_NOT_FOUND, TEXT_NOTHING_TO_UNDO, type BoardEnv, type BoutEvent } from './board-binding';

const T0 = 1_750_000_000_000;

/** A store that keeps its replica in memory and can refuse writes, as the access rules do. */
class MemoryStore {
  replica: Replica = emptyReplica();
  refuse = false;
  writes: Array<{ col: CollectionName; id: string; val: unknown }> = [];
  onWrite: (col: CollectionName, id: string, val: unknown) => void = () => {};

  set(col: CollectionName, id: string, doc: unknown): Written {
    return this.put(col, id, doc);
  }
  del(col: CollectionName, id: string): Written {
    return this.put(col, id, null);
  }
  private put(col: CollectionName, id: string, val: unknown): Written {
    if (this.refuse) return written(false);
    const r = this.replica as unknown as Record<string, Record<string, unknown>>;
    const next = { ...r[col] };
    if (val === null) delete next[id];
    else next[id] = val;
    r[col] = next;
    this.writes.push({ col, id, val });
    this.onWrite(col, id, val);
    return written(true);
  }
}

interface Device {
  boards: MatBoards;
  store: MemoryStore;
  clock: ServerClock;
  toasts: string[];
  /** Local clock minus hall clock, as it truly is. */
  trueOffset: number;
}

/**
 * A device whose clocks are given by the test: `hall()` is the hall server's clock; `own()`, when
 * given, is its offset estimate (else its server clock's).
 */
function device(
  hall: () => number,
  trueOffset: number,
  panelOf: number | null,
  own?: () => number | null,
  prepareCategory?: BoardEnv['prepareCategory'],
): Device {
  const store = new MemoryStore();
  const clock = new ServerClock();
  const toasts: string[] = [];
  const d: Device = { boards: null as unknown as MatBoards, store, clock, toasts, trueOffset };
  const env: BoardEnv = {
    engine: () => engine,
    replica: () => store.replica,
    store: () => store as unknown as Store,
    ownOffset: () => (own ? own() : clock.offset),
    local: () => hall() + d.trueOffset,
    // The monotonic timer follows real time whatever the system clock is set to.
    mono: () => hall() - T0 + 5_000,
    isPanel: (mat) => mat === panelOf,
    toast: (t) => toasts.push(t),
    prepareCategory,
  };
  d.boards = new MatBoards(env);
  return d;
}

function category(): Category {
  return {
    id: 'u13_m_66',
    tatami: 1,
    matches: [
      { id: 'm1', stage: 'main', label: 'Финал', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res: null },
      { id: 'm2', stage: 'main', label: 'Финал', a: { t: 's', i: 2 }, b: { t: 's', i: 3 }, res: null },
    ],
  };
}

function newPair(sport: 'judo' | 'sambo' | 'games' = 'judo', time = 60, gs = 0): BoutState {
  const s = engine.newBoard(
    category(),
    { id: 'm1', stage: 'main', label: 'Финал' },
    { id: 'A1', name: 'Иванов Иван', club: 'Спарта', region: 'Москва' },
    { id: 'B2', name: 'Петров Пётр', club: 'Динамо', region: 'Тула' },
    { time, gs },
    1,
    sport,
  );
  return { ...s, catName: 'До 13 лет, мальчики, 66 кг' };
}

/** One panel with a given offset estimate and a hand-moved clock. */
function panel(offset: number | null = 0) {
  let h = T0;
  let own = offset;
  const p = device(() => h, offset ?? 0, 1, () => own);
  p.store.replica.cats = { u13_m_66: category() };
  return {
    p,
    at: (sec: number) => {
      h = T0 + sec * 1000;
    },
    /** The offset estimate moves; the clock itself does not. */
    estimate: (v: number) => {
      own = v;
    },
    get board() {
      return p.boards.board(1)!;
    },
  };
}

describe('write path on the panel', () => {
  it('writes with undo history, and undo steps back one state at a time', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    expect(t.p.boards.undoDepth(1)).toBe(0);
    t.at(1);
    t.p.boards.startBout(1);
    t.at(5);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'a', 'w', 1, now));
    expect(t.p.boards.undoDepth(1)).toBe(2);
    expect(t.p.boards.undo(1)).toBe(true);
    expect(t.board.score.a.w).toBe(0);
    expect(t.board.phase).toBe('live');
    expect(t.p.boards.undo(1)).toBe(true);
    expect(t.board.phase).toBe('ready');
    expect(t.p.boards.undo(1)).toBe(false);
    expect(t.p.toasts).toEqual([TEXT_NOTHING_TO_UNDO]);
  });

  it('keeps at most 40 states to undo', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair('games', 600));
    for (let k = 0; k < 45; k++) t.p.boards.apply(1, (s, now) => engine.Board.add(s, k % 2 ? 'a' : 'b', 'p', 1, now));
    expect(t.p.boards.undoDepth(1)).toBe(40);
  });

  it('seq rises with every write, also for writes without undo history', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    const seqs = [t.board.seq];
    t.p.boards.nsToggle(1, 'a');
    seqs.push(t.board.seq);
    t.p.boards.setNote(1, 'травма');
    seqs.push(t.board.seq);
    t.p.boards.startBout(1);
    seqs.push(t.board.seq);
    expect(seqs).toEqual([...seqs].sort((x, y) => x - y));
    expect(new Set(seqs).size).toBe(4);
    expect(t.p.boards.undoDepth(1)).toBe(1);
    expect(t.board.note).toBe('травма');
  });

  it('an operation that changes nothing writes nothing', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    const n = t.p.store.writes.length;
    expect(t.p.boards.apply(1, (s, now) => engine.Board.mate(s, now))).toBeNull();
    expect(t.p.store.writes.length).toBe(n);
  });

  it('a write the access rules refuse is not stored and leaves no undo history', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    t.p.store.refuse = true;
    expect(t.p.boards.startBout(1)).toBeNull();
    expect(t.board.phase).toBe('ready');
    expect(t.p.boards.undoDepth(1)).toBe(0);
  });

  it('stamps readyAt and endAt on the hall clock, not the local one', () => {
    const t = panel(2_000);
    t.p.boards.callPair(1, newPair());
    expect(t.board.readyAt).toBe(T0);
    t.at(10);
    t.p.boards.startBout(1);
    t.at(20);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'b', 'i', 1, now));
    expect(t.board.endAt).toBe(T0 + 20_000);
    expect(t.board.off).toBe(2_000);
  });

  it('undo restarts the clock at the mat clock, so a moved offset estimate loses no time', () => {
    const t = panel(500);
    t.p.boards.callPair(1, newPair());
    t.at(1);
    t.p.boards.startBout(1);
    t.at(10);
    t.p.boards.apply(1, (s, now) => engine.Board.mate(s, now));
    t.estimate(650);
    t.at(30);
    t.p.boards.undo(1);
    expect(t.board.off).toBe(650);
    expect(t.board.time).toMatchObject({ running: true, remain: 51_000 });
    t.at(31);
    expect(engine.remainMs(t.board, t.p.boards.matNow(1))).toBe(50_000);
  });

  it('sounds the end signal when bell changes and the beep when beep does, never for a new pair', () => {
    const t = panel();
    const heard: string[] = [];
    t.p.boards.setSignals({ bell: (m) => heard.push(`bell${m}`), beep: (m) => heard.push(`beep${m}`) });
    t.p.boards.callPair(1, newPair('sambo', 240));
    t.at(1);
    t.p.boards.startBout(1);
    t.p.boards.apply(1, (s, now) => engine.Board.pain(s, 'a', now));
    t.at(61.2);
    t.p.boards.tick(1);
    expect(heard).toEqual(['beep1']);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'b', 'sub', 1, now));
    expect(heard).toEqual(['beep1', 'bell1']);
    t.p.boards.callPair(1, { ...newPair('sambo', 240), matchId: 'm2', no: '2' });
    expect(heard).toEqual(['beep1', 'bell1']);
  });

  it('the tick runs the no-show rules first, with undo history', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair('sambo', 240));
    t.p.boards.nsToggle(1, 'b');
    t.at(31);
    expect(t.p.boards.tick(1)?.score.b.w).toBe(1);
    expect(t.p.boards.tick(1)).toBeNull();
    expect(t.p.boards.undoDepth(1)).toBe(1);
  });

  it('medical time: starting it stops a live bout, with undo history', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    t.p.boards.startBout(1);
    t.at(10);
    t.p.boards.medToggle(1, 'a');
    expect(t.board.phase).toBe('paused');
    t.at(70);
    t.p.boards.startBout(1);
    expect(t.board.med?.a).toEqual({ acc: 60_000, start: 0 });
    expect(engine.remainMs(t.board, t.p.boards.matNow(1))).toBe(50_000);
  });
});

describe('commit', () => {
  function ended() {
    const t = panel(1_000);
    t.p.boards.callPair(1, newPair('judo', 120));
    t.at(1);
    t.p.boards.startBout(1);
    t.at(34.4);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'a', 'i', 1, now));
    t.p.boards.setNote(1, 'протест тренера');
    return t;
  }

  it('writes the result record with marks, medical times and note into the bout, then frees the mat', () => {
    const t = ended();
    t.at(50);
    const rec = t.p.boards.commit(1);
    const res = (t.p.store.replica.cats.u13_m_66!.matches![0] as { res: unknown }).res;
    expect(res).toEqual(rec);
    expect(rec).toMatchObject({
      aId: 'A1',
      bId: 'B2',
      win: 'a',
      type: 'ippon',
      sec: 33,
      gs: false,
      at: T0 + 50_000,
      tatami: 1,
      note: 'протест тренера',
      log: { a: [[33_400, 'I']], b: [], medA: 0, medB: 0 },
    });
    expect(t.p.store.replica.tatami.t1).toBeUndefined();
    // The other bout of the category is untouched.
    expect((t.p.store.replica.cats.u13_m_66!.matches![1] as { res: unknown }).res).toBeNull();
  });

  it('happens once per bout: a second press does nothing', () => {
    const t = ended();
    const afterFirst = engine.clone(t.board);
    expect(t.p.boards.commit(1)).not.toBeNull();
    // The same bout shown again (an echo from another panel) is not recorded a second time.
    t.p.store.replica.tatami = { t1: afterFirst as unknown as BoutState };
    const n = t.p.store.writes.length;
    expect(t.p.boards.commit(1)).toBeNull();
    expect(t.p.store.writes.length).toBe(n);
  });

  it('only an ended bout is committed', () => {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    expect(t.p.boards.commit(1)).toBeNull();
  });

  it('a bout no longer in its category stays on the mat with a message', () => {
    const t = ended();
    t.p.store.replica.cats = {};
    expect(t.p.boards.commit(1)).toBeNull();
    expect(t.p.toasts).toEqual([TEXT_BOUT_NOT_FOUND]);
    expect(t.board.phase).toBe('end');
  });

  it('a result writer of another part can take results of bouts that are not stored categories', () => {
    const t = ended();
    const taken: string[] = [];
    t.p.boards.addResultWriter((catId, matchId) => (taken.push(`${catId}|${matchId}`), true));
    expect(t.p.boards.commit(1)).not.toBeNull();
    expect(taken).toEqual(['u13_m_66|m1']);
    expect((t.p.store.replica.cats.u13_m_66!.matches![0] as { res: unknown }).res).toBeNull();
  });
});

describe('a bout this panel committed', () => {
  /** Bout m1 fought with quick presses (its seq runs ahead of the seconds clock), ended and committed. */
  function committed() {
    const t = panel();
    t.p.boards.callPair(1, newPair());
    t.p.boards.startBout(1);
    for (let k = 0; k < 20; k++) t.p.boards.nsToggle(1, 'a');
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'a', 'i', 1, now));
    const last = engine.clone(t.board);
    expect(t.p.boards.commit(1)).not.toBeNull();
    return { t, last };
  }
  const resultWrites = (t: ReturnType<typeof panel>) => t.p.store.writes.filter((w) => w.col === 'cats').length;
  /** A late copy of the ended bout comes back from the server, as a poll answer brings it. */
  const echo = (t: ReturnType<typeof panel>, last: BoutState) => {
    t.p.store.replica.tatami = { t1: engine.clone(last) };
    t.p.boards.observe('t1', last);
  };

  it.each([
    ['the next pair called', true],
    ['the mat left free', false],
  ])('a late echo is neither shown nor recorded again, and the mat is put right (%s)', async (_, next) => {
    const { t, last } = committed();
    if (next) t.p.boards.callPair(1, { ...newPair(), matchId: 'm2', no: '2' });
    const called = next ? engine.clone(t.board) : null;
    // The next bout's states order after the last state of the bout before.
    if (called) expect(called.seq!).toBeGreaterThan(last.seq!);
    echo(t, last);
    expect(t.p.boards.board(1)?.matchId ?? null).toBe(called?.matchId ?? null);
    const n = resultWrites(t);
    expect(t.p.boards.commit(1)).toBeNull();
    expect(resultWrites(t)).toBe(n);
    await Promise.resolve();
    // The replica holds what the panel wrote last again, written anew above the echo.
    const healed = t.p.store.replica.tatami.t1;
    expect(healed?.matchId ?? null).toBe(called?.matchId ?? null);
    if (healed) expect(healed.seq!).toBeGreaterThan(last.seq!);
  });

  it('called to the mat again on purpose, it is fought and recorded again', () => {
    const { t } = committed();
    t.p.boards.callPair(1, newPair());
    t.p.boards.startBout(1);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'b', 'i', 1, now));
    expect(t.p.boards.commit(1)).toMatchObject({ win: 'b' });
  });
});

describe('bout events of the panel', () => {
  it('start at the first start of the clock, end at the end, off when the bout leaves the mat', () => {
    const t = panel();
    const seen: string[] = [];
    const stop = t.p.boards.onBoutEvent((e: BoutEvent) => seen.push(`${e.type}:${e.matchId}`));
    t.p.boards.callPair(1, newPair());
    t.at(1);
    t.p.boards.startBout(1);
    t.at(5);
    t.p.boards.apply(1, (s, now) => engine.Board.mate(s, now));
    t.p.boards.startBout(1);
    t.p.boards.apply(1, (s, now) => engine.Board.add(s, 'a', 'i', 1, now));
    // Corrected and ended again: the recorder hears of the second end too.
    t.p.boards.apply(1, (s, now) => engine.Board.reopen(s, now));
    t.p.boards.apply(1, (s, now) => engine.Board.finishManual(s, 'a', 'ippon', now));
    t.p.boards.commit(1);
    expect(seen).toEqual(['start:m1', 'end:m1', 'end:m1', 'off:m1']);
    t.p.boards.callPair(1, newPair());
    t.p.boards.callPair(1, { ...newPair(), matchId: 'm2', no: '2' });
    t.p.boards.takeOff(1);
    expect(seen.slice(4)).toEqual(['off:m1', 'off:m2']);
    stop();
    t.p.boards.callPair(1, newPair());
    t.p.boards.startBout(1);
    expect(seen).toHaveLength(6);
  });

  it('a listener that fails stops neither the write nor the other listeners', async () => {
    const t = panel();
    const seen: string[] = [];
    t.p.boards.onBoutEvent(() => {
      throw new Error('camera gone');
    });
    t.p.boards.onBoutEvent((e) => seen.push(e.type));
    const thrown: unknown[] = [];
    const catcher = (e: unknown) => thrown.push(e);
    process.on('uncaughtException', catcher);
    t.p.boards.callPair(1, newPair());
    expect(t.p.boards.startBout(1)?.phase).toBe('live');
    expect(seen).toEqual(['start']);
    await new Promise((r) => setTimeout(r, 5));
    process.off('uncaughtException', catcher);
    expect(thrown).toHaveLength(1);
  });
});

describe('commit in the points systems', () => {
  it('the result that completes a round stores the next round with it', () => {
    const settings = fullEngine.DEFAULT_SETTINGS(2026, 'sambo');
    const athletes = { A: { id: 'A', club: '1' }, B: { id: 'B', club: '2' }, C: { id: 'C', club: '3' } } as never;
    const entry = { id: 's12_m_50', roster: ['A', 'B', 'C'], sysChoice: 'pen6', system: 'auto', tatami: 1, order: 0, matches: [], slots: [], stale: false, title: '' };
    const drawn = fullEngine.categoryForSave(fullEngine.drawCategory(entry as never, athletes, settings, () => 0.3, 1), settings)!;
    expect(drawn.matches).toHaveLength(1);
    let h = T0;
    const p = device(() => h, 0, 1, () => 0, (c) => fullEngine.categoryForSave(c, settings) ?? c);
    p.store.replica.cats = { [drawn.id]: drawn };
    const first = drawn.matches![0]!;
    const r = fullEngine.resolver(drawn, settings).st[first.id]!;
    const s = engine.newBoard(drawn, first, { id: r.a, name: r.a }, { id: r.b, name: r.b }, { time: 180 }, 1, 'sambo');
    p.boards.callPair(1, s);
    h += 1000;
    p.boards.apply(1, (x, now) => engine.Board.add(x, 'a', 'tv', 1, now));
    expect(p.boards.commit(1)).not.toBeNull();
    const saved = p.store.replica.cats[drawn.id]!;
    expect(saved.matches![0]!.res).toMatchObject({ win: 'a', type: 'chist' });
    expect(saved.matches!.length).toBeGreaterThan(1);
    expect(saved.matches![1]).toMatchObject({ stage: 'pen6', round: 2 });
  });
});

describe('mat clock without offsets', () => {
  it('another screen estimates the panel\'s time base from when states arrive', () => {
    let h = T0;
    const p = device(() => h, 0, 1, () => null);
    const s = device(() => h, 7_777, null, () => null);
    p.store.onWrite = (col, id, val) => {
      if (col !== 'tatami' || !val) return;
      s.store.replica.tatami = { ...s.store.replica.tatami, [id]: val as BoutState };
      s.boards.observe(id, val as BoutState);
    };
    p.boards.callPair(1, newPair('judo', 60));
    h += 1000;
    p.boards.startBout(1);
    h += 12_300;
    const shown = (d: Device) => engine.remainMs(d.boards.board(1)!, d.boards.matNow(1));
    expect(shown(s)).toBe(shown(p));
    expect(shown(p)).toBe(47_700);
  });
});

/**
 * Two devices through a whole bout: the panel and a scoreboard with clocks seconds apart from the
 * hall's, every message delayed by a random few milliseconds, offsets estimated from the server
 * times of the answers. Mid-bout the panel's clock is set back by the system while the bout is
 * stopped (so its offset estimate moves and the next start writes a new `off`), and later the
 * scoreboard's clock is set back while the clock runs.
 */
describe('two devices agree on the mat clock', () => {
  it('within 100 ms through a whole bout, offset changes included', () => {
    let seed = 12345;
    const rand = (): number => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const delay = (): number => 2 + Math.floor(rand() * 29);

    let h = T0;
    const P = device(() => h, 4_321, 1);
    const S = device(() => h, -2_750, null);
    P.store.replica.cats = { u13_m_66: category() };

    type Msg = { at: number; to: Device; t: number; doc?: BoutState | null };
    const queue: Msg[] = [];
    const send = (to: Device, doc?: BoutState | null): void => {
      queue.push({ at: h + delay(), to, t: h, doc });
    };
    // A write reaches the server after a delay; the server then answers both long polls.
    P.store.onWrite = (col, _id, val) => {
      if (col !== 'tatami') return;
      const arrive = h + delay();
      queue.push({ at: arrive, to: P, t: -1, doc: val as BoutState | null });
    };
    const deliver = (m: Msg): void => {
      if (m.t === -1) {
        // At the server: relay to both devices.
        const saved = h;
        h = m.at;
        send(S, m.doc);
        send(P, m.doc);
        h = saved;
        return;
      }
      const d = m.to;
      d.clock.sample(m.t, h + d.trueOffset);
      if (m.doc === undefined) return;
      if (d === S) {
        const local = S.store.replica.tatami.t1;
        // As the store does: a copy older than the one shown (same bout, lower seq) waits.
        if (m.doc && local && local.matchId === m.doc.matchId && (local.seq ?? 0) > (m.doc.seq ?? 0)) return;
        S.store.replica.tatami = m.doc ? { t1: m.doc } : {};
        if (m.doc) S.boards.observe('t1', m.doc);
      } else if (m.doc) {
        P.boards.observe('t1', m.doc);
      }
    };
    const idle = new Map<Device, number>([
      [P, T0],
      [S, T0 + 150],
    ]);

    const script: Array<[number, () => void]> = [
      [5, () => P.boards.callPair(1, newPair('judo', 60, 0))],
      [8, () => P.boards.startBout(1)],
      [15, () => P.boards.apply(1, (s, n) => engine.Board.osae(s, 'a', n))],
      [21, () => P.boards.apply(1, (s, n) => engine.Board.toketa(s, n))],
      [30, () => P.boards.apply(1, (s, n) => engine.Board.mate(s, n))],
      [31, () => (P.trueOffset -= 1_800)],
      [37, () => P.boards.startBout(1)],
      [45, () => (S.trueOffset -= 1_700)],
      [50, () => P.boards.apply(1, (s, n) => engine.Board.add(s, 'b', 'y', 1, n))],
      // Regular time runs out at about 1:15; golden score starts at 1:20.
      [80, () => P.boards.startBout(1)],
      [92, () => P.boards.apply(1, (s, n) => engine.Board.add(s, 'a', 'w', 1, n))],
    ];

    /** The clock a device shows, counting down (regular time) or up (golden score). */
    const shown = (d: Device): { v: number; runs: boolean; gs: boolean } | null => {
      const s = d.boards.board(1);
      if (!s) return null;
      const now = d.boards.matNow(1);
      return { v: s.gs ? engine.gsMs(s, now) : engine.remainMs(s, now), runs: s.phase === 'live', gs: s.gs };
    };

    let worst = 0;
    let worstRate = 0;
    const last = new Map<Device, { v: number; runs: boolean; gs: boolean }>();
    const offs = new Set<number>();
    let gsSeen = false;
    for (let ms = 0; ms <= 100_000; ms += 10) {
      h = T0 + ms;
      for (const [d, next] of idle) {
        if (h >= next) {
          send(d);
          idle.set(d, h + 300 + Math.floor(rand() * 1200));
        }
      }
      queue.sort((x, y) => x.at - y.at);
      while (queue.length && queue[0]!.at <= h) deliver(queue.shift()!);
      while (script.length && script[0]![0] * 1000 <= ms) script.shift()![1]();
      if (ms % 150 === 0) P.boards.tick(1);
      const b = P.boards.board(1);
      if (b && typeof b.off === 'number') offs.add(b.off);
      if (b?.gs) gsSeen = true;
      if (ms % 50 !== 0 || ms < 6000) continue;
      const vp = shown(P);
      const vs = shown(S);
      if (!vp || !vs) continue;
      worst = Math.max(worst, Math.abs(vp.v - vs.v));
      for (const [d, cur] of [[P, vp], [S, vs]] as const) {
        const prev = last.get(d);
        last.set(d, cur);
        // While the bout runs, 50 ms of the clock pass in 50 ms, whatever the offsets did.
        if (!prev || !prev.runs || !cur.runs || prev.gs !== cur.gs || cur.v === 0) continue;
        worstRate = Math.max(worstRate, Math.abs(Math.abs(cur.v - prev.v) - 50));
      }
    }
    expect(P.boards.board(1)).toMatchObject({ phase: 'end', winner: 'a', winType: 'waza', gs: true });
    expect(gsSeen).toBe(true);
    // The panel's offset moved mid-bout and the state took the new one.
    expect(offs.size).toBeGreaterThan(1);
    expect(worst).toBeLessThanOrEqual(100);
    // Neither clock jumped or stood still.
    expect(worstRate).toBeLessThanOrEqual(40);
  });
});
