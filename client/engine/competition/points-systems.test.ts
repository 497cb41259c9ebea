import { describe, expect, it } from 'vitest';
import { categoryForSave } from './categories';
import { computePlaces } from './places';
import { lose2Next, lose2Pts, pen6Alive, pen6Next, pen6Pts, pen6Stat } from './points-systems';
import { resolver } from './resolver';
import { seededRandom } from './seeding';
import { drawn, randomPicker, result, runToEnd, settingsFor } from './test-helpers';
import type { BoutResult } from './external';
import type { Category } from './types';

const sambo = settingsFor('sambo');
const sc = (p4: number, p2: number, p1: number, w = 0, hold = 0) => ({ p4, p2, p1, w, hold, h2: 0, h4: 0 });
const res = (type: string, a: ReturnType<typeof sc> = sc(0, 0, 0), b: ReturnType<typeof sc> = sc(0, 0, 0), win: 'a' | 'b' = 'a'): BoutResult =>
  ({ aId: 'x', bId: 'y', win, type, a, b, sec: 0, gs: false, at: 0, tatami: 1 });

describe('points per bout', () => {
  it.each([
    ['clean win', res('chist'), [0, 4], [4, 0]],
    ['no-show', res('fusen'), [0, 4], [4, 0]],
    ['points by 4', res('points', sc(1, 0, 0), sc(0, 0, 0)), [1, 3], [3, 0]],
    ['points by 2', res('points', sc(0, 1, 1), sc(0, 0, 1)), [2, 3], [3, 1]],
    ['points by 4 for side b', res('points', sc(0, 0, 1), sc(1, 0, 1), 'b'), [1, 3], [3, 1]],
    ['warnings make the margin', res('points', sc(0, 1, 0), sc(0, 1, 0, 3)), [2, 3], [2, 0]],
    ['level points', res('points', sc(0, 1, 0), sc(0, 1, 0)), [2.5, 3], [2, 0]],
    ['activity', res('act', sc(0, 0, 0), sc(0, 0, 0)), [2.5, 3], [2, 0]],
    ['decision', res('hantei'), [2.5, 3], [2, 0]],
  ] as const)('%s: pen6 %j, lose2 %j', (_, r, pen, cls) => {
    expect(pen6Pts(r)).toEqual(pen);
    expect(lose2Pts(r)).toEqual(cls);
  });
});

/** Every ready bout fought by the rule given, saving after each result like the hall does. */
function fight(cat: Category, winner: (a: string, b: string) => string, type = 'chist'): Category {
  let c = categoryForSave(cat, sambo)!;
  for (let guard = 0; guard < 500; guard++) {
    const r = resolver(c, sambo);
    const b = r.bouts.find((x) => r.st[x.id]!.status === 'ready');
    if (!b) return c;
    const s = r.st[b.id]!;
    c = categoryForSave(result(c, b.id, { win: winner(s.a, s.b), type }, sambo), sambo)!;
  }
  throw new Error('no end');
}

