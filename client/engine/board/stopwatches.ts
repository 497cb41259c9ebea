// No-show and medical stopwatches, and the start of a bout that stops them.
import { clone, watchMs } from './clock';
import { NO_SHOW_OUT_MS, NO_SHOW_STEP_MS } from './constants';
import { Board } from './operations';
import { other } from './points';
import { finishBout } from './rules';
import type { BoutState, Side, Stopwatch } from './types';

const isSide = (v: unknown): v is Side => v === 'a' || v === 'b';

/** The per-side stopwatch map of `field`; an older single-stopwatch form is dropped. */
function watches(s: BoutState, field: 'ns' | 'med'): Partial<Record<Side, Stopwatch>> {
  const m = s[field];
  const out: Partial<Record<Side, Stopwatch>> = {};
  if (!m || typeof m !== 'object') return out;
  for (const side of ['a', 'b'] as const) {
    const w = (m as Record<string, unknown>)[side];
    if (w && typeof w === 'object') out[side] = clone(w as Stopwatch);
  }
  return out;
}

function stopped(w: Stopwatch, now: number): Stopwatch {
  return { ...w, acc: watchMs(w, now), start: 0 };
}

/** Elapsed no-show time of a side. */
export function noShowMs(s: BoutState, side: Side, now: number): number {
  return watchMs(watches(s, 'ns')[side], now);
}

/** Medical time of a side. */
export function medMs(s: BoutState, side: Side, now: number): number {
  return watchMs(watches(s, 'med')[side], now);
}

/**
 * Sambo and games, before the bout: a warning for every 30 s an athlete fails to appear, defeat
 * at 2 minutes. Null when nothing happens. In judo the stopwatch only measures time.
 */
export function noShowRules(s: BoutState, now: number): BoutState | null {
  if ((s.sport !== 'sambo' && s.sport !== 'games') || s.phase !== 'ready') return null;
  let cur = s;
  for (const side of ['a', 'b'] as const) {
    const w = watches(cur, 'ns')[side];
    if (!w || !w.start || cur.phase !== 'ready') continue;
    const ms = watchMs(w, now);
    if (ms >= NO_SHOW_OUT_MS) {
      const c = clone(cur);
      c.ns = { ...watches(cur, 'ns'), [side]: stopped(w, now) };
      finishBout(c, other(side), 'fusen', now);
      return c;
    }
    const due = Math.min(3, Math.floor(ms / NO_SHOW_STEP_MS));
    const pen = typeof w.pen === 'number' && w.pen > 0 ? w.pen : 0;
    if (pen < due) {
      let next = cur;
      for (let k = pen; k < due; k++) next = Board.add(next, side, 'w', 1, now);
      const c = next === cur ? clone(cur) : next;
      const ns = watches(c, 'ns');
      ns[side] = { ...ns[side]!, pen: due };
      c.ns = ns;
      cur = c;
    }
  }
  return cur === s ? null : cur;
}

/** Starts or stops a side's no-show stopwatch. */
export function nsToggle(s: BoutState, side: Side, now: number): BoutState {
  if (!isSide(side)) return s;
  const c = clone(s);
  const ns = watches(s, 'ns');
  const w = ns[side];
  if (w && w.start) ns[side] = stopped(w, now);
  else ns[side] = { acc: w ? watchMs(w, now) : 0, start: now, pen: w && typeof w.pen === 'number' ? w.pen : 0 };
  c.ns = ns;
  return c;
}

/** Removes a side's no-show stopwatch. */
export function nsReset(s: BoutState, side: Side): BoutState {
  if (!isSide(side)) return s;
  const ns = watches(s, 'ns');
  if (!ns[side]) return s;
  const c = clone(s);
  delete ns[side];
  c.ns = ns;
  return c;
}

/** Starts or stops a side's medical stopwatch; starting it stops a live bout first. */
export function medToggle(s: BoutState, side: Side, now: number): BoutState {
  if (!isSide(side)) return s;
  const running = !!watches(s, 'med')[side]?.start;
  const base = !running && s.phase === 'live' ? Board.mate(s, now) : s;
  const c = clone(base);
  const med = watches(base, 'med');
  const w = med[side];
  if (w && w.start) med[side] = stopped(w, now);
  else {
    med[side] = { acc: w ? watchMs(w, now) : 0, start: now };
    if (!c.log) c.log = [];
    c.log.push({ e: 'med', side });
  }
  c.med = med;
  return c;
}

/**
 * Starts the bout: from "ready" the running no-show stopwatches stop first, in any phase the
 * running medical stopwatches; then hajime. The given state when the bout cannot start.
 */
export function startBout(s: BoutState, now: number): BoutState {
  if (s.phase !== 'ready' && s.phase !== 'paused') return s;
  const c = clone(s);
  if (s.phase === 'ready' && s.ns) {
    const ns = watches(s, 'ns');
    for (const side of ['a', 'b'] as const) if (ns[side]?.start) ns[side] = stopped(ns[side]!, now);
    c.ns = ns;
  }
  if (s.med) {
    const med = watches(s, 'med');
    for (const side of ['a', 'b'] as const) if (med[side]?.start) med[side] = stopped(med[side]!, now);
    c.med = med;
  }
  return Board.hajime(c, now);
}
