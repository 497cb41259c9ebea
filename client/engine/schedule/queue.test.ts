import { describe, expect, it } from 'vitest';
import { cat, fightUntil, fought, ids, judo, live, MIN, T0 } from './fixtures';
import { finalBlock, finalsCard, finalsHold, finalsOpenNow } from './finals';
import { schedule } from './queue';
import { restKey } from './rest';
import { setCategoryMat } from './spread';
import { categoryBouts } from './category-bouts';
import { settingsFor } from '../competition/test-helpers';
import type { ScheduleCategory } from './estimate';

// rr of 4 in slot order: m1 1-2, m2 4-3 (round 0), m3 1-3, m4 2-4 (round 1), m5 1-4, m6 3-2 (round 2).
const rr4 = (id: string, p: string, o = {}) => cat(id, 'rr', [`${p}1`, `${p}2`, `${p}3`, `${p}4`], o);
// ko of 8, full: m1..m4 round 0, m5 m6 semi-finals, m7 final.
const ko8 = (id: string, p: string, o = {}) => cat(id, 'ko', Array.from({ length: 8 }, (_, i) => `${p}${i + 1}`), { slots: Array.from({ length: 8 }, (_, i) => `${p}${i + 1}`), ...o });

describe('running order of a mat', () => {
  it('fights round after round over all categories, bigger categories first within a round', () => {
    const S = judo();
    const list = [rr4('A', 'a', { order: 0 }), ko8('B', 'b', { order: 1 })];
    expect(ids(schedule(list, S).queue(1, T0))).toEqual(['B:m1', 'B:m2', 'B:m3', 'B:m4', 'A:m1', 'A:m2', 'A:m3', 'A:m4', 'A:m5', 'A:m6']);
    // Category after category: running order, then list order, no other rule.
    const byCats = judo({ matOrder: 'cats' });
    expect(ids(schedule(list, byCats).queue(1, T0))).toEqual(['A:m1', 'A:m2', 'A:m3', 'A:m4', 'A:m5', 'A:m6', 'B:m1', 'B:m2', 'B:m3', 'B:m4']);
    // The games offer no such choice.
    const games = settingsFor('games', { matOrder: 'cats', minRest: 0 });
    expect(ids(schedule(list, games).queue(1, T0)).slice(0, 4)).toEqual(['B:m1', 'B:m2', 'B:m3', 'B:m4']);
  });

  it('puts repechage between the main rounds it falls between', () => {
    const S = judo({ minRest: 0 });
    const c = cat('R', 'repf', Array.from({ length: 8 }, (_, i) => `r${i + 1}`), { slots: Array.from({ length: 8 }, (_, i) => `r${i + 1}`) });
    const b = categoryBouts(c, S);
    const rounds = Object.fromEntries([...b.ready, ...b.pending].map((x) => [`${x.bout.stage}:${x.bout.label}`, x.round]));
    expect(rounds).toMatchObject({ 'main:1/4 финала': 0, 'rep:Утешительная': 0.5, 'semi:Полуфинал': 1, 'bronze:За 3-е место': 1.5, 'final:Финал': 2 });
  });

  it('never divides by zero: empty and one-athlete groups, bouts without a round', () => {
    const S = judo();
    const lone: ScheduleCategory = {
      id: 'L', drawnAt: 1, system: 'fours', tatami: 1, order: 0, roster: ['x1'], slots: ['x1', null], groups: { A: [0, 1], B: [] },
      matches: [
        { id: 'm1', stage: 'group', label: 'Группа A', group: 'A', a: { t: 'a', id: 'x1' }, b: { t: 'a', id: 'x2' }, res: null },
        { id: 'm2', stage: 'bo3', label: 'Схватка', a: { t: 'a', id: 'x1' }, b: { t: 'a', id: 'x3' }, res: null },
      ],
    };
    const rounds = categoryBouts(lone, S).ready.map((x) => x.round);
    expect(rounds).toEqual([0, 99]);
    expect(schedule([lone, cat('E', 'auto', [])], S).queue(1, T0)).toHaveLength(2);
  });
});

