import { describe, expect, it } from 'vitest';
import { settingsFor } from '../competition/test-helpers';
import type { ScheduleCategory } from './estimate';
import { cat, judo } from './fixtures';
import { matPlan } from './plan';
import { fmtDuration } from './rules';
import { isMatByHand, matReserveOptions, setCategoryMat, setMatReserve, spread } from './spread';
import { timeEstimate } from './time-estimate';

const people = (p: string, n: number) => Array.from({ length: n }, (_, i) => `${p}${i + 1}`);
/** Undrawn list entries: a roster, no mat yet. */
const entry = (id: string, g: 'm' | 'f' | 'x', n: number, extra: Partial<ScheduleCategory> = {}): ScheduleCategory => ({
  id, age: 'u13', g, w: '50', system: 'auto', sysChoice: 'auto', tatami: 0, order: 999, matches: [], slots: [], roster: people(id, n), stale: false, ...extra,
});
const mats = (docs: { id: string; tatami?: number }[]) => Object.fromEntries(docs.map((d) => [d.id, d.tatami]));

describe('distribution over mats', () => {
  // Bouts by the trial draw: rr 4 → 6, rr 5 → 10, repf 8 → 11, rr 3 → 3.
  const list = [entry('b1', 'm', 8), entry('b2', 'm', 5), entry('g1', 'f', 4), entry('g2', 'f', 3), entry('b3', 'm', 4)];

  it.each([
    ['nothing reserved: by load', {}, { b1: 1, b2: 2, g1: 3, b3: 3, g2: 2 }, 'Татами: схваток 11 / 13 / 12'],
    ['boys on 1 and 2, «любые» left for the girls', { 1: 'm', 2: 'm' }, { b1: 1, b2: 2, g1: 3, b3: 2, g2: 3 }, 'Татами: схваток 11 / 16 / 9'],
    ['every mat for boys: the girls go anywhere', { 1: 'm', 2: 'm', 3: 'm' }, { b1: 1, b2: 2, g1: 3, b3: 3, g2: 2 }, 'Татами: схваток 11 / 13 / 12'],
    ['mat 3 for girls only', { 3: 'f' }, { b1: 1, b2: 2, g1: 3, b3: 2, g2: 3 }, 'Татами: схваток 11 / 16 / 9'],
  ] as const)('%s', (_name, matG, expected, message) => {
    const plan = spread(list, judo({ matG: matG as never }));
    expect(mats(plan.docs)).toEqual(expected);
    expect(plan.message).toBe(message);
    expect(plan.docs.every((d) => !('roster' in d) && !('stale' in d))).toBe(true);
    expect(plan.docs.map((d) => [d.id, d.order])).toEqual(expect.arrayContaining([['b1', 0], ['g2', 3]]));
  });

  it('keeps a mat set by hand and loads it; "—" gives the category back to the distribution', () => {
    const S = judo();
    const byHand = { ...setCategoryMat(list[0]!, 3, S)!, roster: list[0]!.roster };
    expect(byHand).toMatchObject({ tatami: 3, matHand: true });
    expect(isMatByHand(byHand, S)).toBe(true);
    expect(isMatByHand(byHand, judo({ tatami: 2 }))).toBe(false);
    const plan = spread([byHand, ...list.slice(1)], S);
    expect(mats(plan.docs)).toEqual({ b2: 1, g1: 2, b3: 2, g2: 1 });
    expect(plan.totals).toEqual([13, 12, 11]);
    // Mats cut to 2: the hand mark on mat 3 no longer holds.
    const cut = spread([byHand, ...list.slice(1)], judo({ tatami: 2 }));
    expect(cut.docs.find((d) => d.id === 'b1')).toMatchObject({ tatami: 1 });
    expect('matHand' in cut.docs.find((d) => d.id === 'b1')!).toBe(false);
    const back = setCategoryMat(byHand, 0, S)!;
    expect(back.tatami).toBe(0);
    expect('matHand' in back).toBe(false);
  });

  it('takes the mat from categories without bouts and leaves team bouts alone', () => {
    const S = judo();
    const lone = entry('s1', 'm', 1, { tatami: 2, order: 4 });
    const none = entry('s0', 'm', 0, { tatami: 0 });
    const team = { ...cat('kom-m1', 'rr', ['t1', 't2']), kom: 'm1', tatami: 3, roster: [] };
    const plan = spread([lone, none, team, entry('b2', 'm', 2)], S);
    expect(mats(plan.docs)).toEqual({ s1: 0, b2: 1 });
    expect(setCategoryMat(team, 1, S)).toBeNull();
  });

  it('keeps the stages of a games weight together, the later stage after every first stage', () => {
    const G = settingsFor('games', { tatami: 2 });
    const games = [
      entry('u7_x_20-s1', 'x', 4, { base: 'u7_x_20', stage: 's1' }),
      entry('u7_x_22-s1', 'x', 5, { base: 'u7_x_22', stage: 's1' }),
      entry('u7_x_20-s2', 'x', 4, { base: 'u7_x_20', stage: 's2' }),
      entry('u7_x_22-s2', 'x', 5, { base: 'u7_x_22', stage: 's2' }),
    ];
    const plan = spread(games, G);
    expect(plan.docs.map((d) => [d.id, d.tatami, d.order])).toEqual([
      ['u7_x_22-s1', 1, 1], ['u7_x_22-s2', 1, 1003], ['u7_x_20-s1', 2, 0], ['u7_x_20-s2', 2, 1002],
    ]);
    expect(plan.message).toBe('Ковров: схваток 20 / 12');
  });

  it('reserves a mat for a gender, «любые» removes the entry', () => {
    const S = judo({ matG: { 2: 'f' } });
    expect(setMatReserve(S, 1, 'm').matG).toEqual({ 1: 'm', 2: 'f' });
    expect('matG' in setMatReserve(S, 2, '')).toBe(false);
    expect(matReserveOptions('judo').map((o) => o.label)).toEqual(['любые', 'М', 'Ж', 'Mix']);
    expect(matReserveOptions('sambo').map((o) => o.value)).toEqual(['', 'm', 'f', 'x', 'b']);
  });
});

