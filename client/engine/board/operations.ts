// The bout operations. Each takes a state and a clock reading and returns a new state, or the
// very state it was given when the operation does not apply; none changes its input.
import { clone, gsMs, osaeMs, painAny, painMs, painStart, remainMs, stopClock } from './clock';
import { GAMES_PEN_MAX, HOLD_FULL_MS, HOLD_HALF_MS, HOLD_YUKO_MS, PAIN_LIMIT_MS, SAMBO_REP_CAP_MS, SAMBO_WARN_OUT, SCORE_KINDS } from './constants';
import { cnt } from './points';
import { checkAutoEnd, clearHolds, endHold, finishBout, onTimeUp, toDecision } from './rules';
import type {
  AthleteSnapshot,
  BoardAgeGroup,
  BoardBout,
  BoardCategory,
  BoardSport,
  BoutResult,
  BoutState,
  Score,
  Side,
} from './types';

const text = (v: unknown): string => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));
const isSide = (v: unknown): v is Side => v === 'a' || v === 'b';
const normSport = (v: unknown): BoardSport => (v === 'sambo' || v === 'games' ? v : 'judo');

function snapshot(a: Partial<AthleteSnapshot> | null | undefined): AthleteSnapshot {
  return { id: text(a?.id), name: text(a?.name), club: text(a?.club), region: text(a?.region) };
}

function emptyScore(sport: BoardSport): Score {
  if (sport === 'sambo') return { p4: 0, p2: 0, p1: 0, w: 0, h4: 0, h2: 0, hold: 0 };
  if (sport === 'games') return { p: 0, w: 0 };
  return { i: 0, w: 0, y: 0, s: 0, h: 0 };
}

/** When an age group carries no usable bout time. */
const FALLBACK_TIME_S = 180;

/** A new bout state in phase "ready". The panel then sets `catName` and `readyAt`. */
export function newBoard(
  category: BoardCategory,
  bout: BoardBout,
  a: Partial<AthleteSnapshot> | null | undefined,
  b: Partial<AthleteSnapshot> | null | undefined,
  age: BoardAgeGroup | null | undefined,
  mat: number,
  sport: unknown,
): BoutState {
  const sp = normSport(sport);
  const secs = typeof age?.time === 'number' && Number.isFinite(age.time) && age.time > 0 ? age.time : FALLBACK_TIME_S;
  let limit = Math.round(secs * 1000);
  if (sp === 'sambo' && bout.stage === 'rep') limit = Math.min(limit, SAMBO_REP_CAP_MS);
  const gsSetting = typeof age?.gs === 'number' && Number.isFinite(age.gs) && age.gs > 0 ? Math.floor(age.gs) : 0;
  const matchId = text(bout.id);
  const s: BoutState = {
    v: 1,
    sport: sp,
    tatami: mat,
    catId: text(category.id),
    matchId,
    label: text(bout.label),
    catName: '',
    no: matchId.slice(1),
    a: snapshot(a),
    b: snapshot(b),
    score: { a: emptyScore(sp), b: emptyScore(sp) },
    time: { limit, remain: limit, running: false, since: 0, gsMs: 0 },
    gs: false,
    gsLimit: sp === 'judo' ? gsSetting : -1,
    osae: { side: null, since: 0 },
    phase: 'ready',
    winner: null,
    winType: null,
    log: [],
    seq: 1,
    bell: 0,
    beep: 0,
    note: '',
  };
  if (sp === 'games') s.stage = text(category.stage);
  if (sp === 'sambo') {
    s.pain = { a: 0, b: 0 };
    s.activity = null;
    s.actUsed = false;
  }
  return s;
}

/** A copy to change, with the older single pain-hold form turned into the per-side form. */
function work(s: BoutState): BoutState {
  const c = clone(s);
  if (!c.log) c.log = [];
  if (c.pain && (c.pain.side !== undefined || c.pain.since !== undefined)) {
    c.pain = { a: painStart(s, 'a'), b: painStart(s, 'b') };
  }
  return c;
}

const live = (s: BoutState): boolean => s.phase === 'live';
const timeLeft = (s: BoutState, now: number): boolean => remainMs(s, now) > 0;

