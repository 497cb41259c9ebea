import { describe, expect, it } from 'vitest';
import { addTieBreak, fixPlaces, manualResult, resetPlaces, setManualOrder } from './overrides';
import { computePlaces } from './places';
import { resolver } from './resolver';
import { drawn, placeList, placeMap, result, results, runToEnd, settingsFor, withSlots } from './test-helpers';
import type { Category } from './types';

const judo = settingsFor('judo');
const sideA = () => ({ win: 'a' });
const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);

describe('places of elimination brackets', () => {
  it.each([
    ['ko', 5, [1, 2, 3, 3, 5]],
    ['ko', 8, [1, 2, 3, 3, 5, 5, 5, 5]],
    ['ko', 2, [1, 2]],
    ['repf', 8, [1, 2, 3, 3, 5, 5, 7, 7]],
    ['repf', 16, [1, 2, 3, 3, 5, 5, 7, 7, 9, 9, 9, 9, 13, 13, 13, 13]],
    ['repf', 3, [1, 2, 3]],
    ['repfin', 8, [1, 2, 3, 3, 5, 5, 7, 7]],
    ['repfin', 3, [1, 2, 3]],
    ['repfin', 16, [1, 2, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 11, 11, 11, 11]],
  ] as const)('%s with %i athletes: %j', (system, n, want) => {
    for (let seed = 1; seed <= 5; seed++) {
      const { cat } = runToEnd(drawn(system, n, seed), judo, sideA);
      const p = computePlaces(cat, judo);
      expect(p.finished).toBe(true);
      expect(sorted(p.rows.map((r) => r.place))).toEqual(want);
    }
  });

  it('withholds the ranking of the rest until the bracket is finished', () => {
    let c = withSlots(drawn('ko', 4), ['p0', 'p1', 'p2', 'p3']);
    c = results(c, [['m1', 'p0'], ['m2', 'p2']]);
    expect(computePlaces(c, judo)).toEqual({ finished: false, rows: [{ id: 'p1', place: 3 }, { id: 'p3', place: 3 }] });
  });

  it('gives the beaten semi-finalist of a finalist with a first-round bye place 3 by bye (repfin 8)', () => {
    const c0 = withSlots(drawn('repfin', 7), ['p0', null, 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']);
    const c = results(c0, [['m2', 'p2'], ['m3', 'p4'], ['m4', 'p6'], ['m5', 'p0'], ['m6', 'p4'], ['m7', 'p0'], ['m9', 'p5']]);
    const p = computePlaces(c, judo);
    expect(p.finished).toBe(true);
    expect(placeMap(c, judo)).toEqual({ p0: 1, p4: 2, p2: 3, p5: 3, p6: 5, p3: 6, p7: 6 });
  });
});

/** A round robin of ids with the given results: [winner, loser, type, seconds]. */
function rr(ids: string[], games: [string, string, string, number?][], settings = judo): Category {
  let c: Category = { ...drawn('rr', ids.length, 1, { settings }), slots: ids };
  const r = resolver(c, settings);
  for (const [w, l, type, sec] of games) {
    const bout = r.bouts.find((b) => new Set([r.st[b.id]!.a, r.st[b.id]!.b]).has(w) && new Set([r.st[b.id]!.a, r.st[b.id]!.b]).has(l))!;
    c = result(c, bout.id, { win: w, type, sec: sec ?? 60 }, settings);
  }
  return c;
}

describe('round-robin groups', () => {
  it('leaves a three-way circle of equal wins unresolved until a place order is fixed', () => {
    const c = rr(['x', 'y', 'z'], [['x', 'y', 'ippon'], ['y', 'z', 'ippon'], ['z', 'x', 'ippon']]);
    const t = resolver(c, judo).group('all')!;
    expect(t).toMatchObject({ complete: true, unresolved: true, ties: [['x', 'y', 'z']] });
    expect(computePlaces(c, judo)).toEqual({ finished: false, rows: [] });
    expect(setManualOrder(c, 'all', ['z', 'z', 'x'])).toEqual({ error: 'Каждому месту нужен свой спортсмен' });
    const fixed = (setManualOrder(c, 'all', ['z', 'x', 'y']) as { doc: Category }).doc;
    expect(computePlaces(fixed, judo).finished).toBe(true);
    expect(placeMap(fixed, judo)).toEqual({ z: 1, x: 2, y: 3 });
  });

  it('ranks the circle by quality: waza-ari loses to ippon, then the two ippon winners by their bout', () => {
    const c = rr(['x', 'y', 'z'], [['x', 'y', 'waza'], ['y', 'z', 'ippon'], ['z', 'x', 'ippon']]);
    expect(resolver(c, judo).group('all')!.rows.map((r) => [r.id, r.wins, r.pts])).toEqual([['y', 1, 10], ['z', 1, 10], ['x', 1, 7]]);
    expect(placeMap(c, judo)).toEqual({ y: 1, z: 2, x: 3 });
  });

  it('breaks a circle by the shorter winning time when the win types are equal', () => {
    const c = rr(['x', 'y', 'z'], [['x', 'y', 'ippon', 30], ['y', 'z', 'ippon', 90], ['z', 'x', 'ippon', 60]]);
    expect(placeMap(c, judo)).toEqual({ x: 1, z: 2, y: 3 });
  });

  it('decides two level athletes by their bout, and by a later tie-break bout instead', () => {
    // w and x two wins each, w beat x; y and z one each, y beat z.
    const games: [string, string, string][] = [
      ['w', 'x', 'ippon'], ['w', 'y', 'ippon'], ['z', 'w', 'ippon'], ['x', 'y', 'ippon'], ['x', 'z', 'ippon'], ['y', 'z', 'ippon'],
    ];
    const base = rr(['w', 'x', 'y', 'z'], games);
    expect(resolver(base, judo).group('all')).toMatchObject({ unresolved: false, ties: [] });
    expect(placeMap(base, judo)).toEqual({ w: 1, x: 2, y: 3, z: 4 });
    let tb = addTieBreak(base, 'all', 'x', 'w');
    expect(tb.matches!.at(-1)).toMatchObject({ id: 'm7', stage: 'group', group: 'all', tb: true, label: 'Контрольная схватка' });
    expect(computePlaces(tb, judo).finished).toBe(false);
    tb = result(tb, 'm7', { win: 'x', type: 'yuko' });
    expect(placeMap(tb, judo)).toEqual({ x: 1, w: 2, y: 3, z: 4 });
    // The tie-break bout counts in neither wins nor points.
    expect(resolver(tb, judo).group('all')!.rows.find((r) => r.id === 'x')).toMatchObject({ wins: 2, pts: 20 });
  });

  it('counts sambo circle points for both sides and ranks by points first', () => {
    const sambo = settingsFor('sambo');
    const sc = (p4: number, p2: number, p1: number, w = 0) => ({ p4, p2, p1, w, hold: 0, h2: 0, h4: 0 });
    let c: Category = { ...drawn('rr', 3, 1, { settings: sambo }), slots: ['x', 'y', 'z'] };
    // m1 x-y: x wins 3:2 on points; m2 x-z: z wins by activity; m3 z-y: z wins 3:0 on points.
    c = result(c, 'm1', { win: 'x', type: 'points', a: sc(0, 1, 1), b: sc(0, 1, 0) }, sambo);
    c = result(c, 'm2', { win: 'z', type: 'act', a: sc(0, 0, 0), b: sc(0, 0, 0) }, sambo);
    c = result(c, 'm3', { win: 'z', type: 'points', a: sc(0, 1, 1), b: sc(0, 0, 0) }, sambo);
    const rows = resolver(c, sambo).group('all')!.rows.map((r) => [r.id, r.pts]);
    expect(rows).toEqual([['z', 5], ['x', 3], ['y', 1]]);
    // A win on points entered by hand carries no scores and counts as an ordinary win on points.
    const two: Category = { ...drawn('rr', 2, 1, { settings: sambo }), slots: ['x', 'y'] };
    const manual = manualResult(two, 'm1', 'b', 'points', sambo, 5)!;
    expect(manual.matches![0]!.res).toMatchObject({ aId: 'x', bId: 'y', win: 'b', manual: true, sec: 0, a: sc(0, 0, 0), b: sc(0, 0, 0) });
    expect(resolver(manual, sambo).group('all')!.rows.map((r) => [r.id, r.pts])).toEqual([['y', 3], ['x', 1]]);
    // A submission scores 4 : 0.
    const sub = result({ ...drawn('rr', 2, 1, { settings: sambo }), slots: ['x', 'y'] }, 'm1', { win: 'y', type: 'sub' }, sambo);
    expect(resolver(sub, sambo).group('all')!.rows.map((r) => [r.id, r.pts])).toEqual([['y', 4], ['x', 0]]);
  });

  it('gives games groups of four or more a shared third place', () => {
    const games = settingsFor('games');
    const ids = ['g1', 'g2', 'g3', 'g4', 'g5'];
    const all: [string, string, string][] = [];
    for (let i = 0; i < 5; i++) for (let j = i + 1; j < 5; j++) all.push([ids[i]!, ids[j]!, 'early']);
    const c = rr(ids, all, games);
    expect(computePlaces(c, games).rows).toEqual([
      { id: 'g1', place: 1 }, { id: 'g2', place: 2 }, { id: 'g3', place: 3, sub: 1 }, { id: 'g4', place: 3, sub: 2 }, { id: 'g5', place: 3, sub: 3 },
    ]);
  });
});

describe('places of the group systems', () => {
  it('ranks groups of 7: 1, 2, 3, 3, 5, 5, 7', () => {
    for (let seed = 1; seed <= 5; seed++) {
      const { cat } = runToEnd(drawn('groups', 7, seed), judo, sideA);
      expect(computePlaces(cat, judo).finished).toBe(true);
      expect(sorted(placeList(cat, judo))).toEqual([1, 2, 3, 3, 5, 5, 7]);
    }
  });

  it('places each group of four on its own', () => {
    const { cat } = runToEnd(drawn('fours', 13), judo, sideA);
    const p = computePlaces(cat, judo);
    expect(p.finished).toBe(true);
    expect(p.rows.map((r) => `${r.group}${r.place}`)).toEqual(['A1', 'A2', 'A3', 'A4', 'B1', 'B2', 'B3', 'C1', 'C2', 'C3', 'D1', 'D2', 'D3']);
  });

  it('reads an older best of three: two wins of one athlete void the third bout', () => {
    const c: Category = {
      ...drawn('ko', 2),
      system: 'bo3',
      slots: ['x', 'y'],
      matches: [
        { id: 'm1', stage: 'bo3', label: 'Схватка 1', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res: null },
        { id: 'm2', stage: 'bo3', label: 'Схватка 2', a: { t: 's', i: 1 }, b: { t: 's', i: 0 }, res: null },
        { id: 'm3', stage: 'bo3', label: 'Схватка 3', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, cond: 'bo3', dep: ['m1', 'm2'], res: null },
      ],
    };
    expect(resolver(c).st.m3!.status).toBe('pending');
    const two = results(c, [['m1', 'y'], ['m2', 'y']]);
    expect(resolver(two).st.m3!.status).toBe('void');
    expect(computePlaces(two, judo)).toEqual({ finished: true, rows: [{ id: 'y', place: 1 }, { id: 'x', place: 2 }] });
    const three = results(c, [['m1', 'y'], ['m2', 'x'], ['m3', 'x']]);
    expect(placeMap(three, judo)).toEqual({ x: 1, y: 2 });
  });
});

describe('corrected places', () => {
  it('keeps a correction while the athlete has a place and drops it on reset', () => {
    let c = withSlots(drawn('ko', 4), ['p0', 'p1', 'p2', 'p3']);
    c = results(c, [['m1', 'p0'], ['m2', 'p2'], ['m3', 'p0']]);
    const { doc, count } = fixPlaces(c, judo, { p1: 4, p3: 3, p0: 0, ghost: 2 });
    expect(count).toBe(1);
    expect(doc.placeFix).toEqual({ p1: 4 });
    expect(placeMap(doc, judo)).toEqual({ p0: 1, p2: 2, p3: 3, p1: 4 });
    expect(computePlaces(doc, judo, { raw: true }).rows.find((r) => r.id === 'p1')!.place).toBe(3);
    // Cancelling the final takes places 1 and 2 away; the correction of p1 stays in force.
    const cancelled = { ...doc, matches: doc.matches!.map((m) => (m.id === 'm3' ? { ...m, res: null } : m)) };
    expect(placeMap(cancelled, judo)).toEqual({ p3: 3, p1: 4 });
    expect(placeMap(resetPlaces(doc), judo)).toEqual({ p0: 1, p2: 2, p1: 3, p3: 3 });
  });
});