describe('the plan of the mats', () => {
  it('lists each mat in running order, the categories on no mat last, with counts', () => {
    const S = judo({ matG: { 1: 'f' } });
    const list = [
      { ...cat('u13_m_50', 'rr', people('a', 4), { tatami: 1, order: 2, w: '50' }) },
      { ...cat('u13_m_46', 'rr', people('b', 3), { tatami: 1, order: 2, w: '46' }) },
      entry('u13_f_40', 'f', 5, { w: '40', tatami: 7 }),
      entry('u13_f_44', 'f', 0, { w: '44' }),
    ];
    const plan = matPlan(list, S);
    expect(plan.title).toBe('Кто на каких татами борется');
    expect(plan.boxes.map((b) => [b.title, b.reserveLabel, b.categories.map((c) => `${c.n}. ${c.weight}`), b.summary])).toEqual([
      ['Татами 1', 'Ж', ['1. до 46 кг', '2. до 50 кг'], 'По порядку проведения. Категорий: 2 · участников: 7 · схваток: 9'],
      ['Татами 2', '', [], 'Пока пусто'],
      ['Татами 3', '', [], 'Пока пусто'],
      ['Без татами', '', ['1. до 40 кг'], 'По порядку проведения. Категорий: 1 · участников: 5 · схваток: 10'],
    ]);
    expect(plan.boxes[0]!.categories[0]).toMatchObject({ title: `${S.ages!.find((g) => g.id === 'u13')!.name}, М`, athletes: 3, finished: false, system: 'Круговая (2–6 участников)' });
    expect(plan.boxes[3]!.categories[0]!.system).toBe('по числу участников');
    expect(plan.note).toBe(
      'Назначьте татами разряд — М, Ж, Mix — и нажмите «Распределить по татами»: категории этого разряда пойдут только на такие татами. ' +
        'Если разряду ничего не назначено, категории идут на татами с пометкой «любые». Отдельную категорию можно перенести вручную в таблице ниже, в столбце «Татами».',
    );
    expect(matPlan(list, S)).toBe(plan);
    const sambo = matPlan(list, settingsFor('sambo', { tatami: 1 }));
    expect(sambo.title).toBe('Кто на каких коврах борется');
    expect(sambo.boxes.map((b) => b.title)).toEqual(['Ковёр 1', 'Без ковра']);
    expect(sambo.note).toContain('Назначьте ковру разряд — М, Ж, Mix или БС — и нажмите «Распределить по коврам»: категории этого разряда пойдут только на такие ковры.');
  });
});

describe('the time estimate', () => {
  it('adds each category to its mat, deals out those without one, and explains itself', () => {
    // Bout time 120 s plus a gap of 0.5 min: 2.5 min a bout.
    const S = judo({ tatami: 2, gap: 0.5, ages: judo().ages!.map((g) => ({ ...g, time: 120 })) });
    const list = [entry('a', 'm', 8, { tatami: 1 }), entry('b', 'm', 5), entry('c', 'm', 4), entry('d', 'm', 1, { tatami: 2 })];
    const t = timeEstimate(list, S);
    expect(t.rows.map((r) => [r.label, r.bouts, r.left, r.minutes, r.leftMinutes])).toEqual([
      ['Татами 1', 11, 11, 27.5, 27.5],
      ['Татами 2', 16, 16, 40, 40],
    ]);
    expect(t.tiles).toEqual([
      { value: '≈ 40 мин', caption: 'всего, 27 схваток на 2 татами' },
      { value: '≈ 40 мин', caption: 'осталось' },
    ]);
    expect(t.columns).toEqual(['Татами', 'Схваток', 'Осталось', 'Время', 'Осталось времени']);
    expect(t.note).toBe(
      'Считается как время схватки по возрастной группе плюс 0,5 мин на вызов, остановки и смену пар. Категории без татами распределены поровну. ' +
        'Схватки на разных татами идут одновременно, поэтому общее время — по самому загруженному. Без учёта перерывов и награждения.',
    );
    const one = timeEstimate([list[0]!], settingsFor('sambo', { tatami: 1 }));
    expect(one.tiles[0]!.caption).toBe('всего, 11 схваток на 1 ковре');
    expect(one.note).not.toContain('распределены поровну');
    expect(one.note).toContain('Схватки на разных коврах идут одновременно');
    expect(timeEstimate([list[3]!], S).show).toBe(false);
  });

  it.each([
    [0, '0 мин'], [12.4, '12 мин'], [59.6, '1 ч 00 мин'], [65, '1 ч 05 мин'], [600, '10 ч 00 мин'], [NaN, '0 мин'],
  ])('%s minutes read "%s"', (min, text) => {
    expect(fmtDuration(min)).toBe(text);
  });

  it('a zero or missing bout time counts as the default, never as an empty estimate', () => {
    const S = judo({ tatami: 1, gap: 0, ages: judo().ages!.map((g) => ({ ...g, time: 0 })) });
    expect(timeEstimate([entry('a', 'm', 4, { tatami: 1 })], S).rows[0]!.minutes).toBe(6 * 4);
    expect(timeEstimate([entry('a', 'm', 4, { tatami: 1, age: 'none' })], S).rows[0]!.minutes).toBe(6 * 4);
  });
});
