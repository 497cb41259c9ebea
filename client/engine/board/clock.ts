// Clock arithmetic of a bout state. Readings are milliseconds in the state's time base; a
// reading earlier than a start counts as no time at all, so no clock ever goes negative.
import type { BoutState, PainHolds, Side, Stopwatch } from './types';

/** Time from `since` to `now`, never negative. */
export function elapsed(now: number, since: number): number {
  const d = now - since;
  return d > 0 ? d : 0;
}

const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** Regular time left. */
export function remainMs(s: BoutState, now: number): number {
  const t = s.time;
  const remain = Math.max(0, num(t.remain));
  if (t.running && !s.gs) return Math.max(0, remain - elapsed(now, num(t.since)));
  return remain;
}

/** Golden-score time fought. */
export function gsMs(s: BoutState, now: number): number {
  const t = s.time;
  const stored = Math.max(0, num(t.gsMs));
  if (t.running && s.gs) return stored + elapsed(now, num(t.since));
  return stored;
}

/** Duration of the running hold, 0 when none. */
export function osaeMs(s: BoutState, now: number): number {
  return s.osae && s.osae.side ? elapsed(now, num(s.osae.since)) : 0;
}

/** Reading at which the side's pain hold began, 0 when none (the older single-hold form too). */
export function painStart(s: BoutState, side: Side): number {
  const p: PainHolds | undefined = s.pain;
  if (!p || typeof p !== 'object') return 0;
  if (p.side !== undefined || p.since !== undefined) return p.side === side ? num(p.since) : 0;
  return num(p[side]);
}

export function painAny(s: BoutState): boolean {
  return painStart(s, 'a') !== 0 || painStart(s, 'b') !== 0;
}

/** Duration of a side's pain hold, or without a side the longer of the two. */
export function painMs(s: BoutState, now: number, side?: Side): number {
  const one = (x: Side): number => {
    const st = painStart(s, x);
    return st ? elapsed(now, st) : 0;
  };
  return side ? one(side) : Math.max(one('a'), one('b'));
}

/** Bout time: regular time elapsed, or the whole regular time plus golden-score time. */
export function boutTime(s: BoutState, now: number): number {
  if (s.gs) return num(s.time.limit) + gsMs(s, now);
  return Math.max(0, num(s.time.limit) - remainMs(s, now));
}

/** Elapsed time of a no-show or medical stopwatch. */
export function watchMs(w: Stopwatch | undefined, now: number): number {
  if (!w) return 0;
  const acc = Math.max(0, num(w.acc));
  return w.start ? acc + elapsed(now, num(w.start)) : acc;
}

/** Stops a running clock in place, keeping the time as of `now`. */
export function stopClock(s: BoutState, now: number): void {
  if (!s.time.running) return;
  if (s.gs) s.time.gsMs = gsMs(s, now);
  else s.time.remain = remainMs(s, now);
  s.time.running = false;
}

/** m:ss, seconds rounded up (0.1 s left shows 0:01). */
export function fmtClock(ms: number): string {
  const total = Number.isFinite(ms) && ms > 0 ? Math.ceil(ms / 1000) : 0;
  const m = Math.floor(total / 60);
  const sec = total % 60;
  return `${m}:${sec < 10 ? '0' : ''}${sec}`;
}

/** Deep copy through JSON: every operation works on such a copy. */
export function clone<T>(doc: T): T {
  return JSON.parse(JSON.stringify(doc)) as T;
}