describe('rest between bouts', () => {
  it('moves a rested athlete behind every bout without rest, even of a later round, until his rest is over', () => {
    const S = judo();
    // a1's last result: 4 minutes ago, in another category on another mat.
    const other = fought(cat('X', 'rr', ['a1', 'z9'], { tatami: 2 }), [['m1', 'a']], T0 - 4 * MIN);
    const list = [rr4('A', 'a'), other];
    const s = schedule(list, S);
    expect(restKey(T0 - 4 * MIN, 10 * MIN, T0).key).toBe(12);
    expect(s.restMinutes('a1', T0)).toBe(6);
    expect(ids(s.queue(1, T0))).toEqual(['A:m2', 'A:m4', 'A:m6', 'A:m1', 'A:m3', 'A:m5']);
    expect(ids(s.queue(1, T0 + 5.9 * MIN))).toEqual(['A:m2', 'A:m4', 'A:m6', 'A:m1', 'A:m3', 'A:m5']);
    expect(ids(s.queue(1, T0 + 6 * MIN))).toEqual(['A:m1', 'A:m2', 'A:m3', 'A:m4', 'A:m5', 'A:m6']);
    expect(s.restMinutes('a1', T0 + 6 * MIN)).toBe(0);
    // No rule with minRest 0.
    expect(ids(schedule(list, judo({ minRest: 0 })).queue(1, T0))[0]).toBe('A:m1');
  });

  it('keeps one answer while no rest key changes, and gives the cold answer at every clock reading', () => {
    const S = judo();
    const other = fought(cat('X', 'rr', ['a1', 'z9'], { tatami: 2 }), [['m1', 'a']], T0 - 4 * MIN);
    const list = [rr4('A', 'a'), other];
    const s = schedule(list, S);
    const first = s.queue(1, T0);
    expect(s.queue(1, T0 + 20_000)).toBe(first);
    expect(schedule(list, S)).toBe(s);
    for (let t = T0 - MIN; t < T0 + 8 * MIN; t += 7_000) {
      const cold = schedule([rr4('A', 'a'), { ...other }], { ...S });
      expect(ids(s.queue(1, t))).toEqual(ids(cold.queue(1, t)));
    }
  });

  it('an athlete in two categories: a result in one delays him in the other, and while he is on another mat he is called last', () => {
    const S = judo();
    const A = rr4('A', 'a');
    const D = cat('D', 'rr', ['a1', 'd2', 'd3'], { tatami: 2 });
    const onMat2 = live(2, D, 'm1');
    const s = schedule([A, D], S, onMat2);
    const q = s.queue(1, T0);
    expect(ids(q)).toEqual(['A:m2', 'A:m4', 'A:m6', 'A:m1', 'A:m3', 'A:m5']);
    expect(q[3]).toMatchObject({ busyA: 2, busyB: 0 });
    // His bout in D is done 2 minutes ago: he rests 8 more minutes.
    const D2 = fought(D, [['m1', 'a']], T0 - 2 * MIN);
    const after = schedule([A, D2], S, {});
    expect(after.restMinutes('a1', T0)).toBe(8);
    expect(ids(after.queue(1, T0)).slice(-3)).toEqual(['A:m1', 'A:m3', 'A:m5']);
  });
});

describe('bouts on a mat now', () => {
  it('leaves the queue of its mat and of every other mat, and comes back when taken off', () => {
    const S = judo();
    const A = rr4('A', 'a');
    const onMat1 = live(1, A, 'm1');
    // Moved by hand to mat 2 while its first bout is on mat 1.
    const moved = { ...setCategoryMat(A, 2, S)!, roster: A.roster };
    const list = [moved];
    const s = schedule(list, S, onMat1);
    expect(ids(s.queue(1, T0))).toEqual([]);
    expect(ids(s.queue(2, T0))).not.toContain('A:m1');
    expect(ids(s.upcoming(2, 99, T0))).not.toContain('A:m1');
    expect(s.liveMat('A', 'm1')).toBe(1);
    expect(ids(schedule(list, S, {}).queue(2, T0))).toContain('A:m1');
    // The queue after a score press on the mat: the same live bouts, the same arrays.
    const pressed = { t1: { ...onMat1.t1, seq: 2 } };
    expect(schedule(list, S, pressed).queue(2, T0)).toBe(s.queue(2, T0));
  });

  it('a category moved by hand goes to the queue of its new mat', () => {
    const S = judo();
    const A = rr4('A', 'a');
    const B = rr4('B', 'b', { tatami: 2 });
    const moved = { ...setCategoryMat(A, 2, S)!, roster: A.roster };
    const before = schedule([A, B], S);
    const after = schedule([moved, B], S);
    expect(before.queue(1, T0)).toHaveLength(6);
    expect(after.queue(1, T0)).toHaveLength(0);
    expect(after.queue(2, T0)).toHaveLength(12);
  });

  it('a mat with nothing left: empty queue and upcoming list, no expected times to show', () => {
    const S = judo({ ages: judo().ages!.map((g) => ({ ...g, start: '09:00' })) });
    const done = fightUntil(cat('F', 'rr', ['f1', 'f2', 'f3'], { tatami: 2 }), () => false);
    const s = schedule([done, rr4('A', 'a')], S);
    expect(categoryBouts(done, S).finished).toBe(true);
    for (const mat of [2, 3]) {
      expect(s.queue(mat, T0)).toEqual([]);
      expect(s.upcoming(mat, 8, T0)).toEqual([]);
      expect(s.expectedStarts(mat, s.upcoming(mat, 8, T0), T0)).toEqual([]);
      expect(s.categoryStarts(mat, T0)!.size).toBe(0);
    }
  });
});

