// How a bout state is written, undone and committed: pure parts of the mat panel's write path.
import { boutTime, clone, stopClock } from './clock';
import { SEQ_EPOCH_S, UNDO_LIMIT } from './constants';
import { resultLog } from './marks';
import { Board } from './operations';
import { clearHolds } from './rules';
import { hallClock } from './time-base';
import type { BoutResult, BoutState } from './types';

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function sameBout(x: BoutState | null | undefined, y: BoutState | null | undefined): boolean {
  return !!x && !!y && x.catId === y.catId && x.matchId === y.matchId;
}

/**
 * Above the current one and, across devices and restarts, above anything written a second earlier.
 * `floor` is the highest `seq` the writer has written or seen on the mat: a new bout's first state
 * then orders after the last state of the bout before, however quickly that one was written.
 */
export function nextSeq(current: number | undefined, local: number, own: number | null, floor?: number): number {
  const cur = Math.max(isNum(current) ? current : 0, isNum(floor) ? floor : 0);
  return Math.max(cur + 1, Math.round(hallClock(local, own) / 1000) - SEQ_EPOCH_S);
}

/** Moves every clock reading a state holds by `delta` (0 stays 0: it means "none"). */
export function shiftReadings(s: BoutState, delta: number): void {
  if (!delta) return;
  const move = (v: unknown): number => (isNum(v) && v !== 0 ? v + delta : (v as number));
  if (s.time) s.time.since = move(s.time.since);
  if (s.osae) s.osae.since = move(s.osae.since);
  if (s.pain) {
    if (s.pain.a !== undefined) s.pain.a = move(s.pain.a);
    if (s.pain.b !== undefined) s.pain.b = move(s.pain.b);
    if (s.pain.since !== undefined) s.pain.since = move(s.pain.since);
  }
  for (const field of ['ns', 'med'] as const) {
    const m = s[field];
    if (!m) continue;
    for (const side of ['a', 'b'] as const) {
      const w = m[side];
      if (w) w.start = move(w.start);
    }
  }
}

export interface WriteContext {
  /** The mat clock (`matClock`) in the current state's time base, when the operation ran. */
  now: number;
  /** This device's clock. */
  local: number;
  /** This device's offset to the hall server, null before the first estimate. */
  own: number | null;
  /** The highest `seq` this device has written or seen on the mat (see `nextSeq`). */
  floor?: number;
}

/**
 * The state as it is to be stored after `current`: next `seq`, the time base `off`, bout times
 * of new log entries, `endAt`. `current` is the stored state (null when the mat is free).
 */
export function prepareWrite(current: BoutState | null | undefined, next: BoutState, ctx: WriteContext): BoutState {
  const same = sameBout(current, next);
  const cur = same ? current! : null;
  const c = clone(next);
  c.seq = nextSeq(current?.seq, ctx.local, ctx.own, ctx.floor);
  // `now` is in the current state's base; a state from the undo stack may be in another.
  const now = ctx.now + (cur && isNum(c.off) && isNum(cur.off) ? c.off - cur.off : 0);
  if (Array.isArray(c.log)) {
    const at = Math.round(boutTime(c, now));
    for (const e of c.log) if (e && typeof e === 'object' && !isNum(e.at)) e.at = at;
  }
  if (isNum(ctx.own)) {
    const keep = !!cur && isNum(cur.off) && c.time?.since === cur.time?.since;
    const off = keep ? cur!.off! : ctx.own;
    // The readings move with the base, so that no clock jumps when the offset changes.
    if (isNum(c.off)) shiftReadings(c, off - c.off);
    c.off = off;
  }
  if (c.phase === 'end') {
    const hall = hallClock(ctx.local, ctx.own);
    c.endAt = cur && cur.phase === 'end' ? (isNum(cur.endAt) ? cur.endAt : hall) : hall;
  } else {
    delete c.endAt;
  }
  return c;
}

/** The undo stack with `state` on top, at most 40 deep. */
export function pushUndo(stack: readonly BoutState[], state: BoutState): BoutState[] {
  const out = [...stack, clone(state)];
  return out.length > UNDO_LIMIT ? out.slice(out.length - UNDO_LIMIT) : out;
}

/**
 * The state that undo restores: `popped` from the stack, with the clock taken over from `current`
 * when it was stopped since (stopped time does not count), and stopped when `current` had ended.
 * `now` is the mat clock in `current`'s time base.
 */
export function undoBoard(current: BoutState, popped: BoutState, now: number): BoutState {
  const c = clone(popped);
  const t = now + (isNum(popped.off) && isNum(current.off) ? popped.off - current.off : 0);
  if (c.time?.running && !current.time?.running && !!c.gs === !!current.gs) {
    c.time.remain = current.time.remain;
    c.time.gsMs = current.time.gsMs;
    c.time.since = t;
  }
  if (current.phase === 'end' || current.phase === 'decision') {
    stopClock(c, t);
    if (c.phase === 'live') c.phase = 'paused';
    clearHolds(c);
  }
  return c;
}

/** The result record as committed: `result` with the bout-record marks, medical times and note. */
export function commitRecord(s: BoutState, now: number, at: number): BoutResult {
  return { ...Board.result(s, now, at), log: resultLog(s, now), note: typeof s.note === 'string' ? s.note : '' };
}

/** The commit guard's key: a bout is committed once per mat. */
export function commitKey(s: BoutState): string {
  return `${s.tatami}|${s.catId}|${s.matchId}`;
}

