import { describe, expect, it } from 'vitest';
import { osaeMs, painMs, remainMs, watchMs } from './clock';
import { Board } from './operations';
import { drive, makeBout, T0 } from './testing/driver';
import type { BoutState } from './types';
import { nextSeq, prepareWrite, pushUndo, undoBoard } from './write-path';

const SEQ0 = Math.round(T0 / 1000) - 1_700_000_000;

describe('seq', () => {
  it('rises above the current one and above the hall clock\'s seconds', () => {
    expect(nextSeq(5, T0, null)).toBe(SEQ0);
    expect(nextSeq(SEQ0 + 10, T0, null)).toBe(SEQ0 + 11);
    // The hall clock is the local clock less this device's offset.
    expect(nextSeq(0, T0 + 3_000, 3_000)).toBe(SEQ0);
    // Above the floor too: a new bout after one whose quick presses ran ahead of the clock.
    expect(nextSeq(undefined, T0, null, SEQ0 + 40)).toBe(SEQ0 + 41);
    expect(nextSeq(SEQ0 + 50, T0, null, SEQ0 + 40)).toBe(SEQ0 + 51);
    expect(nextSeq(undefined, T0, null, 3)).toBe(SEQ0);
  });
});

describe('prepareWrite', () => {
  const live = (off?: number): BoutState => {
    const s = Board.hajime(makeBout('sambo'), T0);
    s.seq = 100;
    if (off !== undefined) s.off = off;
    return s;
  };

  it('stamps new log entries with the bout time and leaves stamped ones alone', () => {
    const cur = prepareWrite(null, live(), { now: T0, local: T0, own: null });
    const next = Board.add(cur, 'a', 'p2', 1, T0 + 12_345);
    const w = prepareWrite(cur, next, { now: T0 + 12_345, local: T0 + 12_345, own: null });
    expect(w.log.map((e) => e.at)).toEqual([0, 12_345]);
  });

  it('keeps `off` while the clock start is unchanged', () => {
    const cur = live(400);
    const next = Board.osae(cur, 'a', T0 + 5000);
    const w = prepareWrite(cur, next, { now: T0 + 5000, local: T0 + 5000, own: 250 });
    expect(w.off).toBe(400);
    expect(w.osae.since).toBe(T0 + 5000);
  });

  it('a new offset moves every reading with it, so no clock jumps', () => {
    // A hold and a pain hold run, a no-show and a medical watch too, when the clock restarts.
    let cur = live(400);
    cur = Board.osae(cur, 'a', T0 + 1000);
    cur = Board.pain(cur, 'b', T0 + 2000);
    cur.ns = { a: { acc: 0, start: T0 + 500, pen: 0 } };
    cur.med = { b: { acc: 100, start: T0 + 700 } };
    cur.time.running = false;
    const now = T0 + 9000;
    const next = { ...cur, time: { ...cur.time, running: true, since: now } };
    // The device's offset estimate has moved from 400 to 250.
    const w = prepareWrite(cur, next, { now, local: now - 400 + 250, own: 250 });
    expect(w.off).toBe(250);
    const later = 3000;
    const before = { remain: remainMs(next, now + later), osae: osaeMs(next, now + later), pain: painMs(next, now + later) };
    const nowInNewBase = now - 400 + 250 + later;
    expect({ remain: remainMs(w, nowInNewBase), osae: osaeMs(w, nowInNewBase), pain: painMs(w, nowInNewBase) }).toEqual(before);
    expect(watchMs(w.ns?.a, nowInNewBase)).toBe(watchMs(next.ns?.a, now + later));
    expect(watchMs(w.med?.b, nowInNewBase)).toBe(watchMs(next.med?.b, now + later));
    // "None" stays none.
    expect(w.pain?.a).toBe(0);
  });

  it('takes the own offset for a state that has none, moving nothing', () => {
    const cur = live();
    const next = Board.osae(cur, 'a', T0 + 1000);
    const w = prepareWrite(cur, next, { now: T0 + 1000, local: T0 + 1000, own: -70 });
    expect(w.off).toBe(-70);
    expect(w.osae.since).toBe(T0 + 1000);
  });

  it('leaves `off` alone before the first offset estimate', () => {
    const cur = live();
    const w = prepareWrite(cur, Board.mate(cur, T0 + 3000), { now: T0 + 3000, local: T0 + 3000, own: null });
    expect(w.off).toBeUndefined();
  });

  it('stamps `endAt` on the hall clock when the bout first ends, keeps it, and drops it otherwise', () => {
    const cur = live(0);
    const ended = prepareWrite(cur, Board.add(cur, 'a', 'tv', 1, T0 + 5000), { now: T0 + 5000, local: T0 + 5000, own: 800 });
    expect(ended.endAt).toBe(T0 + 5000 - 800);
    const changed = prepareWrite(ended, Board.finishManual(ended, 'b', 'hantei', T0 + 9000), { now: T0 + 9000, local: T0 + 9000, own: 800 });
    expect(changed.endAt).toBe(ended.endAt);
    const reopened = prepareWrite(changed, Board.reopen(changed, T0 + 9500), { now: T0 + 9500, local: T0 + 9500, own: 800 });
    expect(reopened.endAt).toBeUndefined();
    expect(reopened.phase).toBe('paused');
  });

  it('never changes its inputs', () => {
    const cur = live(400);
    const next = Board.add(cur, 'a', 'p2', 1, T0 + 100);
    const copies = [JSON.stringify(cur), JSON.stringify(next)];
    prepareWrite(cur, next, { now: T0 + 100, local: T0 + 100, own: 9 });
    expect([JSON.stringify(cur), JSON.stringify(next)]).toEqual(copies);
  });
});

describe('undo', () => {
  it('keeps the last 40 states', () => {
    let stack: BoutState[] = [];
    const s = makeBout('judo');
    for (let k = 0; k < 45; k++) stack = pushUndo(stack, { ...s, seq: k });
    expect(stack).toHaveLength(40);
    expect(stack[0]!.seq).toBe(5);
    expect(stack[39]!.seq).toBe(44);
  });

  it('undoing a stop restarts the clock at now: the stopped time does not count', () => {
    const d = drive('judo', { time: 120 }).hajime().to(30);
    const running = d.s;
    d.mate().to(100);
    const back = undoBoard(d.s, running, d.now);
    expect(back.phase).toBe('live');
    expect(back.time).toMatchObject({ running: true, since: d.now, remain: 90_000 });
    expect(remainMs(back, d.now + 10_000)).toBe(80_000);
  });

  it('after an automatic end returns a paused bout whose clock is stopped', () => {
    const d = drive('judo', { time: 120 }).hajime().to(10).osae('a');
    const holding = d.s;
    d.to(30.1);
    expect(d.s.phase).toBe('end');
    d.to(45);
    const back = undoBoard(d.s, holding, d.now);
    expect(back).toMatchObject({ phase: 'paused', winner: null, osae: { side: null, since: 0 } });
    expect(back.time.running).toBe(false);
    expect(back.time.remain).toBe(d.s.time.remain);
    expect(back.score.a.i).toBe(0);
  });

  it('restarts in the time base of the state it restores', () => {
    const running = { ...Board.hajime(makeBout('judo'), T0), off: 1000 };
    const stopped = { ...Board.mate(running, T0 + 10_000), off: 1500 };
    const back = undoBoard(stopped, running, T0 + 20_000);
    // Now in the stopped state's base, moved into the restored state's base.
    expect(back.time.since).toBe(T0 + 20_000 - 500);
  });
});
