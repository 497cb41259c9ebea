// Sambo round-robin points of one result: the pair [winner's, loser's] by the class of the win.
import { circlePoints } from '../presets';
import { SAMBO_CLEAN_TYPES, SAMBO_PEN } from './constants';
import { cnt, techPts } from './points';
import type { BoutResult, Score } from './types';

export type CircleClass = 'clean' | 'pts' | 'ptsNo' | 'min';

const TECH = ['p4', 'p2', 'p1'];
const COUNTERS = ['p4', 'p2', 'p1', 'h4', 'h2', 'hold', 'w'];

const lacksTech = (sc: Score | undefined | null): boolean => !sc || TECH.every((k) => sc[k] === undefined);
const allZero = (sc: Score | undefined | null): boolean => !sc || COUNTERS.every((k) => cnt(sc, k) === 0);

/** The class of a result in the sambo round robin. */
export function circleClass(res: Pick<BoutResult, 'type' | 'a' | 'b'>): CircleClass {
  const type = res?.type;
  if (SAMBO_CLEAN_TYPES.includes(type)) return 'clean';
  if (type !== 'points') return 'min';
  // Without a record of the score (a result entered by hand carries zeroed counters) the margin
  // cannot be told, and a win on points counts as an ordinary one.
  if (lacksTech(res.a) || lacksTech(res.b) || (allZero(res.a) && allZero(res.b))) return 'pts';
  const pen = (w: number): number => SAMBO_PEN[Math.min(SAMBO_PEN.length - 1, w)]!;
  const ta = techPts(res.a) + pen(cnt(res.b, 'w'));
  const tb = techPts(res.b) + pen(cnt(res.a, 'w'));
  if (Math.abs(ta - tb) < 1) return 'min';
  const loser = ta < tb ? res.a : res.b;
  return techPts(loser) > 0 ? 'pts' : 'ptsNo';
}

/** Round-robin points [winner's, loser's] of a sambo result, by the tournament's table. */
export function samboCirclePts(res: Pick<BoutResult, 'type' | 'a' | 'b'>, settings?: { circle?: unknown } | null): [number, number] {
  const table = circlePoints(settings?.circle);
  const pair = table[circleClass(res)] ?? table.pts;
  return [pair[0], pair[1]];
}
