// Random tournaments over 1–8 mats: every callable bout is offered by exactly one mat, a live bout
// by none, and expected times never go backwards. The memoised answers equal cold ones.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { BoutState, Settings } from '../../model/documents';
import { newBoard } from '../board';
import { categoryList } from '../competition/categories';
import { computePlaces } from '../competition/places';
import { resolver } from '../competition/resolver';
import { seededRandom } from '../competition/seeding';
import type { CategoryEntry } from '../competition/types';
import { isFinalBlock } from './category-bouts';
import { schedule } from './queue';
import { tournament } from './testing';

const SYSTEMS = ['auto', 'rr', 'groups', 'fours', 'ko', 'repf', 'repfin', 'pen6', 'lose2'];
const key = (catId: string, boutId: string) => `${catId}:${boutId}`;

const arbCase = fc.record({
  mats: fc.integer({ min: 1, max: 8 }),
  sport: fc.constantFrom('judo' as const, 'sambo' as const, 'games' as const),
  sizes: fc.array(fc.integer({ min: 0, max: 14 }), { minLength: 1, maxLength: 10 }),
  systems: fc.shuffledSubarray(SYSTEMS, { minLength: 1 }),
  reglament: fc.constantFrom('during' as const, 'bronze_during' as const, 'end_both' as const),
  finalsOpen: fc.boolean(),
  minRest: fc.constantFrom(0, 3, 10),
  matOrder: fc.constantFrom('rounds' as const, 'cats' as const),
  results: fc.integer({ min: 0, max: 80 }),
  randomMats: fc.boolean(),
  live: fc.integer({ min: 0, max: 4 }),
  starts: fc.boolean(),
  later: fc.integer({ min: 0, max: 15 * 60_000 }),
  seed: fc.integer({ min: 1, max: 2 ** 30 }),
});

/** What may be called, worked out from the resolver directly. */
function callable(list: readonly CategoryEntry[], settings: Settings, liveKeys: Set<string>): Map<string, number> {
  let left = 0;
  for (const c of list) {
    if (!c.drawnAt) continue;
    const r = resolver(c, settings);
    for (const b of r.bouts) {
      const s = r.st[b.id]!.status;
      if ((s === 'ready' || s === 'pending') && !isFinalBlock(b.stage, settings)) left++;
    }
  }
  const open = settings.reglament === 'during' || settings.finalsOpen === true || left === 0;
  const byId = new Map(list.map((c) => [c.id, c]));
  const out = new Map<string, number>();
  for (const c of list) {
    if (!c.drawnAt || !(c.tatami! > 0)) continue;
    if (c.stage === 's2') {
      const first = byId.get(`${c.base}-s1`);
      if (first && first.roster.length && !(first.drawnAt && computePlaces(first, settings).finished)) continue;
    }
    const r = resolver(c, settings);
    for (const b of r.bouts) {
      if (r.st[b.id]!.status !== 'ready' || liveKeys.has(key(c.id, b.id))) continue;
      if (!open && isFinalBlock(b.stage, settings)) continue;
      out.set(key(c.id, b.id), c.tatami!);
    }
  }
  return out;
}

describe('queues of random tournaments', () => {
  it('offer every callable bout on exactly one mat, never a live one, with expected times that never go back', () => {
    fc.assert(
      fc.property(arbCase, (o) => {
        const t = tournament({
          sport: o.sport, mats: o.mats, sizes: o.sizes, systems: o.systems, seed: o.seed, results: o.results, randomMats: o.randomMats,
          settings: { reglament: o.reglament, minRest: o.minRest, matOrder: o.matOrder, ...(o.finalsOpen ? { finalsOpen: true } : {}) },
        });
        const settings: Settings = o.starts ? { ...t.settings, ages: t.settings.ages!.map((g, i) => ({ ...g, start: i % 2 ? '' : '09:30' })) } : t.settings;
        const list = categoryList(t.athletes, t.cats, settings);
        // Bouts loaded on random mats (possibly a mat other than their category's).
        const rnd = seededRandom(o.seed ^ 0x9e3779b9);
        const docs: Record<string, BoutState> = {};
        const liveKeys = new Set<string>();
        const readyAll = list.flatMap((c) => {
          const r = resolver(c, settings);
          return r.bouts.filter((b) => r.st[b.id]!.status === 'ready').map((b) => ({ c, b, s: r.st[b.id]! }));
        });
        for (let i = 0; i < o.live && readyAll.length; i++) {
          const { c, b, s } = readyAll.splice(Math.floor(rnd() * readyAll.length), 1)[0]!;
          const mat = 1 + Math.floor(rnd() * 8);
          if (docs[`t${mat}`]) continue;
          docs[`t${mat}`] = newBoard(c, b, { id: s.a }, { id: s.b }, { time: 120 }, mat, settings.sport) as unknown as BoutState;
          liveKeys.add(key(c.id, b.id));
        }
        const now = t.clock + 30_000;
        const sch = schedule(list, settings, docs);
        const expected = callable(list, settings, liveKeys);
        const seen = new Map<string, number>();
        for (let mat = 1; mat <= 8; mat++) {
          const q = sch.queue(mat, now);
          for (const it of q) {
            const k = key(it.cat.id, it.bout.id);
            expect(seen.has(k), `${k} offered on mats ${seen.get(k)} and ${mat}`).toBe(false);
            seen.set(k, mat);
            expect(it.st.status).toBe('ready');
          }
          const up = sch.upcoming(mat, Infinity, now);
          expect(up.slice(0, q.length)).toEqual(q);
          expect(new Set(up.map((it) => key(it.cat.id, it.bout.id))).size).toBe(up.length);
          expect(up.some((it) => liveKeys.has(key(it.cat.id, it.bout.id)))).toBe(false);
          const starts = sch.expectedStarts(mat, up, now);
          if (!o.starts) expect(starts).toBeNull();
          else {
            expect(starts).toHaveLength(up.length);
            starts!.forEach((x, i) => expect(x).toBeGreaterThanOrEqual(i ? starts![i - 1]! : now));
          }
        }
        expect(seen).toEqual(expected);
        // Kept answers against a cold reading of copies, later on the clock.
        const later = now + o.later;
        const cold = schedule(categoryList(structuredClone(t.athletes), structuredClone(t.cats), { ...settings }), { ...settings }, structuredClone(docs));
        const flat = (items: readonly { cat: { id: string }; bout: { id: string } }[]) => items.map((it) => key(it.cat.id, it.bout.id));
        for (let mat = 1; mat <= 8; mat++) {
          expect(flat(sch.queue(mat, later))).toEqual(flat(cold.queue(mat, later)));
          expect(flat(sch.upcoming(mat, 8, later))).toEqual(flat(cold.upcoming(mat, 8, later)));
        }
      }),
      { numRuns: 120 },
    );
  }, 120_000);
});
