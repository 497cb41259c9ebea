import { describe, expect, it } from 'vitest';
import { bracketBouts, pairOrder, pairRounds } from './bouts';
import { resolver } from './resolver';
import { drawn, result, results, settingsFor, withSlots } from './test-helpers';
import { EMPTY, UNK, type Category } from './types';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `p${i}`);
const statuses = (cat: Category) => {
  const r = resolver(cat);
  return Object.fromEntries(r.bouts.map((b) => [b.id, r.st[b.id]!.status]));
};
const sides = (cat: Category, id: string) => {
  const s = resolver(cat).st[id]!;
  return [s.a, s.b];
};

describe('bouts of the systems', () => {
  it('plays every pair of a group once, each round without repeats', () => {
    for (let n = 2; n <= 11; n++) {
      const pairs = pairOrder(n);
      expect(pairs).toHaveLength((n * (n - 1)) / 2);
      expect(new Set(pairs.map(([x, y]) => [x, y].sort().join('-'))).size).toBe(pairs.length);
      for (const round of pairRounds(n)) {
        const seen = round.flat();
        expect(new Set(seen).size, `n ${n}`).toBe(seen.length);
      }
    }
    expect(pairOrder(4)).toEqual([[0, 1], [3, 2], [0, 2], [1, 3], [0, 3], [2, 1]]);
  });

  it('labels the main bracket by rounds left and gives ko places', () => {
    const b = bracketBouts('ko', 32);
    const labels = [...new Set(b.map((m) => m.label))];
    expect(labels).toEqual(['1/16 финала', '1/8 финала', '1/4 финала', 'Полуфинал', 'Финал']);
    expect(b.filter((m) => m.round === 0).every((m) => m.placeL === 17)).toBe(true);
    expect(b.find((m) => m.label === 'Полуфинал')!.placeL).toBe(3);
    expect(b.at(-1)).toMatchObject({ stage: 'final', placeW: 1, placeL: 2, round: 4 });
  });

  it('builds repf repechage from the quarter-finals', () => {
    const b8 = bracketBouts('repf', 8);
    expect(b8.map((m) => [m.stage, m.label])).toEqual([
      ['main', '1/4 финала'], ['main', '1/4 финала'], ['main', '1/4 финала'], ['main', '1/4 финала'],
      ['rep', 'Утешительная'], ['rep', 'Утешительная'], ['semi', 'Полуфинал'], ['semi', 'Полуфинал'],
      ['bronze', 'За 3-е место'], ['bronze', 'За 3-е место'], ['final', 'Финал'],
    ]);
    expect(b8[4]).toMatchObject({ round: 'rep', a: { t: 'ld', qf: 'm1', k: 0 }, b: { t: 'ld', qf: 'm2', k: 0 }, placeL: 7 });
    expect(b8[8]).toMatchObject({ a: { t: 'w', m: 'm5' }, b: { t: 'l', m: 'm8' } });
    const b16 = bracketBouts('repf', 16);
    const firstRep = b16.find((m) => m.stage === 'rep')!;
    expect(firstRep).toMatchObject({ a: { t: 'ld', qf: 'm9', k: 0 }, b: { t: 'ld', qf: 'm9', k: 1 } });
    expect(firstRep.round).toBeUndefined();
  });
});