/** After a hold or pain hold ends: a bout whose regular time ran out meanwhile reaches time up. */
function timeUpCheck(s: BoutState, now: number): void {
  if (live(s) && !s.gs && !s.osae.side && !painAny(s) && !timeLeft(s, now)) onTimeUp(s, now);
}

function hajime(s: BoutState, now: number): BoutState {
  if (s.phase !== 'ready' && s.phase !== 'paused') return s;
  const c = work(s);
  c.phase = 'live';
  c.time.running = true;
  c.time.since = now;
  c.log.push({ e: 'hajime' });
  return c;
}

function mate(s: BoutState, now: number): BoutState {
  if (!live(s)) return s;
  const c = work(s);
  endHold(c, now);
  c.pain = { a: 0, b: 0 };
  if (live(c)) {
    stopClock(c, now);
    c.phase = 'paused';
    c.log.push({ e: 'mate' });
    if (!c.gs && c.time.remain <= 0) onTimeUp(c, now);
  }
  return c;
}

function toketa(s: BoutState, now: number): BoutState {
  if (!s.osae?.side) return s;
  const c = work(s);
  endHold(c, now);
  timeUpCheck(c, now);
  return c;
}

function osae(s: BoutState, side: Side, now: number): BoutState {
  if (!live(s) || !isSide(side)) return s;
  if (s.osae?.side === side) return toketa(s, now);
  if (s.osae?.side) return s;
  const c = work(s);
  c.osae = { side, since: now };
  c.log.push({ e: 'osae-start', side });
  return c;
}

function pain(s: BoutState, side: Side, now: number): BoutState {
  if (!live(s) || s.sport !== 'sambo' || !isSide(side)) return s;
  const c = work(s);
  const pains = c.pain ?? { a: 0, b: 0 };
  if (painStart(s, side)) {
    pains[side] = 0;
    c.pain = pains;
    c.log.push({ e: 'pain-end', side });
    timeUpCheck(c, now);
  } else {
    pains[side] = now;
    c.pain = pains;
    c.log.push({ e: 'pain', side });
  }
  return c;
}

function painStop(s: BoutState, now: number, side?: Side): BoutState {
  if (side ? !painStart(s, side) : !painAny(s)) return s;
  const c = work(s);
  const pains = c.pain ?? { a: 0, b: 0 };
  if (side) pains[side] = 0;
  else pains.a = pains.b = 0;
  c.pain = pains;
  timeUpCheck(c, now);
  return c;
}

function reopen(s: BoutState, now: number): BoutState {
  if (s.phase !== 'end' && s.phase !== 'decision') return s;
  const c = work(s);
  stopClock(c, now);
  c.winner = null;
  c.winType = null;
  c.phase = 'paused';
  clearHolds(c);
  c.log.push({ e: 'reopen' });
  return c;
}

/** The most a counter can reach, where the rules cap it. */
function cap(sport: BoardSport, kind: string): number {
  if (sport === 'judo' && kind === 'h') return 1;
  if (sport === 'sambo' && kind === 'w') return SAMBO_WARN_OUT;
  if (sport === 'games' && kind === 'w') return GAMES_PEN_MAX;
  return Infinity;
}

function add(s: BoutState, side: Side, kind: string, delta: number, now: number): BoutState {
  if (s.phase === 'end' || !isSide(side) || (delta !== 1 && delta !== -1)) return s;
  if (s.sport === 'sambo') {
    if (kind === 'tv' || kind === 'sub') {
      if (delta < 0) return s;
      const c = work(s);
      finishBout(c, side, kind === 'tv' ? 'chist' : 'sub', now);
      return c;
    }
    if (kind === 'act') {
      if (delta > 0 && (s.actUsed || s.activity)) return s;
      if (delta < 0 && s.activity !== side) return s;
      const c = work(s);
      c.activity = delta > 0 ? side : null;
      c.actUsed = delta > 0;
      c.log.push({ e: 'act', side, delta });
      return c;
    }
  }
  if (!(SCORE_KINDS[s.sport] ?? []).includes(kind)) return s;
  const before = cnt(s.score[side], kind);
  const after = Math.min(cap(s.sport, kind), Math.max(0, before + delta));
  if (after === before) return s;
  const c = work(s);
  c.score[side][kind] = after;
  c.log.push({ e: 'score', side, kind, delta });
  if (delta > 0) checkAutoEnd(c, now);
  return c;
}

