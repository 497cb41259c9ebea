import { describe, expect, it } from 'vitest';
import { buildDraw, clubOrder, foursSizes, groupKey } from './draw';
import { lotNumber, nextPow2, seedOrder, seededRandom, shuffle } from './seeding';
import { resolveSystem, shownChoice, systemOptions } from './systems';
import { entries, settingsFor } from './test-helpers';
import type { DrawEntry } from './types';

describe('bracket arithmetic', () => {
  it('seeds the standard order, each pair summing to the next size + 1', () => {
    expect(seedOrder(8)).toEqual([1, 8, 4, 5, 2, 7, 3, 6]);
    expect(seedOrder(1)).toEqual([1]);
    expect(seedOrder(2)).toEqual([1, 2]);
    expect(seedOrder(4)).toEqual([1, 4, 2, 3]);
    const s = seedOrder(64);
    expect([...s].sort((a, b) => a - b)).toEqual(Array.from({ length: 64 }, (_, i) => i + 1));
    for (let p = 0; p < 64; p += 2) expect(s[p]! + s[p + 1]!).toBe(65);
  });

  it.each([
    [0, 1], [1, 1], [2, 2], [3, 4], [4, 4], [5, 8], [8, 8], [9, 16], [33, 64],
  ])('nextPow2(%i) = %i', (n, p) => expect(nextPow2(n)).toBe(p));

  it('numbers lots by reversed bits in a power-of-two bracket, in order otherwise', () => {
    expect(Array.from({ length: 8 }, (_, i) => lotNumber(8, i))).toEqual([1, 5, 3, 7, 2, 6, 4, 8]);
    expect(Array.from({ length: 4 }, (_, i) => lotNumber({ slots: [1, 2, 3, 4] }, i))).toEqual([1, 3, 2, 4]);
    expect(Array.from({ length: 5 }, (_, i) => lotNumber([1, 2, 3, 4, 5], i))).toEqual([1, 2, 3, 4, 5]);
  });

  it('shuffles into a permutation without touching its input', () => {
    const list = [1, 2, 3, 4, 5, 6, 7];
    const out = shuffle(list, seededRandom(3));
    expect(list).toEqual([1, 2, 3, 4, 5, 6, 7]);
    expect([...out].sort()).toEqual(list);
    // A source stuck at 0 reverses nothing but rotates: j is always 0.
    expect(shuffle([1, 2, 3], () => 0)).toEqual([2, 3, 1]);
  });
});

describe('system choice', () => {
  const s = (rrMax?: number) => settingsFor('judo', rrMax === undefined ? {} : { rrMax });
  it.each([
    ['auto', 1, 5, 'solo'], ['ko', 0, 5, 'solo'], ['auto', 2, 5, 'rr'], ['auto', 5, 5, 'rr'], ['auto', 6, 5, 'repf'],
    ['auto', 6, 6, 'rr'], ['auto', 7, 6, 'repf'], ['auto', 6, 9, 'rr'], ['auto', 5, 0, 'rr'], ['auto', 6, 0, 'repf'],
    ['auto', 3, 2, 'repf'], ['auto', 2, 2, 'rr'], ['rr', 6, 5, 'rr'], ['rr', 7, 5, 'repf'],
    ['groups', 5, 5, 'rr'], ['groups', 6, 5, 'groups'], ['groups', 8, 5, 'groups'], ['groups', 9, 5, 'repf'],
    ['fours', 5, 5, 'rr'], ['fours', 6, 5, 'fours'], ['bo3', 4, 5, 'rr'], ['bo3', 9, 5, 'repf'], ['repq', 4, 5, 'repf'],
    ['ko', 3, 5, 'ko'], ['repfin', 3, 5, 'repfin'], ['pen6', 3, 5, 'pen6'], ['lose2', 2, 5, 'lose2'], ['nonsense', 3, 5, 'rr'],
  ] as const)('%s with %i athletes and rrMax %i is drawn as %s', (choice, n, rrMax, want) => {
    expect(resolveSystem(choice, n, s(rrMax))).toBe(want);
  });

  it('offers the sambo-only systems only in sambo and disables misfits', () => {
    expect(systemOptions(7, 'judo').map((o) => o.key)).toEqual(['auto', 'rr', 'groups', 'fours', 'ko', 'repf', 'repfin']);
    expect(systemOptions(7, 'sambo').map((o) => o.key)).toContain('pen6');
    const d = (n: number) => Object.fromEntries(systemOptions(n, 'judo').map((o) => [o.key, o.disabled]));
    expect(d(7)).toMatchObject({ rr: true, groups: false });
    expect(d(5)).toMatchObject({ rr: false, groups: true });
    expect(d(9)).toMatchObject({ groups: true });
    expect(shownChoice({ sysChoice: 'repq' })).toBe('repf');
    expect(shownChoice({ sysChoice: 'bo3' })).toBe('auto');
    expect(shownChoice({ system: 'ko' })).toBe('ko');
  });
});