describe('elimination after two defeats', () => {
  it('with 2 athletes generates the cross final at once', () => {
    const c = drawn('lose2', 2, 1, { settings: sambo });
    expect(c.matches).toEqual([]);
    expect(c.byes!.map((b) => b.group)).toEqual(['A', 'B']);
    const saved = categoryForSave(c, sambo)!;
    expect(saved.matches!.map((m) => [m.id, m.stage, m.label, m.placeW, m.placeL])).toEqual([['m1', 'final', 'Финал', 1, 2]]);
    const done = fight(saved, (a) => a);
    expect(computePlaces(done, sambo)).toMatchObject({ finished: true });
    expect(computePlaces(done, sambo).rows.map((r) => r.place)).toEqual([1, 2]);
  });

  it('with 3 athletes plays one bout in A, then A’s leader meets B’s only athlete in the final', () => {
    const c = drawn('lose2', 3, 1, { settings: sambo });
    const [p0, p1, p2] = c.slots as string[];
    expect(c.matches!.map((m) => [m.group, m.a, m.b])).toEqual([['A', { t: 'a', id: p0 }, { t: 'a', id: p2 }]]);
    const after = fight(c, (a) => a);
    const final = after.matches!.find((m) => m.stage === 'final')!;
    expect([final.a, final.b]).toEqual([{ t: 'a', id: p0 }, { t: 'a', id: p1 }]);
    expect(after.matches).toHaveLength(2);
    expect(computePlaces(after, sambo).rows.map((r) => [r.id, r.place])).toEqual([[p0, 1], [p1, 2], [p2, 3]]);
  });

  it('runs rounds while a subgroup has more than three in, then group finals, then cross finals', () => {
    const c = fight(drawn('lose2', 12, 3, { settings: sambo }), (a, b) => (a < b ? a : b));
    const stages = c.matches!.map((m) => m.stage);
    expect(stages).toContain('lose2g');
    expect(c.matches!.filter((m) => m.placeW).map((m) => m.label)).toEqual(['Финал', 'За 3-е место', 'За 5-е место']);
    expect(stages.lastIndexOf('lose2g')).toBeLessThan(stages.indexOf('final'));
    const p = computePlaces(c, sambo);
    expect(p.finished).toBe(true);
    expect(p.rows).toHaveLength(12);
    expect(lose2Next(c, sambo)).toBeNull();
  });
});

