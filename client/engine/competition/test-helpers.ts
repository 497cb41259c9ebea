// Helpers of the engine's tests: settings, entries, results and whole runs of a category.
import type { Settings } from '../../model/documents';
import { DEFAULT_SETTINGS } from '../presets';
import { buildDraw } from './draw';
import type { BoutResult } from './external';
import { categoryForSave } from './categories';
import { computePlaces } from './places';
import { isAthlete, resolver } from './resolver';
import { seededRandom } from './seeding';
import type { Category, DrawEntry, RandomSource } from './types';
import { winKeys } from './win-types';

export function settingsFor(sport: 'judo' | 'sambo' | 'games' = 'judo', extra: Partial<Settings> = {}): Settings {
  return { ...DEFAULT_SETTINGS(2026, sport), ...extra };
}

/** n entries a1…an, clubs from the list in turn (none when the list is empty). */
export function entries(n: number, clubs: string[] = []): DrawEntry[] {
  return Array.from({ length: n }, (_, i) => ({ id: `a${i + 1}`, club: clubs.length ? clubs[i % clubs.length]! : '', seed: 0 }));
}

/** A drawn category document for the given system. */
export function drawn(system: string, n: number, seed = 1, opts: { clubs?: string[]; settings?: Settings } = {}): Category {
  const d = buildDraw(entries(n, opts.clubs), system, opts.settings ?? settingsFor(), seededRandom(seed));
  return { id: 'u13_m_50', age: 'u13', g: 'm', w: '50', sysChoice: system, tatami: 1, order: 0, drawnAt: 1, ath: [], ...d };
}

/** A drawn category with the draw positions given: slot i holds `ids[i]` (null for empty). */
export function withSlots(cat: Category, ids: (string | null)[]): Category {
  return { ...cat, slots: ids };
}

export interface ResultSpec {
  /** "a" or "b", or the athlete id who wins. */
  win: string;
  type?: string;
  sec?: number;
  a?: Record<string, number>;
  b?: Record<string, number>;
}

/** The category with a result stored for one bout, naming the athletes as now resolved. */
export function result(cat: Category, boutId: string, wanted: ResultSpec, settings?: Settings): Category {
  const s = resolver(cat, settings).st[boutId];
  if (!s || !isAthlete(s.a) || !isAthlete(s.b)) throw new Error(`bout ${boutId} is not ready (${s?.status})`);
  const side = wanted.win === 'a' || wanted.win === 'b' ? wanted.win : wanted.win === s.a ? 'a' : wanted.win === s.b ? 'b' : null;
  if (!side) throw new Error(`${wanted.win} is not in bout ${boutId}`);
  const res: BoutResult = { aId: s.a, bId: s.b, win: side, type: wanted.type ?? 'ippon', sec: wanted.sec ?? 60, a: wanted.a ?? {}, b: wanted.b ?? {}, gs: false, at: 0, tatami: 1 };
  return { ...cat, matches: cat.matches!.map((m) => (m.id === boutId ? { ...m, res } : m)) };
}

/** Results one after another: [boutId, winner id or side, type?]. */
export function results(cat: Category, list: [string, string, string?][], settings?: Settings): Category {
  return list.reduce((c, [id, w, type]) => result(c, id, { win: w, type }, settings), cat);
}

export function placeMap(cat: Category, settings?: Settings): Record<string, number> {
  const out: Record<string, number> = {};
  for (const r of computePlaces(cat, settings).rows) out[r.id] = r.place;
  return out;
}

export function placeList(cat: Category, settings?: Settings): number[] {
  return computePlaces(cat, settings).rows.map((r) => r.place);
}

export type Picker = (cat: Category, boutId: string, a: string, b: string) => ResultSpec;

/** Random results: a random side and a random win type of the sport, with sambo scores that fit. */
export function randomPicker(random: RandomSource, sport: string): Picker {
  const keys = winKeys(sport);
  return () => {
    const win = random() < 0.5 ? 'a' : 'b';
    const type = keys[Math.floor(random() * keys.length)]!;
    const sec = Math.floor(random() * 240);
    if (sport !== 'sambo') return { win, type, sec };
    const score = () => ({ p4: Math.floor(random() * 3), p2: Math.floor(random() * 3), p1: Math.floor(random() * 3), w: Math.floor(random() * 3), hold: 0 });
    return { win, type, sec, a: score(), b: score() };
  };
}

/**
 * Fights a category to its end as the hall would: every save appends a due round, each ready
 * bout gets a result from `pick`, and a group left undecided gets a place order by hand.
 * Returns the final document and the number of results written.
 */
export function runToEnd(cat: Category, settings: Settings, pick: Picker, limit = 5000): { cat: Category; steps: number } {
  let c = categoryForSave(cat, settings)!;
  let steps = 0;
  for (; steps < limit; steps++) {
    const r = resolver(c, settings);
    const ready = r.bouts.find((b) => r.st[b.id]!.status === 'ready');
    if (ready) {
      const s = r.st[ready.id]!;
      c = categoryForSave(result(c, ready.id, pick(c, ready.id, s.a, s.b), settings), settings)!;
      continue;
    }
    const stuck = Object.keys(c.groups ?? {}).map((k) => r.group(k)!).find((t) => t && t.complete && t.unresolved);
    if (!stuck) break;
    c = { ...c, manualOrder: { ...(c.manualOrder ?? {}), [stuck.key]: stuck.rows.map((x) => x.id) } };
  }
  if (steps >= limit) throw new Error('the category never ended');
  return { cat: c, steps };
}
