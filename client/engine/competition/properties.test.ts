// Whole runs of random categories with random results, on every system.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { buildDraw } from './draw';
import { pairRounds } from './bouts';
import { computePlaces } from './places';
import { isAthlete, resolver } from './resolver';
import { seededRandom } from './seeding';
import { randomPicker, result, runToEnd, settingsFor } from './test-helpers';
import type { Category, DrawEntry } from './types';

const SYSTEMS = ['auto', 'rr', 'groups', 'fours', 'ko', 'repf', 'repfin', 'pen6', 'lose2', 'bo3'] as const;
const MAX_N: Record<string, number> = { pen6: 24, lose2: 24, bo3: 2 };

const arbCase = fc.record({
  system: fc.constantFrom(...SYSTEMS),
  sport: fc.constantFrom('judo' as const, 'sambo' as const, 'games' as const),
  n: fc.integer({ min: 0, max: 40 }),
  clubs: fc.integer({ min: 1, max: 6 }),
  leaders: fc.integer({ min: 0, max: 8 }),
  seed: fc.integer({ min: 1, max: 2 ** 30 }),
});

function makeEntries(n: number, clubs: number, leaders: number, seed: number): DrawEntry[] {
  const rnd = seededRandom(seed ^ 0x5bd1e995);
  return Array.from({ length: n }, (_, i) => ({
    id: `e${i}`,
    club: rnd() < 0.1 ? '' : `club${Math.floor(rnd() * clubs)}`,
    seed: i < leaders ? i + 1 : 0,
  }));
}

function category(system: string, entries: DrawEntry[], sport: 'judo' | 'sambo' | 'games', seed: number): Category {
  const settings = settingsFor(sport);
  if (system === 'bo3') {
    const slots = entries.slice(0, 2).map((e) => e.id);
    return {
      id: 'c', system: slots.length === 2 ? 'bo3' : 'solo', slots, drawnAt: 1,
      matches: slots.length === 2 ? [
        { id: 'm1', stage: 'bo3', label: 'Схватка 1', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res: null },
        { id: 'm2', stage: 'bo3', label: 'Схватка 2', a: { t: 's', i: 1 }, b: { t: 's', i: 0 }, res: null },
        { id: 'm3', stage: 'bo3', label: 'Схватка 3', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, cond: 'bo3', dep: ['m1', 'm2'], res: null },
      ] : [],
      groups: null,
    };
  }
  return { id: 'c', drawnAt: 1, ...buildDraw(entries, system, settings, seededRandom(seed)) };
}

/** Round of each bout where an athlete may appear once: main rounds, group rounds, points rounds. */
function roundKeys(cat: Category): Map<string, string> {
  const out = new Map<string, string>();
  const matches = cat.matches ?? [];
  for (const b of matches) {
    if (typeof b.round === 'number' && (b.stage === 'main' || b.stage === 'final' || b.stage === 'semi' || b.stage === 'pen6' || b.stage === 'lose2')) {
      out.set(b.id, `r${b.round}`);
    }
  }
  for (const [key, idx] of Object.entries(cat.groups ?? {})) {
    const per = Math.max(1, Math.floor(idx.length / 2));
    const bouts = matches.filter((b) => b.group === key && !b.tb && (b.stage === 'rr' || b.stage === 'group'));
    expect(bouts.length).toBe(pairRounds(idx.length).flat().length);
    bouts.forEach((b, i) => out.set(b.id, `g${key}:${Math.floor(i / per)}`));
  }
  return out;
}

describe('random categories fought to the end', () => {
  it('end with every bout decided, everyone placed once and the podium unique', () => {
    fc.assert(
      fc.property(arbCase, ({ system, sport, n: n0, clubs, leaders, seed }) => {
        const n = Math.min(n0, MAX_N[system] ?? 40);
        const settings = settingsFor(sport);
        const entries = makeEntries(n, clubs, leaders, seed);
        const frozen = JSON.stringify(entries);
        const cat = category(system, entries, sport, seed);
        expect(JSON.stringify(entries)).toBe(frozen);
        const start = JSON.stringify(cat);
        const { cat: end } = runToEnd(cat, settings, randomPicker(seededRandom(seed + 1), sport));
        expect(JSON.stringify(cat)).toBe(start);

        const r = resolver(end, settings);
        for (const b of r.bouts) expect(['done', 'bye', 'void']).toContain(r.st[b.id]!.status);

        const rounds = roundKeys(end);
        const seen = new Map<string, Set<string>>();
        for (const b of r.bouts) {
          const key = rounds.get(b.id);
          if (!key) continue;
          const set = seen.get(key) ?? new Set<string>();
          for (const id of [r.st[b.id]!.a, r.st[b.id]!.b]) {
            if (!isAthlete(id)) continue;
            expect(set.has(id), `${id} twice in ${key}`).toBe(false);
            set.add(id);
          }
          seen.set(key, set);
        }

        const p = computePlaces(end, settings);
        const athletes = (end.slots ?? []).filter(isAthlete);
        expect(p.finished).toBe(athletes.length > 0);
        const ids = p.rows.map((x) => x.id);
        expect(new Set(ids).size).toBe(ids.length);
        expect(new Set(ids)).toEqual(new Set(athletes));
        const byGroup = new Map<string, number[]>();
        for (const row of p.rows) byGroup.set(row.group ?? '', [...(byGroup.get(row.group ?? '') ?? []), row.place]);
        for (const places of byGroup.values()) {
          expect(places.filter((x) => x === 1)).toHaveLength(1);
          expect(places.filter((x) => x === 2).length).toBe(places.length > 1 ? 1 : 0);
        }
      }),
      { numRuns: 400 },
    );
    // 400 whole categories fought to the end: seconds of work, more while the other suites run.
  }, 60_000);

  it('cancelling a result and writing it again restores every later bout', () => {
    fc.assert(
      fc.property(arbCase, fc.nat(), ({ system, sport, n: n0, clubs, leaders, seed }, pickIndex) => {
        if (system === 'pen6' || system === 'lose2') return;
        const n = Math.min(n0, MAX_N[system] ?? 40);
        const settings = settingsFor(sport);
        const { cat: end } = runToEnd(category(system, makeEntries(n, clubs, leaders, seed), sport, seed), settings, randomPicker(seededRandom(seed), sport));
        const withRes = (end.matches ?? []).filter((b) => b.res);
        if (!withRes.length) return;
        const target = withRes[pickIndex % withRes.length]!;
        const statusOf = (c: Category) => {
          const rr = resolver(c, settings);
          return rr.bouts.map((b) => `${b.id}:${rr.st[b.id]!.status}:${rr.st[b.id]!.winner}`);
        };
        const before = statusOf(end);
        const cancelled = { ...end, matches: end.matches!.map((b) => (b.id === target.id ? { ...b, res: null } : b)) };
        expect(resolver(cancelled, settings).st[target.id]!.status).toBe('ready');
        const restored = result(cancelled, target.id, { win: target.res!.win, type: target.res!.type, sec: target.res!.sec, a: target.res!.a as Record<string, number>, b: target.res!.b as Record<string, number> }, settings);
        expect(statusOf(restored)).toEqual(before);
        expect(computePlaces(restored, settings)).toEqual(computePlaces(end, settings));
      }),
      { numRuns: 200 },
    );
  });
});