describe('elimination after six penalty points', () => {
  it('gives round 1 a free round to the last of an odd subgroup and pairs the rest', () => {
    const c = drawn('pen6', 5, 2, { settings: sambo });
    const s = c.slots as string[];
    expect(c.byes).toEqual([{ round: 1, id: s[4], group: 'A' }]);
    expect(c.matches!.map((m) => [m.label, m.round, m.a, m.b])).toEqual([
      ['1-й круг', 1, { t: 'a', id: s[0] }, { t: 'a', id: s[1] }],
      ['1-й круг', 1, { t: 'a', id: s[2] }, { t: 'a', id: s[3] }],
    ]);
    expect(pen6Next(c, sambo)).toBeNull();
  });

  it('eliminates a loser at 6 penalty points and gives the next free round to the one with fewest', () => {
    let c = drawn('pen6', 3, 1, { settings: sambo });
    const [x, y, z] = c.slots as string[];
    c = categoryForSave(result(c, 'm1', { win: x!, type: 'chist' }, sambo), sambo)!;
    // Round 2: x and y have no free round yet; the higher number (y) gets it; x meets z.
    expect(c.byes!.at(-1)).toEqual({ round: 2, id: y, group: 'A' });
    expect(c.matches!.at(-1)).toMatchObject({ label: '2-й круг', round: 2, a: { t: 'a', id: x }, b: { t: 'a', id: z } });
    c = categoryForSave(result(c, 'm2', { win: z!, type: 'sub' }, sambo), sambo)!;
    expect(c.byes!.at(-1)).toMatchObject({ round: 3, id: x });
    c = categoryForSave(result(c, 'm3', { win: z!, type: 'sub' }, sambo), sambo)!;
    const st = Object.fromEntries(pen6Stat(c, sambo).map((s) => [s.id, s]));
    expect(st[y!]).toMatchObject({ pen: 8, out: 3, loss: 2, bye: 1 });
    expect(pen6Alive(c).A!.map((s) => s.id)).toEqual([x, z]);
    // The last two met in round 2: no final; z beat x there.
    expect(c.matches!.some((m) => m.stage === 'final')).toBe(false);
    expect(computePlaces(c, sambo)).toEqual({ finished: true, rows: [{ id: z, place: 1 }, { id: x, place: 2 }, { id: y, place: 3 }] });
  });

  it('makes the bout of the last two a final only when they have not met', () => {
    let finals = 0;
    let without = 0;
    for (let seed = 1; seed <= 60; seed++) {
      const rnd = seededRandom(seed);
      const n = 2 + (seed % 6);
      const { cat } = runToEnd(drawn('pen6', n, seed, { settings: sambo }), sambo, randomPicker(rnd, 'sambo'));
      const final = cat.matches!.find((m) => m.stage === 'final');
      const r = resolver(cat, sambo);
      const pen6Met = (x: string, y: string) =>
        cat.matches!.some((m) => m.stage === 'pen6' && new Set([r.st[m.id]!.a, r.st[m.id]!.b]).has(x) && new Set([r.st[m.id]!.a, r.st[m.id]!.b]).has(y));
      if (final) {
        finals++;
        expect(pen6Met(r.st[final.id]!.a, r.st[final.id]!.b)).toBe(false);
      } else {
        without++;
        const live = pen6Alive(cat, pen6Stat(cat, sambo)).A!;
        expect(live.length <= 1 || pen6Met(live[0]!.id, live[1]!.id)).toBe(true);
      }
      expect(computePlaces(cat, sambo).finished).toBe(true);
    }
    expect(finals).toBeGreaterThan(0);
    expect(without).toBeGreaterThan(0);
  });

  // Bouts as the hall fights them, [winner, loser, win type] by draw position, and the places
  // by draw position. Without scores a win on points counts as one of margin 0.
  it.each([
    // Found by the random runs: the round that leaves the winner alone puts out three, two of them
    // equal in round, wins and penalty total, and they never met: the number decides the second place.
    ['4, the second place between two equal', 4, [[0, 1, 'hantei'], [2, 3, 'kiken'], [2, 0, 'hansoku'], [3, 1, 'hantei']], [2, 4, 1, 3]],
    ['4, the same with the lower number on the other side', 4, [[0, 1, 'kiken'], [2, 3, 'hantei'], [0, 2, 'hansoku'], [1, 3, 'hantei']], [1, 2, 3, 4]],
    ['5, a final and a fourth place shared', 5, [[1, 0, 'points'], [2, 3, 'act'], [0, 2, 'adv'], [4, 1, 'sub'], [4, 3, 'chist'], [4, 0, 'warn']], [2, 4, 4, 3, 1]],
  ] as const)('places with %s', (_, n, bouts, want) => {
    let c = drawn('pen6', n, 3, { settings: sambo });
    const s = c.slots as string[];
    for (const [w, l, type] of bouts) {
      const r = resolver(c, sambo);
      const bout = r.bouts.find((b) => r.st[b.id]!.status === 'ready' && new Set([r.st[b.id]!.a, r.st[b.id]!.b]).has(s[w]!) && new Set([r.st[b.id]!.a, r.st[b.id]!.b]).has(s[l]!));
      expect(bout, `bout ${w}–${l}`).toBeDefined();
      c = categoryForSave(result(c, bout!.id, { win: s[w]!, type }, sambo), sambo)!;
    }
    const p = computePlaces(c, sambo);
    expect(p.finished).toBe(true);
    expect(Object.fromEntries(p.rows.map((r) => [r.id, r.place]))).toEqual(Object.fromEntries(want.map((place, i) => [s[i], place])));
  });

  it('with two subgroups ends in cross semi-finals and a final', () => {
    const c = fight(drawn('pen6', 10, 4, { settings: sambo }), (a, b) => (a < b ? a : b));
    const tail = c.matches!.slice(-3);
    expect(tail.map((m) => [m.stage, m.label, m.placeW, m.placeL])).toEqual([
      ['semi', 'Полуфинал', undefined, 3], ['semi', 'Полуфинал', undefined, 3], ['final', 'Финал', 1, 2],
    ]);
    const p = computePlaces(c, sambo);
    expect(p.finished).toBe(true);
    expect(p.rows.map((r) => r.place).slice(0, 4)).toEqual([1, 2, 3, 3]);
    expect(p.rows).toHaveLength(10);
  });
});
