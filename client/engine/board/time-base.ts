// The clock of a mat. Every reading inside a bout state is in the clock of one device, whose
// offset to the hall server (its local clock minus the server's) the state carries in `off`.
// Any device turns its local clock into that time base with its own offset; without offsets a
// screen estimates the base from when states arrive. A jump while the state stays the same (a
// clock set by the system, a moved estimate) is smoothed with a monotonic timer.
import { painStart } from './clock';
import { SMOOTH_MS } from './constants';
import type { BoutState } from './types';

export interface MatClockMemo {
  /** Without offsets, on other devices: local clock at arrival minus the state's latest reading. */
  shift: number;
  /** The latest reading the shift was estimated from. */
  reading: number | null;
  /** The last clock value given, with the state's `seq` and the monotonic timer at that moment. */
  last: { value: number; seq: number; mono: number } | null;
}

export function newClockMemo(): MatClockMemo {
  return { shift: 0, reading: null, last: null };
}

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The hall server's clock by this device's estimate; before the first estimate the local clock. */
export function hallClock(local: number, own: number | null | undefined): number {
  return local - (isNum(own) ? own : 0);
}

/** The latest clock reading a state holds: the running clock's start, the hold's, the pain holds'. */
export function latestReading(s: BoutState): number {
  let r = 0;
  if (s.time?.running && isNum(s.time.since)) r = Math.max(r, s.time.since);
  if (s.osae && isNum(s.osae.since)) r = Math.max(r, s.osae.since);
  r = Math.max(r, painStart(s, 'a'), painStart(s, 'b'));
  return r;
}

/** A state has arrived from elsewhere: re-estimate the shift when its latest reading changed. */
export function observeState(memo: MatClockMemo, s: BoutState | null | undefined, localAtArrival: number): MatClockMemo {
  if (!s || !s.time) return memo;
  const r = latestReading(s);
  if (!r || r === memo.reading) return memo;
  return { ...memo, reading: r, shift: localAtArrival - r };
}

export interface MatClockInput {
  state: BoutState;
  /** This device's clock now. */
  local: number;
  /** A monotonic timer now (never set back). */
  mono: number;
  /** This device's offset to the hall server, null before the first estimate. */
  own: number | null;
  /** This window is the mat's own panel. */
  isPanel: boolean;
  memo: MatClockMemo;
}

/** The clock reading of a mat in its state's time base, with the memo to keep for the next call. */
export function matClock(i: MatClockInput): { now: number; memo: MatClockMemo } {
  const off = i.state.off;
  const raw = isNum(i.own) && isNum(off) ? i.local - i.own + off : i.local - (i.isPanel ? 0 : i.memo.shift);
  let value = raw;
  const last = i.memo.last;
  const seq = isNum(i.state.seq) ? i.state.seq : 0;
  if (last && last.seq === seq) {
    const advanced = last.value + (i.mono - last.mono);
    if (Math.abs(raw - advanced) > SMOOTH_MS) value = advanced;
  }
  return { now: value, memo: { ...i.memo, last: { value, seq, mono: i.mono } } };
}