describe('resolver', () => {
  it('moves winners on, passes byes and voids empty pairs', () => {
    // ko of 5 in 8: round 0 has three byes and one bout, "1/4 финала"; round 1 "Полуфинал".
    let c = withSlots(drawn('ko', 5), ['p0', null, 'p1', 'p2', 'p3', null, 'p4', null]);
    expect(statuses(c)).toMatchObject({ m1: 'bye', m2: 'ready', m3: 'bye', m4: 'bye', m5: 'pending', m6: 'ready', m7: 'pending' });
    expect(c.matches![0]!.label).toBe('1/4 финала');
    expect(c.matches![4]!.label).toBe('Полуфинал');
    c = result(c, 'm2', { win: 'p2' });
    expect(sides(c, 'm5')).toEqual(['p0', 'p2']);
    const v = withSlots(drawn('ko', 3), [null, null, 'p1', 'p2']);
    expect(statuses(v)).toMatchObject({ m1: 'void', m2: 'ready', m3: 'pending' });
    expect(resolver(result(v, 'm2', { win: 'p1' })).st.m3).toMatchObject({ status: 'bye', winner: 'p1', loser: EMPTY });
  });

  it('ignores a result naming other athletes and restores later bouts when it is written again', () => {
    let c = withSlots(drawn('ko', 4), ids(4));
    c = results(c, [['m1', 'p0'], ['m2', 'p2'], ['m3', 'p0']]);
    expect(statuses(c)).toEqual({ m1: 'done', m2: 'done', m3: 'done' });
    const final = c.matches![2]!.res;
    const cancelled = { ...c, matches: c.matches!.map((m) => (m.id === 'm1' ? { ...m, res: null } : m)) };
    expect(statuses(cancelled)).toEqual({ m1: 'ready', m2: 'done', m3: 'pending' });
    // The other athlete wins now: the final's stored result no longer fits.
    const other = result(cancelled, 'm1', { win: 'p1' });
    expect(statuses(other)).toEqual({ m1: 'done', m2: 'done', m3: 'ready' });
    expect(other.matches![2]!.res).toBe(final);
    // The same result again brings the final back.
    const again = result(cancelled, 'm1', { win: 'p0' });
    expect(statuses(again)).toEqual({ m1: 'done', m2: 'done', m3: 'done' });
  });

  it('lists the athletes a winner defeated, a bye adding nobody', () => {
    const c0 = withSlots(drawn('repfin', 8), ['p0', null, 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']);
    const c = results(c0, [['m2', 'p2'], ['m3', 'p4'], ['m4', 'p6'], ['m5', 'p0'], ['m6', 'p4'], ['m7', 'p0']]);
    const r = resolver(c);
    expect(r.loserList('m7')).toEqual(['p2', 'p4']);
    expect(r.loserList('m5')).toEqual(['p2']);
    // The finalist p0 had a bye: his semi-final's bronze bout holds the beaten semi-finalist against nobody.
    const upper = r.bouts.find((b) => b.stage === 'bronze')!;
    expect(r.st[upper.id]).toMatchObject({ status: 'bye', a: 'p2', b: EMPTY, winner: 'p2' });
    const lower = r.bouts.filter((b) => b.stage === 'bronze')[1]!;
    expect(r.st[lower.id]).toMatchObject({ status: 'ready', a: 'p5', b: 'p6' });
    expect(resolver(c0).st[lower.id]!.winner).toBe(UNK);
  });

  it('keeps a damaged document pending instead of failing', () => {
    const base = drawn('ko', 4);
    const broken: Category = {
      ...base,
      slots: ['p0', 'p1', 'p2'],
      matches: [
        { id: 'm1', stage: 'main', label: '', a: { t: 'w', m: 'm2' }, b: { t: 's', i: 0 }, res: null },
        { id: 'm2', stage: 'main', label: '', a: { t: 'w', m: 'm1' }, b: { t: 's', i: 1 }, res: null },
        { id: 'm3', stage: 'main', label: '', a: { t: 'w', m: 'nope' }, b: { t: 's', i: 9 }, res: null },
        { id: 'm4', stage: 'main', label: '', a: { t: 'ld', qf: 'm4', k: 0 }, b: { t: 'x' } as never, res: null },
        { id: 'm5', stage: 'main', label: '', a: { t: 'g', g: 'Z', p: 1 }, b: { t: 's', i: 2 }, res: null },
        { id: 'm6', stage: 'main', label: '', a: { t: 's', i: 0 }, b: { t: 's', i: 0 }, res: null },
        null as never,
        { id: 'm7', stage: 'main', label: '', a: { t: 's', i: 1 }, b: { t: 's', i: 2 }, res: { aId: 'p1', bId: 'p2', win: 'c' } as never },
      ],
    };
    expect(statuses(broken)).toEqual({ m1: 'pending', m2: 'pending', m3: 'pending', m4: 'pending', m5: 'pending', m6: 'pending', m7: 'ready' });
    // A chain too long for any real bracket, each bout fed by the next one.
    const chain: Category = {
      ...base,
      matches: Array.from({ length: 20000 }, (_, i) => ({ id: `m${i + 1}`, stage: 'main' as const, label: '', a: { t: 'w' as const, m: `m${i + 2}` }, b: { t: 's' as const, i: 0 }, res: null })),
    };
    expect(() => resolver(chain)).not.toThrow();
    expect(new Set(Object.values(statuses(chain)))).toEqual(new Set(['pending']));
    // A group whose own bouts refer to its places.
    const loop: Category = {
      ...base,
      groups: { A: [0, 1] },
      matches: [{ id: 'm1', stage: 'group', group: 'A', label: '', a: { t: 'g', g: 'A', p: 1 }, b: { t: 's', i: 1 }, res: null }],
    };
    expect(statuses(loop)).toEqual({ m1: 'pending' });
    expect(() => resolver({ matches: 'x', slots: 5 } as never)).not.toThrow();
  });

  it('memoises by document identity', () => {
    const s = settingsFor();
    const c = drawn('repf', 16);
    expect(resolver(c, s)).toBe(resolver(c, s));
    expect(resolver({ ...c }, s)).not.toBe(resolver(c, s));
  });
});