/** Positions of seed numbers above n in a bracket of `size`. */
const byePositions = (size: number, n: number) => seedOrder(size).flatMap((s, p) => (s > n ? [p] : []));
const opponents = (slots: (string | null)[], p: number) => slots[p ^ 1];
const clubOf = (list: DrawEntry[]) => new Map(list.map((e) => [e.id, e.club]));

describe('elimination draw', () => {
  it.each([
    ['ko', 2, 2], ['ko', 5, 8], ['repfin', 3, 4], ['repf', 3, 8], ['repf', 9, 16], ['repfin', 17, 32],
  ] as const)('%s with %i athletes is a bracket of %i, the byes on the best seeds', (system, n, size) => {
    for (let seed = 1; seed <= 20; seed++) {
      const d = buildDraw(entries(n), system, settingsFor(), seededRandom(seed));
      expect(d.slots).toHaveLength(size);
      const empty = d.slots.flatMap((id, p) => (id ? [] : [p]));
      expect(empty).toEqual(byePositions(size, n));
      expect(new Set(d.slots.filter(Boolean))).toEqual(new Set(entries(n).map((e) => e.id)));
    }
  });

  it('gives 5 athletes in 8 positions byes against seeds 1, 2 and 3', () => {
    const d = buildDraw(entries(5), 'ko', settingsFor(), seededRandom(1));
    const so = seedOrder(8);
    for (const seed of [1, 2, 3]) {
      const p = so.indexOf(seed);
      expect(d.slots[p]).not.toBeNull();
      expect(opponents(d.slots, p)).toBeNull();
    }
  });

  it('never pairs club-mates in the first round when the bracket allows it', () => {
    const cases: [number, string[]][] = [
      [8, ['A', 'A', 'B', 'C', 'D', 'E', 'F', 'G']],
      [8, ['A', 'A', 'A', 'B', 'C', 'D', 'E', 'F']],
      [8, ['A', 'A', 'A', 'A', 'B', 'B', 'C', 'D']],
      [6, ['A', 'A', 'A', 'B', 'B', 'C']],
      [16, ['A', 'A', 'A', 'A', 'A', 'B', 'B', 'B', 'C', 'C', 'D', 'E', 'F', 'G', 'H', 'I']],
    ];
    for (const [n, clubs] of cases) {
      const list = entries(n, clubs);
      const club = clubOf(list);
      for (let seed = 1; seed <= 40; seed++) {
        const d = buildDraw(list, 'repf', settingsFor(), seededRandom(seed));
        for (let p = 0; p < d.slots.length; p += 2) {
          const [x, y] = [d.slots[p], d.slots[p + 1]];
          if (x && y) expect(club.get(x), `seed ${seed}, ${clubs.join('')}`).not.toBe(club.get(y));
        }
      }
    }
  });

  it('puts two club-mates of 8 into different halves', () => {
    const list = entries(8, ['A', 'A', 'B', 'C', 'D', 'E', 'F', 'G']);
    for (let seed = 1; seed <= 40; seed++) {
      const d = buildDraw(list, 'repf', settingsFor(), seededRandom(seed));
      const halves = ['a1', 'a2'].map((id) => Math.floor(d.slots.indexOf(id) / 4));
      expect(halves[0]).not.toBe(halves[1]);
    }
  });

  it('places leaders: 1 on top, 2 at the top of the lower half, 3–4 and 5–8 in separate quarters', () => {
    const list = entries(16).map((e, i) => ({ ...e, seed: i < 8 ? i + 1 : 0 }));
    const so = seedOrder(16);
    for (let seed = 1; seed <= 30; seed++) {
      const d = buildDraw(list, 'repf', settingsFor(), seededRandom(seed));
      const at = (id: string) => d.slots.indexOf(id);
      expect(at('a1')).toBe(so.indexOf(1));
      expect(at('a2')).toBe(so.indexOf(2));
      expect(new Set([so[at('a3')], so[at('a4')]])).toEqual(new Set([3, 4]));
      expect(new Set(['a5', 'a6', 'a7', 'a8'].map((id) => so[at(id)]))).toEqual(new Set([5, 6, 7, 8]));
      expect(new Set(['a1', 'a2', 'a3', 'a4'].map((id) => Math.floor(at(id) / 4))).size).toBe(4);
      expect(new Set(['a5', 'a6', 'a7', 'a8'].map((id) => Math.floor(at(id) / 4))).size).toBe(4);
    }
  });

  it('sends a leader without a position of his own to the first free playable position', () => {
    // Bracket of 4 for 4 athletes: leader 5 has no position; leaders 1 and 2 hold positions 0 and 2.
    const list = [
      { id: 'x1', seed: 1 }, { id: 'x2', seed: 2 }, { id: 'x5', seed: 5 }, { id: 'o', seed: 0 },
    ];
    const d = buildDraw(list, 'repfin', settingsFor(), seededRandom(1));
    expect(d.slots.indexOf('x1')).toBe(0);
    expect(d.slots.indexOf('x2')).toBe(2);
    expect(d.slots.indexOf('x5')).toBe(1);
  });

  it('keeps its entries untouched', () => {
    const list = entries(7, ['A', 'B']).map((e, i) => ({ ...e, seed: i === 0 ? 1 : 0 }));
    const copy = JSON.parse(JSON.stringify(list));
    buildDraw(list, 'repf', settingsFor(), seededRandom(9));
    buildDraw(list, 'fours', settingsFor(), seededRandom(9));
    expect(list).toEqual(copy);
  });
});