describe('the final block', () => {
  // repf of 8 fought up to its bronze bouts and final; another category with bouts left.
  const S0 = judo({ minRest: 0 });
  const R = fightUntil(
    cat('R', 'repf', Array.from({ length: 8 }, (_, i) => `r${i + 1}`), { slots: Array.from({ length: 8 }, (_, i) => `r${i + 1}`) }),
    (stage) => stage === 'bronze' || stage === 'final',
    S0,
  );
  const other = cat('O', 'rr', ['o1', 'o2', 'o3'], { tatami: 2 });
  const otherDone = fightUntil(other, () => false, S0);
  const stages = (items: readonly { bout: { stage: string }; wait: unknown }[]) => items.map((i) => `${i.bout.stage}${i.wait ? `:${i.wait}` : ''}`);

  it.each([
    ['during', false, [other], ['bronze', 'bronze', 'final'], []],
    ['bronze_during', false, [other], ['bronze', 'bronze'], ['final:finals']],
    ['end_both', false, [other], [], ['bronze:finals', 'bronze:finals', 'final:finals']],
    ['end_both', true, [other], ['bronze', 'bronze', 'final'], []],
    ['end_both', false, [otherDone], ['bronze', 'bronze', 'final'], []],
  ] as const)('%s, opened by hand %s: queue and held bouts', (reglament, open, rest, queue, held) => {
    const S = { ...S0, reglament, ...(open ? { finalsOpen: true } : {}) };
    const s = schedule([R, ...rest], S);
    expect(stages(s.queue(1, T0))).toEqual(queue);
    expect(stages(s.upcoming(1, 99, T0)).slice(queue.length)).toEqual(held);
  });

  it('the card says what waits and offers the button; opening and holding again write finalsOpen', () => {
    const closed = { ...S0, reglament: 'bronze_during' as const };
    // The bronze bouts are fought during the tournament: they count as bouts left before the block.
    expect(finalBlock([R, other], closed)).toMatchObject({ left: 5, open: false, manual: false });
    expect(finalsCard([R, other], closed)).toEqual({
      show: true,
      title: 'Финальный блок',
      rule: 'Схватки за 3-е место — по ходу соревнования, за 1-е место — отдельно в конце соревнований.',
      text: 'Финалы отложены до конца соревнований. До финального блока осталось схваток: 5',
      button: {
        act: 'finalsOpenNow',
        label: 'Начать финальный блок сейчас',
        confirm: { text: 'Начать финальный блок сейчас? Схватки за 1-е место появятся в очереди татами, даже если остались другие схватки.', yes: 'Начать' },
      },
    });
    const opened = finalsOpenNow(closed);
    expect(opened).toEqual({ doc: { ...closed, finalsOpen: true }, message: 'Финальный блок начат' });
    const card = finalsCard([R, other], { ...opened.doc, reglament: 'end_both', sport: 'sambo' });
    expect(card.text).toBe('Схватки за 3-е место и финалы идут (финальный блок открыт вручную).');
    expect(card.button).toEqual({ act: 'finalsHold', label: 'Снова отложить до конца соревнований' });
    expect(finalsCard([R, otherDone], { ...closed, reglament: 'end_both' })).toMatchObject({ text: 'Схватки за 3-е место и финалы идут.', button: null });
    expect(finalsCard([R, other], { ...closed, reglament: 'end_both', sport: 'sambo' }).button!.confirm!.text).toBe(
      'Начать финальный блок сейчас? Схватки за 1-е и 3-е место появятся в очереди ковров, даже если остались другие схватки.',
    );
    expect(finalsHold(opened.doc)).toEqual({ doc: closed, message: 'Финалы снова отложены до конца соревнований' });
    expect(finalsCard([R], S0).show).toBe(false);
  });
});

