// The rest an athlete is given between two bouts. Result times are hall-clock stamps written by
// the mat panels; a reading compares them with the hall clock.
import { HALF_MINUTE_MS } from './rules';
import type { ScheduleCategory } from './estimate';

type Times = ReadonlyMap<string, number>;

const perCategory = new WeakMap<object, Times>();

function categoryTimes(cat: ScheduleCategory): Times {
  const hit = perCategory.get(cat);
  if (hit) return hit;
  const out = new Map<string, number>();
  for (const b of Array.isArray(cat.matches) ? cat.matches : []) {
    const res = b && typeof b === 'object' ? (b as { res?: unknown }).res : null;
    if (!res || typeof res !== 'object') continue;
    const { aId, bId, at } = res as { aId?: unknown; bId?: unknown; at?: unknown };
    if (typeof at !== 'number' || !Number.isFinite(at)) continue;
    for (const id of [aId, bId]) if (typeof id === 'string' && id && !(at <= (out.get(id) ?? -Infinity))) out.set(id, at);
  }
  perCategory.set(cat, out);
  return out;
}

const listCache = new WeakMap<object, Times>();

/** Athlete id → the latest `at` of any stored result naming him. Memoised by the list's identity. */
export function lastBoutTimes(list: readonly ScheduleCategory[]): Times {
  const hit = listCache.get(list);
  if (hit) return hit;
  const out = new Map<string, number>();
  for (const cat of list) {
    if (!cat) continue;
    for (const [id, at] of categoryTimes(cat)) if (!(at <= (out.get(id) ?? -Infinity))) out.set(id, at);
  }
  listCache.set(list, out);
  return out;
}

/** The rest still due to an athlete whose latest result was at `last`, ms (0 when none). */
export function restDueMs(last: number | undefined, minRest: number, now: number): number {
  if (!(minRest > 0) || last === undefined || !Number.isFinite(now)) return 0;
  // A stamp ahead of this clock counts as a result just now, never as more than the whole rest.
  const since = Math.max(0, now - last);
  return since >= minRest ? 0 : minRest - since;
}

/** Minutes of rest still due, rounded up, as the rest chip shows them; 0 when rested. */
export function restMinutes(last: number | undefined, minRest: number, now: number): number {
  return Math.ceil(restDueMs(last, minRest, now) / 60_000);
}

/**
 * The rest key of an athlete (started half-minutes still due) and the span of clock readings
 * over which it stays the same, so a queue may be kept for that span.
 */
export function restKey(last: number | undefined, minRest: number, now: number): { key: number; from: number; to: number } {
  if (!(minRest > 0) || last === undefined || !Number.isFinite(now)) return { key: 0, from: -Infinity, to: Infinity };
  const due = restDueMs(last, minRest, now);
  if (due <= 0) return { key: 0, from: last + minRest, to: Infinity };
  const key = Math.ceil(due / HALF_MINUTE_MS);
  const full = Math.ceil(minRest / HALF_MINUTE_MS);
  return {
    key,
    from: key === full ? -Infinity : last + minRest - HALF_MINUTE_MS * key,
    to: last + minRest - HALF_MINUTE_MS * (key - 1),
  };
}
