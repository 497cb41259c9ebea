// The draw: who goes into which bracket position or group. Club-mates are kept apart, leaders
// of the weight are spread over the bracket, byes meet the best seed numbers.
import type { Settings } from '../../model/documents';
import { bo3Bouts, bracketBouts, foursBouts, mixedBouts, rrBouts } from './bouts';
import { pointsRoundOne } from './points-systems';
import { nextPow2, seedOrder, shuffle } from './seeding';
import { resolveSystem } from './systems';
import type { Draw, DrawEntry, RandomSource } from './types';

const key = (v: unknown): string => (typeof v === 'string' ? v.trim().toLowerCase() : '');

/** How much two entries should not meet: 1 for the same club, plus 0.5 for the same coach. */
export function conflictScore(x: DrawEntry, y: DrawEntry): number {
  let s = 0;
  const cx = key(x.club);
  if (cx && cx === key(y.club)) s += 1;
  const tx = key(x.coach);
  if (tx && tx === key(y.coach)) s += 0.5;
  return s;
}

/** Large clubs first (while the bracket is still empty), the most frequent coach first inside a club. */
export function clubOrder(entries: readonly DrawEntry[], random: RandomSource): DrawEntry[] {
  const buckets: DrawEntry[][] = [];
  const byClub = new Map<string, DrawEntry[]>();
  for (const e of shuffle(entries, random)) {
    const c = key(e.club);
    let b = c ? byClub.get(c) : undefined;
    if (!b) {
      b = [];
      buckets.push(b);
      if (c) byClub.set(c, b);
    }
    b.push(e);
  }
  const ordered = buckets.map((b) => {
    const freq = new Map<string, number>();
    for (const e of b) {
      const t = key(e.coach);
      if (t) freq.set(t, (freq.get(t) ?? 0) + 1);
    }
    const f = (e: DrawEntry) => freq.get(key(e.coach)) ?? 0;
    return b.map((e, i) => ({ e, i })).sort((p, q) => f(q.e) - f(p.e) || p.i - q.i).map((x) => x.e);
  });
  return ordered
    .map((b, i) => ({ b, i }))
    .sort((p, q) => q.b.length - p.b.length || p.i - q.i)
    .flatMap((x) => x.b);
}

/** The leader number as the draw reads it: rounded and clamped to 1..8, 0 for none. */
export function leaderNumber(seed: unknown): number {
  const v = Number(seed);
  if (!Number.isFinite(v) || v <= 0) return 0;
  return Math.max(1, Math.min(8, Math.round(v)));
}

function splitLeaders(entries: readonly DrawEntry[]): { leaders: DrawEntry[]; others: DrawEntry[] } {
  const leaders = entries.filter((e) => leaderNumber(e.seed) > 0);
  leaders.sort((x, y) => leaderNumber(x.seed) - leaderNumber(y.seed));
  return { leaders, others: entries.filter((e) => leaderNumber(e.seed) === 0) };
}

function bracketSize(system: 'ko' | 'repf' | 'repfin', n: number): number {
  return Math.max(nextPow2(n), system === 'ko' ? 2 : system === 'repfin' ? 4 : 8);
}

/** Places entries into an elimination bracket; returns the athlete id (or null) of every position. */
export function placeBracket(entries: readonly DrawEntry[], size: number, random: RandomSource): (string | null)[] {
  const n = entries.length;
  const L = Math.round(Math.log2(size));
  const seeds = seedOrder(size);
  const posOfSeed = new Map<number, number>();
  seeds.forEach((s, p) => posOfSeed.set(s, p));
  const playable = (p: number) => seeds[p]! <= n;
  const taken: (DrawEntry | null)[] = new Array(size).fill(null);
  const { leaders, others } = splitLeaders(entries);

  const shuffledSeeds = (from: number, to: number) =>
    shuffle(
      Array.from({ length: to - from + 1 }, (_, i) => from + i).filter((s) => s <= size),
      random,
    );
  const s34 = shuffledSeeds(3, 4);
  const s58 = shuffledSeeds(5, 8);
  for (const e of leaders) {
    const ln = leaderNumber(e.seed);
    const seed = ln <= 2 ? ln : ln <= 4 ? s34[ln - 3] : s58[ln - 5];
    let p = seed === undefined ? undefined : posOfSeed.get(seed);
    if (p === undefined || taken[p]) {
      p = undefined;
      for (let q = 0; q < size; q++) if (!taken[q] && playable(q)) { p = q; break; }
      if (p === undefined) for (let q = 0; q < size; q++) if (!taken[q]) { p = q; break; }
    }
    if (p !== undefined) taken[p] = e;
  }

  for (const e of clubOrder(others, random)) {
    let free: number[] = [];
    for (let q = 0; q < size; q++) if (!taken[q] && playable(q)) free.push(q);
    if (free.length === 0) for (let q = 0; q < size; q++) if (!taken[q]) free.push(q);
    free = shuffle(free, random);
    let best = -1;
    let bestCost = Infinity;
    for (const s of free) {
      let cost = 0;
      for (let t = 0; t < size; t++) {
        const o = taken[t];
        if (!o) continue;
        const c = conflictScore(e, o);
        if (c) cost += c * 2 ** (L - Math.floor(Math.log2(s ^ t)));
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = s;
      }
    }
    if (best >= 0) taken[best] = e;
  }
  return taken.map((e) => (e ? e.id : null));
}

