// Points, leaders and the decision chains when time runs out.
import { GAMES_PEN, GAMES_PEN_LABEL, SAMBO_PEN } from './constants';
import type { BoutState, Score, Side } from './types';

/** A counter of a score object; missing or odd values read as 0. */
export function cnt(score: Score | undefined | null, kind: string): number {
  const v = score ? score[kind] : undefined;
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
}

export const other = (side: Side): Side => (side === 'a' ? 'b' : 'a');

/** A table entry by count; counts beyond the table's end use its last entry. */
function byCount<T>(table: readonly T[], n: number): T {
  return table[Math.min(table.length - 1, Math.max(0, Math.floor(n)))]!;
}

/** Sambo technical points of one side: actions and hold points. */
export function techPts(score: Score | undefined | null): number {
  return 4 * cnt(score, 'p4') + 2 * cnt(score, 'p2') + cnt(score, 'p1') + cnt(score, 'hold');
}

/** Sambo points of a side: its technical points and what the opponent's warnings give it. */
export function samboPts(s: BoutState, side: Side): number {
  return techPts(s.score[side]) + byCount(SAMBO_PEN, cnt(s.score[other(side)], 'w'));
}

/** Games points of a side's score: its points and what the opponent's penalties give it. */
export function gPts(score: Score | undefined | null, opponent: Score | undefined | null): number {
  return cnt(score, 'p') + byCount(GAMES_PEN, cnt(opponent, 'w'));
}

export function gamesPts(s: BoutState, side: Side): number {
  return gPts(s.score[side], s.score[other(side)]);
}

export function penLabel(n: number): string {
  return byCount(GAMES_PEN_LABEL, Number.isFinite(n) ? n : 0);
}

/** Judo: the side ahead by ippon, then waza-ari, then yuko, with the kind that decides; shido never does. */
export function leader(s: BoutState): { side: Side; kind: 'i' | 'w' | 'y' } | null {
  for (const kind of ['i', 'w', 'y'] as const) {
    const a = cnt(s.score.a, kind);
    const b = cnt(s.score.b, kind);
    if (a !== b) return { side: a > b ? 'a' : 'b', kind };
  }
  return null;
}

const TECH_KINDS = new Set(['p4', 'p2', 'p1']);

/**
 * Sambo: the side that scored last, counting technical actions and scored holds; a removed score
 * takes back the latest item of the same side and kind.
 */
export function lastScorer(s: BoutState): Side | null {
  const items: Array<{ side: Side; kind: string }> = [];
  for (const e of s.log ?? []) {
    if (!e || (e.side !== 'a' && e.side !== 'b')) continue;
    if (e.e === 'score' && typeof e.kind === 'string' && TECH_KINDS.has(e.kind)) {
      const d = typeof e.delta === 'number' ? e.delta : 0;
      for (let k = 0; k < Math.abs(d); k++) {
        if (d > 0) items.push({ side: e.side, kind: e.kind });
        else {
          for (let j = items.length - 1; j >= 0; j--) {
            if (items[j]!.side === e.side && items[j]!.kind === e.kind) {
              items.splice(j, 1);
              break;
            }
          }
        }
      }
    } else if (e.e === 'osae') {
      items.push({ side: e.side, kind: 'hold' });
    }
  }
  return items.length ? items[items.length - 1]!.side : null;
}

/** Sambo: who wins when time runs out, and how; null when nothing separates the sides. */
export function samboDecision(s: BoutState): { side: Side; type: string } | null {
  const a = s.score.a;
  const b = s.score.b;
  const steps: Array<[number, number]> = [
    [samboPts(s, 'a'), samboPts(s, 'b')],
    [techPts(a), techPts(b)],
    [cnt(a, 'p4') + cnt(a, 'h4'), cnt(b, 'p4') + cnt(b, 'h4')],
    [cnt(a, 'p2') + cnt(a, 'h2'), cnt(b, 'p2') + cnt(b, 'h2')],
  ];
  for (const [x, y] of steps) if (x !== y) return { side: x > y ? 'a' : 'b', type: 'points' };
  const last = lastScorer(s);
  if (last) return { side: last, type: 'points' };
  const wa = cnt(a, 'w');
  const wb = cnt(b, 'w');
  if (wa !== wb) return { side: wa < wb ? 'a' : 'b', type: 'warn' };
  if (s.activity === 'a' || s.activity === 'b') return { side: s.activity, type: 'act' };
  return null;
}

/** Games: more points, then fewer penalties. */
export function gamesDecision(s: BoutState): { side: Side; type: string } | null {
  const pa = gamesPts(s, 'a');
  const pb = gamesPts(s, 'b');
  if (pa !== pb) return { side: pa > pb ? 'a' : 'b', type: 'points' };
  const wa = cnt(s.score.a, 'w');
  const wb = cnt(s.score.b, 'w');
  if (wa !== wb) return { side: wa < wb ? 'a' : 'b', type: 'warn' };
  return null;
}

/** The leading side in any sport; any fault in the state gives null. */
export function leadSide(s: BoutState): Side | null {
  try {
    if (s.sport === 'sambo') return samboDecision(s)?.side ?? null;
    if (s.sport === 'games') return gamesDecision(s)?.side ?? null;
    return leader(s)?.side ?? null;
  } catch {
    return null;
  }
}
