// The figures a mat's screens refresh in place every 150 ms: the clock, the holds, the pain
// holds, the medical and no-show stopwatches, all at one clock reading of the bout's time base.
import type { BoutState, Side } from '../../model/bout-state';
import { fmtClock, gsMs, osaeMs, painMs, painStart, remainMs, watchMs } from '../board/clock';
import { HOLD_FULL_MS, PAIN_LIMIT_MS } from '../board/constants';

export interface HoldFigure {
  /** Whole seconds, at most 20 (a hold) or 60 (a pain hold). */
  sec: number;
  /** Bar fill, 0–100. */
  pct: number;
}

export interface BoardFigures {
  /** "3:45", or in golden score "+0:12". */
  clock: string;
  /** Milliseconds the clock stands for: regular time left, or golden-score time. */
  clockMs: number;
  gs: boolean;
  running: boolean;
  hold: Record<Side, HoldFigure | null>;
  pain: Record<Side, HoldFigure | null>;
  /** Running medical time "m:ss", null while that stopwatch is not running. */
  med: Record<Side, string | null>;
  /** Running no-show time "m:ss", null while that stopwatch is not running. */
  noShow: Record<Side, string | null>;
}

/** m:ss of a stopwatch, whole seconds rounded down. */
export function fmtWatch(ms: number): string {
  const total = Number.isFinite(ms) && ms > 0 ? Math.floor(ms / 1000) : 0;
  const sec = total % 60;
  return `${Math.floor(total / 60)}:${sec < 10 ? '0' : ''}${sec}`;
}

/** Hold-bar marks in per cent of a full hold: judo yuko and waza-ari (5 s, 10 s), sambo 2 points (10 s). */
export function holdMarks(sport: unknown): readonly number[] {
  if (sport === 'sambo') return [50];
  if (sport === 'judo') return [25, 50];
  return [];
}

const running = (w: { start?: unknown } | undefined): boolean => !!w && typeof w.start === 'number' && w.start !== 0;

function stopwatch(s: BoutState, field: 'ns' | 'med', side: Side, now: number): string | null {
  const m = s[field] as Partial<Record<Side, { acc: number; start: number }>> | undefined;
  const w = m && typeof m === 'object' ? m[side] : undefined;
  return running(w) ? fmtWatch(watchMs(w, now)) : null;
}

function holdOf(ms: number, limit: number, capSec: number): HoldFigure {
  // A state not yet updated by its panel shows a full bar, never more.
  return { sec: Math.min(capSec, Math.floor(ms / 1000)), pct: Math.min(100, (ms / limit) * 100) };
}

export function boardFigures(s: BoutState, now: number): BoardFigures {
  const gs = !!s.gs;
  const clockMs = gs ? gsMs(s, now) : remainMs(s, now);
  const hold: Record<Side, HoldFigure | null> = { a: null, b: null };
  const side = s.osae?.side;
  if (side === 'a' || side === 'b') hold[side] = holdOf(osaeMs(s, now), HOLD_FULL_MS, 20);
  const pain: Record<Side, HoldFigure | null> = { a: null, b: null };
  for (const x of ['a', 'b'] as const) if (painStart(s, x)) pain[x] = holdOf(painMs(s, now, x), PAIN_LIMIT_MS, 60);
  return {
    clock: gs ? `+${fmtClock(clockMs)}` : fmtClock(clockMs),
    clockMs,
    gs,
    running: !!s.time?.running,
    hold,
    pain,
    med: { a: stopwatch(s, 'med', 'a', now), b: stopwatch(s, 'med', 'b', now) },
    noShow: { a: stopwatch(s, 'ns', 'a', now), b: stopwatch(s, 'ns', 'b', now) },
  };
}
