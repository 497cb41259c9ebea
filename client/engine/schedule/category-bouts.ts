// What the queue needs of one category, independent of the clock and of the other categories:
// its bouts still to fight with their round index and final-block mark. Memoised by the identity
// of the category document and of the settings.
import type { Settings } from '../../model/documents';
import { computePlaces } from '../competition/places';
import { isAthlete, resolver } from '../competition/resolver';
import { isTeamCategory } from '../competition/team-standings';
import type { Bout, ResolvedBout } from '../competition/types';
import type { ScheduleCategory } from './estimate';
import { reglamentOf } from './rules';
import { sameRules } from '../same-rules';

export interface BoutInfo {
  bout: Bout;
  st: ResolvedBout;
  /** Round index: group rounds, bracket rounds, repechage between them (+0.5); 99 when unknown. */
  round: number;
  /** Held back with the finals when the final block is not open. */
  finalBlock: boolean;
  /** Position in the category's bout list. */
  index: number;
}

export interface CategoryBouts {
  /** Ready bouts, in list order. */
  ready: BoutInfo[];
  /** Pending bouts (an athlete not known yet), in list order. */
  pending: BoutInfo[];
  /** Bouts that are neither byes nor void. */
  total: number;
  /** Ready and pending bouts outside the final block. */
  beforeFinals: number;
  /** Drawn and placed to the end. */
  finished: boolean;
}

const POINTS_STAGES = new Set(['pen6', 'lose2', 'lose2g']);
const UNKNOWN_ROUND = 99;
const EMPTY: CategoryBouts = Object.freeze({ ready: [], pending: [], total: 0, beforeFinals: 0, finished: false }) as CategoryBouts;

/** Team pseudo-categories are always laid out: their bouts exist as soon as both teams are known. */
export function isLaidOut(cat: ScheduleCategory): boolean {
  return !!cat.drawnAt || isTeamCategory(cat);
}

export function isFinalBlock(stage: unknown, settings: Pick<Settings, 'reglament'> | null | undefined): boolean {
  return stage === 'final' || (stage === 'bronze' && reglamentOf(settings) === 'end_both');
}

function roundIndexes(cat: ScheduleCategory, bouts: readonly Bout[]): number[] {
  const groups = cat.groups && typeof cat.groups === 'object' ? (cat.groups as Record<string, unknown>) : {};
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const perRound = new Map<string, number>();
  const seen = new Map<string, number>();
  const out: number[] = [];
  let lastNumeric: number | null = null;
  for (const b of bouts) {
    const key = typeof b.group === 'string' ? b.group : null;
    const idx = key !== null && Object.prototype.hasOwnProperty.call(groups, key) ? groups[key] : undefined;
    let round: number;
    if (Array.isArray(idx) && !POINTS_STAGES.has(b.stage)) {
      if (b.tb) round = UNKNOWN_ROUND;
      else {
        let per = perRound.get(key!);
        if (per === undefined) {
          const filled = idx.filter((i) => Number.isInteger(i) && isAthlete(slots[i as number])).length;
          // A group of one (or an emptied one) still has rounds of one bout: never a division by zero.
          per = Math.max(1, Math.floor(filled / 2));
          perRound.set(key!, per);
        }
        const pos = seen.get(key!) ?? 0;
        seen.set(key!, pos + 1);
        round = Math.floor(pos / per);
      }
    } else if (typeof b.round === 'number' && Number.isFinite(b.round)) round = b.round;
    else round = lastNumeric !== null ? lastNumeric + 0.5 : UNKNOWN_ROUND;
    if (typeof b.round === 'number' && Number.isFinite(b.round)) lastNumeric = b.round;
    out.push(round);
  }
  return out;
}

function compute(cat: ScheduleCategory, settings: Settings): CategoryBouts {
  if (!isLaidOut(cat)) return EMPTY;
  const r = resolver(cat, settings);
  const rounds = roundIndexes(cat, r.bouts);
  const ready: BoutInfo[] = [];
  const pending: BoutInfo[] = [];
  let total = 0;
  let beforeFinals = 0;
  r.bouts.forEach((bout, i) => {
    const st = r.st[bout.id]!;
    if (st.status === 'bye' || st.status === 'void') return;
    total++;
    if (st.status === 'done') return;
    const info: BoutInfo = Object.freeze({ bout, st, round: rounds[i]!, finalBlock: isFinalBlock(bout.stage, settings), index: i });
    if (!info.finalBlock) beforeFinals++;
    (st.status === 'ready' ? ready : pending).push(info);
  });
  const finished = !!cat.drawnAt && computePlaces(cat, settings).finished;
  return Object.freeze({ ready: Object.freeze(ready) as BoutInfo[], pending: Object.freeze(pending) as BoutInfo[], total, beforeFinals, finished });
}

const cache = new WeakMap<object, { settings: Settings; value: CategoryBouts }>();

export function categoryBouts(cat: ScheduleCategory, settings: Settings): CategoryBouts {
  const hit = cache.get(cat);
  if (hit && sameRules(hit.settings, settings)) return hit.value;
  const value = compute(cat, settings);
  cache.set(cat, { settings, value });
  return value;
}