describe('games stages', () => {
  it('a second-stage category waits for the first stage of its weight and then follows the first stages', () => {
    const G = settingsFor('games', { minRest: 0 });
    const kids = ['k1', 'k2', 'k3'];
    const s1 = cat('u7_x_20-s1', 'rr', kids, { stage: 's1', g: 'x', order: 5 }, G);
    const s2 = cat('u7_x_20-s2', 'rr', kids, { stage: 's2', g: 'x', order: 0 }, G);
    const w2 = cat('u7_x_22-s1', 'rr', ['j1', 'j2', 'j3'], { stage: 's1', g: 'x', order: 6 }, G);
    const waiting = schedule([s1, s2, w2], G);
    expect(waiting.queue(1, T0).every((i) => i.cat.stage === 's1')).toBe(true);
    expect(waiting.upcoming(1, 99, T0).filter((i) => i.wait === 'stage').map((i) => i.cat.id)).toEqual(['u7_x_20-s2', 'u7_x_20-s2', 'u7_x_20-s2']);
    const s1done = fightUntil(s1, () => false, G);
    const ready = schedule([s1done, s2, w2], G);
    expect(ready.queue(1, T0).map((i) => i.cat.id)).toEqual(['u7_x_22-s1', 'u7_x_22-s1', 'u7_x_22-s1', 'u7_x_20-s2', 'u7_x_20-s2', 'u7_x_20-s2']);
  });
});

describe('expected start times', () => {
  const withStart = (start: string) => judo({ minRest: 0, gap: 0.5, ages: judo().ages!.map((g) => ({ ...g, time: 120, start: g.id === 'u13' ? start : '' })) });
  const at = (hh: number, mm: number, ss = 0) => new Date(2026, 4, 16, hh, mm, ss).getTime();

  it('start at the group start or now, then bout time plus gap per bout', () => {
    const S = withStart('10:00');
    const s = schedule([rr4('A', 'a')], S);
    const items = s.upcoming(1, 3, at(9, 30));
    expect(s.expectedStarts(1, items, at(9, 30))).toEqual([at(10, 0), at(10, 2, 30), at(10, 5)]);
    expect(s.expectedStarts(1, items, at(10, 10))).toEqual([at(10, 10), at(10, 12, 30), at(10, 15)]);
    expect(s.categoryStarts(1, at(9, 30))!.get('A')).toEqual({ start: at(10, 0), end: at(10, 12, 30) + 120_000 });
    expect(schedule([rr4('A', 'a')], judo()).expectedStarts(1, items, at(9, 30))).toBeNull();
  });

  it('a loaded bout adds its remaining regular time and the gap; none in golden score or once ended', () => {
    const S = withStart('08:00');
    const A = rr4('A', 'a');
    const now = at(10, 0);
    const doc = live(1, A, 'm1');
    const board = doc.t1 as unknown as { time: { limit: number; remain: number; running: boolean; since: number }; gs: boolean; phase: string; off?: number };
    const states: [string, object, number][] = [
      ['ready', {}, now + 240_000 + 30_000],
      ['running, 100 s left, writer 5 s ahead', { phase: 'live', off: 5000, time: { ...board.time, remain: 130_000, running: true, since: now + 5000 - 30_000 } }, now + 100_000 + 30_000],
      ['golden score', { phase: 'live', gs: true, time: { ...board.time, remain: 0, running: true, since: now - 10_000 } }, now + 30_000],
      ['ended', { phase: 'end' }, now],
      ['decision', { phase: 'decision' }, now],
    ];
    for (const [, patch, first] of states) {
      const s = schedule([A], S, { t1: { ...doc.t1, ...patch } });
      expect(s.expectedStarts(1, s.upcoming(1, 2, now), now)).toEqual([first, first + 150_000]);
    }
  });
});