function adjust(s: BoutState, shift: number): BoutState {
  if (s.time.running || !Number.isFinite(shift) || shift === 0) return s;
  const c = work(s);
  if (c.gs) c.time.gsMs = Math.max(0, (c.time.gsMs || 0) + shift);
  else c.time.remain = Math.min(c.time.limit, Math.max(0, (c.time.remain || 0) + shift));
  return c.time.gsMs === s.time.gsMs && c.time.remain === s.time.remain ? s : c;
}

function finishManual(s: BoutState, side: Side, type: string, now: number): BoutState {
  if (!isSide(side) || typeof type !== 'string' || !type) return s;
  const c = work(s);
  finishBout(c, side, type, now);
  return c;
}

/** The clock's own events, called every 150 ms; null when nothing happens. */
function tick(s: BoutState, now: number): BoutState | null {
  if (!live(s) || !s.time) return null;
  const c = work(s);
  if (s.sport === 'sambo') tickSambo(c, now);
  else tickJudoGames(c, now);
  return JSON.stringify(c) === JSON.stringify(s) ? null : c;
}

function tickSambo(c: BoutState, now: number): void {
  const holding = !!c.osae.side;
  if ((holding || painAny(c)) && !timeLeft(c, now)) {
    const pains = c.pain ?? { a: 0, b: 0 };
    for (const side of ['a', 'b'] as const) {
      if (painStart(c, side)) {
        pains[side] = 0;
        c.log.push({ e: 'pain-cancel', side });
      }
    }
    c.pain = pains;
    // The hold lasted only until regular time ran out.
    endHold(c, now, c.time.since + c.time.remain);
    if (live(c)) onTimeUp(c, now);
  } else if (painMs(c, now) >= PAIN_LIMIT_MS) {
    const pains = c.pain ?? { a: 0, b: 0 };
    for (const side of ['a', 'b'] as const) {
      if (painStart(c, side)) {
        pains[side] = 0;
        c.log.push({ e: 'pain-end', side });
      }
    }
    c.pain = pains;
    // The bout stops: a hold under way ends with it, as at a stop by the referee.
    endHold(c, now);
    if (live(c)) {
      stopClock(c, now);
      if (c.time.remain <= 0) onTimeUp(c, now);
      else {
        c.phase = 'paused';
        c.beep = (c.beep || 0) + 1;
      }
    }
  } else if (holding && osaeMs(c, now) >= HOLD_FULL_MS) {
    endHold(c, now);
  }
  timeUpCheck(c, now);
}

function tickJudoGames(c: BoutState, now: number): void {
  const side = c.osae.side;
  if (side) {
    const threshold = c.gs ? HOLD_YUKO_MS : cnt(c.score[side], 'w') > 0 && c.sport === 'judo' ? HOLD_HALF_MS : HOLD_FULL_MS;
    if (osaeMs(c, now) >= threshold) {
      endHold(c, now);
      timeUpCheck(c, now);
    }
    return;
  }
  if (!c.gs) {
    if (!timeLeft(c, now)) onTimeUp(c, now);
  } else if (c.gsLimit > 0 && gsMs(c, now) >= c.gsLimit * 1000) {
    toDecision(c, now);
    // Seen up to one tick late: the limit is where golden score ended.
    c.time.gsMs = c.gsLimit * 1000;
  }
}

/** The result record of the bout, without `log` and `note`; `at` defaults to `now`. */
function result(s: BoutState, now: number, at: number = now): BoutResult {
  const gsTime = gsMs(s, now);
  const regular = s.gs ? s.time.limit : Math.max(0, s.time.limit - remainMs(s, now));
  return {
    aId: s.a?.id ?? '',
    bId: s.b?.id ?? '',
    win: s.winner as Side,
    type: s.winType ?? '',
    a: clone(s.score.a),
    b: clone(s.score.b),
    sec: Math.round((regular + gsTime) / 1000),
    gs: !!s.gs,
    at,
    tatami: s.tatami,
  };
}

/** The twelve bout operations. */
export const Board = Object.freeze({
  hajime,
  mate,
  osae,
  toketa,
  pain,
  painStop,
  reopen,
  add,
  adjust,
  finishManual,
  tick,
  result,
});