describe('club order', () => {
  it('puts the largest club first and the most frequent coach first inside it', () => {
    const list: DrawEntry[] = [
      { id: 'b1', club: 'B' }, { id: 'a1', club: ' a ', coach: 'X' }, { id: 'a2', club: 'A', coach: 'Y' },
      { id: 'a3', club: 'A', coach: 'y' }, { id: 'n1', club: '' }, { id: 'n2', club: '' },
    ];
    for (let seed = 1; seed <= 10; seed++) {
      const out = clubOrder(list, seededRandom(seed)).map((e) => e.id);
      expect(out.slice(0, 3).sort()).toEqual(['a1', 'a2', 'a3']);
      expect(out[2]).toBe('a1');
    }
  });
});

describe('group draws', () => {
  it.each([
    [6, [3, 3]], [7, [4, 3]], [9, [3, 3, 3]], [13, [4, 3, 3, 3]], [17, [4, 4, 3, 3, 3]], [12, [4, 4, 4]],
  ])('fours of %i', (n, sizes) => {
    expect(foursSizes(n)).toEqual(sizes);
    const d = buildDraw(entries(n), 'fours', settingsFor(), seededRandom(2));
    expect(d.system).toBe('fours');
    expect(Object.values(d.groups!).map((g) => g.length)).toEqual(sizes);
    expect(Object.keys(d.groups!)).toEqual(sizes.map((_, i) => groupKey(i)));
    expect(d.slots).toHaveLength(n);
  });

  it('names groups past Z G27, G28', () => {
    expect([groupKey(0), groupKey(25), groupKey(26), groupKey(27)]).toEqual(['A', 'Z', 'G27', 'G28']);
  });

  it('spreads clubs and leaders over the groups', () => {
    const list = entries(8, ['A', 'A', 'B', 'B', 'C', 'C', 'D', 'D']).map((e, i) => ({ ...e, seed: i === 0 ? 1 : i === 2 ? 2 : 0 }));
    for (let seed = 1; seed <= 20; seed++) {
      const d = buildDraw(list, 'groups', settingsFor(), seededRandom(seed));
      expect(d.groups).toEqual({ A: [0, 1, 2, 3], B: [4, 5, 6, 7] });
      const A = d.slots.slice(0, 4);
      expect(A).toContain('a1');
      expect(A).not.toContain('a3');
      const clubs = A.map((id) => list.find((e) => e.id === id)!.club);
      expect(new Set(clubs).size).toBe(4);
    }
    const f = buildDraw(entries(12, ['A', 'A', 'A', 'B', 'B', 'B', 'C', 'C', 'C', 'D', 'E', 'F']), 'fours', settingsFor(), seededRandom(5));
    for (const idx of Object.values(f.groups!)) {
      const clubs = idx.map((i) => ['A', 'A', 'A', 'B', 'B', 'B', 'C', 'C', 'C', 'D', 'E', 'F'][Number(f.slots[i]!.slice(1)) - 1]);
      expect(new Set(clubs).size).toBe(clubs.length);
    }
  });

  it('splits the points systems into subgroups by position', () => {
    const lose2 = buildDraw(entries(5), 'lose2', settingsFor('sambo'), seededRandom(1));
    expect(lose2.pgroups).toEqual({ A: [0, 2, 4], B: [1, 3] });
    expect(lose2.byes).toEqual([{ round: 1, id: lose2.slots[4], group: 'A' }]);
    expect(lose2.matches.map((m) => [m.group, m.a, m.b])).toEqual([
      ['A', { t: 'a', id: lose2.slots[0] }, { t: 'a', id: lose2.slots[2] }],
      ['B', { t: 'a', id: lose2.slots[1] }, { t: 'a', id: lose2.slots[3] }],
    ]);
    expect(buildDraw(entries(7), 'pen6', settingsFor('sambo'), seededRandom(1)).pgroups).toEqual({ A: [0, 1, 2, 3, 4, 5, 6] });
    expect(Object.keys(buildDraw(entries(8), 'pen6', settingsFor('sambo'), seededRandom(1)).pgroups!)).toEqual(['A', 'B']);
  });
});
