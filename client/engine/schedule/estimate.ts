// How many bouts a category will have, and how many are still to fight: the category is fought
// to its end in a simulation. Winners are picked on both sides by a fixed hash of the bout, so
// repechage chains and the points systems run their usual length (always one side would leave
// chains empty) and every device gets the same figure.
import type { Settings } from '../../model/documents';
import { withNextRound } from '../competition/points-systems';
import { buildDraw } from '../competition/draw';
import { resolver } from '../competition/resolver';
import { resolveSystem } from '../competition/systems';
import { EMPTY, UNK, type Bout, type Category, type DrawEntry } from '../competition/types';
import { sameRules } from '../same-rules';

export interface BoutEstimate {
  /** Every bout the category will have fought, byes and void bouts not counted. */
  all: number;
  /** Those still to fight. */
  left: number;
}

/** A category as the schedule reads it: a stored document, or an entry of the category list. */
export type ScheduleCategory = Category & { roster?: string[]; stale?: boolean; kom?: string };

const ZERO: BoutEstimate = Object.freeze({ all: 0, left: 0 });
/** Results given in one simulation at most. */
const MAX_RESULTS = 2000;

/** The athletes of a category: its roster, or for a bare document the roster as drawn. */
export function athletesOf(cat: ScheduleCategory): string[] {
  if (Array.isArray(cat.roster)) return cat.roster;
  return Array.isArray(cat.ath) ? cat.ath : [];
}

/** FNV-1a: a fixed, well-spread number for a text. */
function hash(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193);
  }
  return h >>> 0;
}

function doneCount(cat: Category, settings: Settings): number {
  const r = resolver(cat, settings);
  let n = 0;
  for (const b of r.bouts) if (r.st[b.id]!.status === 'done') n++;
  return n;
}

/** Fights the category to its end; the number of done bouts then. */
function fightToEnd(start: Category, settings: Settings): number {
  let cat = withNextRound(start, settings);
  let given = 0;
  for (let guard = 0; guard < MAX_RESULTS + 100; guard++) {
    const r = resolver(cat, settings);
    const results = new Map<string, Bout['res']>();
    for (const b of r.bouts) {
      const s = r.st[b.id]!;
      if (s.status !== 'ready' || given + results.size >= MAX_RESULTS) continue;
      // By the bout alone, so that the count depends on the draw's shape and not on who was drawn.
      const win: 'a' | 'b' = hash(b.id) & 1 ? 'b' : 'a';
      results.set(b.id, { aId: s.a, bId: s.b, win, type: 'ippon', sec: 0, a: {}, b: {}, gs: false, at: 0, tatami: 0 });
    }
    if (results.size) {
      // Ready bouts never depend on one another, so all of them may be decided at once.
      given += results.size;
      const matches = (cat.matches ?? []).map((m) => (m && results.has(m.id) ? { ...m, res: results.get(m.id)! } : m));
      cat = withNextRound({ ...cat, matches }, settings);
      continue;
    }
    // A tie nobody can break stops a group; the secretary would fix an order, so does this.
    const keys = cat.groups && typeof cat.groups === 'object' ? Object.keys(cat.groups) : [];
    const stuck = keys.map((k) => r.group(k)).find((t) => t && t.complete && t.unresolved);
    if (!stuck || given >= MAX_RESULTS) break;
    cat = { ...cat, manualOrder: { ...(cat.manualOrder ?? {}), [stuck.key]: stuck.rows.map((x) => x.id) } };
  }
  return doneCount(cat, settings);
}

const drawnCache = new WeakMap<object, { settings: Settings; value: BoutEstimate }>();
/** Drawn categories without results: by the shape of the draw (most of a tournament's morning). */
const shapeCache = new Map<string, BoutEstimate>();
const SHAPE_KEEP = 2000;

function shapeKey(cat: Category): string | null {
  const matches = Array.isArray(cat.matches) ? cat.matches : [];
  if (matches.some((m) => m && m.res)) return null;
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const filled = slots.map((x) => (typeof x === 'string' && x && x !== EMPTY && x !== UNK ? 1 : 0)).join('');
  return JSON.stringify([cat.system, filled, cat.groups ?? null, cat.pgroups ?? null, matches.length, Array.isArray(cat.byes) ? cat.byes.length : 0]);
}
/** Trial draws depend only on the system and the number of athletes. */
const trialCache = new Map<string, BoutEstimate>();

function trial(cat: ScheduleCategory, n: number, settings: Settings): BoutEstimate {
  const games = settings?.sport === 'games';
  const choice = games ? 'fours' : typeof cat.sysChoice === 'string' && cat.sysChoice ? cat.sysChoice : 'auto';
  const system = resolveSystem(choice, n, settings);
  const key = `${system}|${n}`;
  const known = trialCache.get(key);
  if (known) return known;
  // Every athlete in a club of his own, no leaders, a constant random source.
  const entries: DrawEntry[] = Array.from({ length: n }, (_, i) => ({ id: `x${i + 1}`, club: '', seed: 0 }));
  const d = buildDraw(entries, system, settings, () => 0.5);
  const all = fightToEnd({ id: 'trial', drawnAt: 1, ...d } as Category, settings);
  const value = Object.freeze({ all, left: all });
  trialCache.set(key, value);
  return value;
}

/**
 * The number of bouts of a category (all, and still to fight). Its own draw counts when it is
 * drawn and its roster has not changed since; otherwise a trial draw of its athletes. Memoised
 * by the identity of the category document and of the settings.
 */
export function estimateBouts(cat: ScheduleCategory | null | undefined, settings?: Settings | null): BoutEstimate {
  if (!cat || typeof cat !== 'object') return ZERO;
  const s = settings ?? {};
  const hit = drawnCache.get(cat);
  if (hit && sameRules(hit.settings, s)) return hit.value;
  const n = athletesOf(cat).length;
  let value: BoutEstimate;
  // Team bouts name their athletes in the pseudo-category itself, which has no roster.
  if (cat.kom || (cat.drawnAt && !cat.stale && n >= 2)) {
    const key = cat.kom ? null : shapeKey(cat);
    const known = key === null ? undefined : shapeCache.get(key);
    if (known) value = known;
    else {
      const before = doneCount(cat, s);
      const all = fightToEnd(cat, s);
      value = Object.freeze({ all, left: Math.max(0, all - before) });
      if (key !== null) {
        if (shapeCache.size >= SHAPE_KEEP) shapeCache.clear();
        shapeCache.set(key, value);
      }
    }
  } else value = n < 2 ? ZERO : trial(cat, n, s);
  drawnCache.set(cat, { settings: s, value });
  return value;
}
