// The rules that end a bout, score a hold and decide at time up. These work in place on a copy
// that an operation has already made; only the operations in operations.ts are public.
import { osaeMs, stopClock } from './clock';
import {
  GAMES_EARLY,
  HOLD_FULL_MS,
  HOLD_HALF_MS,
  HOLD_YUKO_MS,
  SAMBO_ADVANTAGE,
  SAMBO_WARN_OUT,
  SHIDO_OUT,
} from './constants';
import { cnt, gamesDecision, gamesPts, leader, samboDecision, samboPts } from './points';
import type { BoutState, Side } from './types';

const JUDO_WIN: Record<'i' | 'w' | 'y', string> = { i: 'ippon', w: 'waza', y: 'yuko' };

export function clearHolds(s: BoutState): void {
  s.osae = { side: null, since: 0 };
  s.pain = { a: 0, b: 0 };
}

export function finishBout(s: BoutState, side: Side, type: string, now: number): void {
  stopClock(s, now);
  clearHolds(s);
  s.phase = 'end';
  s.winner = side;
  s.winType = type;
  s.bell = (s.bell || 0) + 1;
  s.log.push({ e: 'end', side, type });
}

export function toDecision(s: BoutState, now: number): void {
  stopClock(s, now);
  clearHolds(s);
  s.phase = 'decision';
  s.bell = (s.bell || 0) + 1;
}

const judoOut = (s: BoutState, side: Side): boolean => cnt(s.score[side], 'h') > 0 || cnt(s.score[side], 's') >= SHIDO_OUT;

/** Ends the bout when a score or penalty has decided it. */
export function checkAutoEnd(s: BoutState, now: number): void {
  if (s.sport === 'games') {
    if (s.stage !== 's1') return;
    for (const side of ['a', 'b'] as const) {
      if (gamesPts(s, side) >= GAMES_EARLY) return finishBout(s, side, 'early', now);
    }
    return;
  }
  if (s.sport === 'sambo') {
    const wa = cnt(s.score.a, 'w') >= SAMBO_WARN_OUT;
    const wb = cnt(s.score.b, 'w') >= SAMBO_WARN_OUT;
    if (wa && wb) return toDecision(s, now);
    if (wa) return finishBout(s, 'b', 'snyat', now);
    if (wb) return finishBout(s, 'a', 'snyat', now);
    const diff = samboPts(s, 'a') - samboPts(s, 'b');
    if (diff >= SAMBO_ADVANTAGE) return finishBout(s, 'a', 'adv', now);
    if (diff <= -SAMBO_ADVANTAGE) return finishBout(s, 'b', 'adv', now);
    return;
  }
  const oa = judoOut(s, 'a');
  const ob = judoOut(s, 'b');
  if (oa && ob) return toDecision(s, now);
  if (oa) return finishBout(s, 'b', 'hansoku', now);
  if (ob) return finishBout(s, 'a', 'hansoku', now);
  for (const side of ['a', 'b'] as const) if (cnt(s.score[side], 'i') > 0) return finishBout(s, side, 'ippon', now);
  for (const side of ['a', 'b'] as const) if (cnt(s.score[side], 'w') >= 2) return finishBout(s, side, 'awasete', now);
  if (s.gs) {
    const l = leader(s);
    if (l) finishBout(s, l.side, JUDO_WIN[l.kind], now);
  }
}

/** Scores a hold of `ms` for `side`; true when it scored. */
export function awardHold(s: BoutState, side: Side, ms: number): boolean {
  const sc = s.score[side];
  if (s.sport === 'judo') {
    const kind = ms >= HOLD_FULL_MS ? 'i' : ms >= HOLD_HALF_MS ? 'w' : ms >= HOLD_YUKO_MS ? 'y' : null;
    if (!kind) return false;
    sc[kind] = cnt(sc, kind) + 1;
    s.log.push({ e: 'osae', side, ms, kind });
    return true;
  }
  if (s.sport === 'sambo') {
    const h4 = cnt(sc, 'h4');
    let h2 = cnt(sc, 'h2');
    const hold = 4 * h4 + 2 * h2;
    if (ms >= HOLD_FULL_MS && h4 === 0) {
      // The 4-point hold replaces the 2-point holds counted before it.
      sc.h4 = 1;
      sc.h2 = h2 = 0;
    } else if (ms >= HOLD_HALF_MS && ms < HOLD_FULL_MS && hold < 4) {
      sc.h2 = h2 = h2 + 1;
    } else {
      return false;
    }
    sc.hold = 4 * cnt(sc, 'h4') + 2 * h2;
    s.log.push({ e: 'osae', side, ms });
    return true;
  }
  return false;
}

/** Ends the running hold, scoring it by its duration at `until` (now, or the end of regular time). */
export function endHold(s: BoutState, now: number, until = now): void {
  const side = s.osae.side;
  if (!side) return;
  const ms = osaeMs(s, Math.min(now, until));
  s.osae = { side: null, since: 0 };
  if (awardHold(s, side, ms)) checkAutoEnd(s, now);
}

/** Regular time is exhausted: stop, then the sport's decision. */
export function onTimeUp(s: BoutState, now: number): void {
  stopClock(s, now);
  s.time.remain = 0;
  if (s.sport === 'sambo') {
    const d = samboDecision(s);
    return d ? finishBout(s, d.side, d.type, now) : toDecision(s, now);
  }
  if (s.sport === 'games') {
    const d = gamesDecision(s);
    return d ? finishBout(s, d.side, d.type, now) : toDecision(s, now);
  }
  const l = leader(s);
  if (l) return finishBout(s, l.side, JUDO_WIN[l.kind], now);
  if (s.gsLimit < 0) return toDecision(s, now);
  s.gs = true;
  s.phase = 'paused';
  s.bell = (s.bell || 0) + 1;
  s.log.push({ e: 'gs' });
}