function clashSum(e: DrawEntry, members: readonly DrawEntry[]): number {
  let s = 0;
  for (const m of members) s += conflictScore(e, m);
  return s;
}

function inOrder(entries: readonly DrawEntry[], random: RandomSource): DrawEntry[] {
  const { leaders, others } = splitLeaders(entries);
  return [...leaders, ...clubOrder(others, random)];
}

function slotsOfGroups(keys: string[], members: DrawEntry[][]): { slots: string[]; groups: Record<string, number[]> } {
  const slots: string[] = [];
  const groups: Record<string, number[]> = {};
  keys.forEach((k, gi) => {
    groups[k] = members[gi]!.map((e) => {
      slots.push(e.id);
      return slots.length - 1;
    });
  });
  return { slots, groups };
}

/** Mixed system: two groups A (ceil(n/2)) and B, each entry where it clashes least. */
export function placeMixed(entries: readonly DrawEntry[], random: RandomSource): { slots: string[]; groups: Record<string, number[]> } {
  const capA = Math.ceil(entries.length / 2);
  const capB = entries.length - capA;
  const A: DrawEntry[] = [];
  const B: DrawEntry[] = [];
  for (const e of inOrder(entries, random)) {
    if (A.length >= capA) B.push(e);
    else if (B.length >= capB) A.push(e);
    else {
      const ca = clashSum(e, A);
      const cb = clashSum(e, B);
      if (ca < cb || (ca === cb && A.length <= B.length)) A.push(e);
      else B.push(e);
    }
  }
  return slotsOfGroups(['A', 'B'], [A, B]);
}

/** Group key of the i-th group (0-based): A, B, … Z, then G27, G28, … */
export function groupKey(i: number): string {
  return i < 26 ? String.fromCharCode(65 + i) : `G${i + 1}`;
}

/** Sizes of the groups of four: ceil(n/4) groups as equal as possible, the first ones larger. */
export function foursSizes(n: number): number[] {
  const k = Math.ceil(n / 4);
  if (k === 0) return [];
  const base = Math.floor(n / k);
  return Array.from({ length: k }, (_, i) => base + (i < n % k ? 1 : 0));
}

export function placeFours(entries: readonly DrawEntry[], random: RandomSource): { slots: string[]; groups: Record<string, number[]> } {
  const sizes = foursSizes(entries.length);
  const members: DrawEntry[][] = sizes.map(() => []);
  for (const e of inOrder(entries, random)) {
    let best = -1;
    let bestClash = Infinity;
    sizes.forEach((cap, gi) => {
      const g = members[gi]!;
      if (g.length >= cap) return;
      const c = clashSum(e, g);
      if (best < 0 || c < bestClash || (c === bestClash && g.length < members[best]!.length)) {
        best = gi;
        bestClash = c;
      }
    });
    members[best]!.push(e);
  }
  return slotsOfGroups(sizes.map((_, i) => groupKey(i)), members);
}

function uniqueEntries(entries: readonly DrawEntry[]): DrawEntry[] {
  const seen = new Set<string>();
  const out: DrawEntry[] = [];
  for (const e of entries) {
    if (!e || typeof e.id !== 'string' || seen.has(e.id)) continue;
    seen.add(e.id);
    out.push(e);
  }
  return out;
}

/**
 * The draw of one category. `random` is any uniform source in [0, 1) (the platform's when absent);
 * `entries` are never modified.
 */
export function buildDraw(
  entries: readonly DrawEntry[],
  choice: unknown,
  settings?: Pick<Settings, 'rrMax'> | null,
  random: RandomSource = Math.random,
): Draw {
  const list = uniqueEntries(entries ?? []);
  const n = list.length;
  const system = resolveSystem(choice, n, settings);
  switch (system) {
    case 'solo':
      return { system, slots: list.map((e) => e.id), matches: [], groups: null };
    case 'rr': {
      const slots = shuffle(list, random).map((e) => e.id);
      return { system, slots, matches: rrBouts(n), groups: { all: slots.map((_, i) => i) } };
    }
    case 'bo3':
      return { system, slots: shuffle(list, random).map((e) => e.id), matches: bo3Bouts(), groups: null };
    case 'groups': {
      const { slots, groups } = placeMixed(list, random);
      return { system, slots, matches: mixedBouts(groups), groups };
    }
    case 'fours': {
      const { slots, groups } = placeFours(list, random);
      return { system, slots, matches: foursBouts(groups), groups };
    }
    case 'pen6':
    case 'lose2': {
      const slots = clubOrder(list, random).map((e) => e.id);
      const pgroups: Record<string, number[]> = {};
      if (system === 'lose2' || n > 7) {
        pgroups.A = slots.map((_, i) => i).filter((i) => i % 2 === 0);
        pgroups.B = slots.map((_, i) => i).filter((i) => i % 2 === 1);
      } else pgroups.A = slots.map((_, i) => i);
      const { matches, byes } = pointsRoundOne(system, slots, pgroups);
      return { system, slots, matches, groups: null, pgroups, byes };
    }
    default: {
      const size = bracketSize(system, n);
      const slots = placeBracket(list, size, random);
      return { system, slots, matches: bracketBouts(system, size), groups: null };
    }
  }
}
