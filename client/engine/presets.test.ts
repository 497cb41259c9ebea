import { describe, expect, it } from 'vitest';
import {
  DEFAULT_SETTINGS,
  GAMES_EXTRA,
  SAMBO_CIRCLE,
  addablePresets,
  circlePoints,
  groupName,
  presetAges,
  startingAges,
} from './presets';
import { sportWords } from './sports';

const ids = (l: { id: string }[]): string[] => l.map((g) => g.id);

describe('sport presets', () => {
  it('every group of every preset: birth years from the ages, open top weight, no golden-score limit', () => {
    const lists = [
      presetAges('judo', 2026),
      ...(['sport', 'combat', 'both', 'beach'] as const).map((d) => presetAges('sambo', 2026, d)),
      presetAges('games', 2026),
    ];
    for (const g of lists.flat()) {
      expect(g.y1).toBe(2026 - g.max!);
      expect(g.y2).toBe(2026 - g.min!);
      expect(g.gs).toBe(0);
      for (const l of [g.m, g.f, g.x, g.b].filter(Boolean) as string[][]) {
        expect(l.at(-1)).toMatch(/^\d+\+$/);
        const closed = l.slice(0, -1).map(Number);
        expect(closed).toEqual([...closed].sort((a, b) => a - b));
      }
    }
  });

  it.each([
    ['judo', undefined, ['u7', 'u9', 'u11', 'u13', 'u15', 'u18', 'u21', 'u23', 'sen']],
    ['sambo', 'sport', ['s5', 's7', 's10', 's11', 's12', 's14', 's16', 's18', 's24', 'sen']],
    ['sambo', 'both', ['s5', 's7', 's10', 's11', 's12', 's14', 's16', 's18', 's24', 'sen']],
    ['sambo', 'combat', ['c14', 'c16', 'c18', 'csen']],
    ['sambo', 'beach', ['b18']],
    ['games', undefined, ['u7']],
  ] as const)('%s %s lists its groups in order', (sport, disc, expected) => {
    expect(ids(presetAges(sport, 2026, disc))).toEqual(expected);
  });

  it('carries the lists the rules fix', () => {
    const sambo = presetAges('sambo', 2026, 'both');
    expect(sambo.find((g) => g.id === 's14')!.b).toEqual(['46', '49', '53', '58', '64', '71', '79', '88', '88+']);
    expect(sambo.find((g) => g.id === 's16')!.b).toEqual(['53', '58', '64', '71', '79', '88', '98', '98+']);
    expect(sambo.find((g) => g.id === 'sen')!.b).toEqual(['58', '64', '71', '79', '88', '98', '98+']);
    const combat = presetAges('sambo', 2026, 'combat')[0]!;
    expect(combat.m).toEqual(combat.b);
    expect(combat.f).toEqual(combat.b);
    expect(combat).toMatchObject({ min: 14, max: 15, time: 240 });
    const u11 = GAMES_EXTRA()[1]!;
    expect(u11).toMatchObject({ id: 'u11', name: 'До 12 лет', min: 10, max: 11, time: 120 });
    expect(u11.x).toEqual(u11.m);
    expect(u11.f).not.toEqual(u11.m);
  });

  it('default settings per sport; the games have two mats and shorter rests', () => {
    expect(DEFAULT_SETTINGS(2026, 'judo')).toMatchObject({
      name: '', date: '', place: '', judge: '', secretary: '', tatami: 3, rrMax: 5, minRest: 10, gap: 0.5,
      mode: 'lk', pts: { ippon: 10, waza: 7, yuko: 5 }, teamPts: '1:7, 2:5, 3:3, 5:1', sport: 'judo',
    });
    expect(DEFAULT_SETTINGS(2026, 'games')).toMatchObject({ tatami: 2, minRest: 3, gap: 0.5 });
    expect(ids(DEFAULT_SETTINGS(2026, 'sambo').ages!)).toEqual(ids(presetAges('sambo')));
  });

  it.each([
    ['judo', undefined, ['u9']],
    ['sambo', undefined, ['s12']],
    ['sambo', 'combat', ['c14']],
    ['sambo', 'beach', ['b18']],
    ['games', undefined, ['u7']],
  ] as const)('a new %s (%s) tournament starts with %j', (sport, disc, expected) => {
    const ages = startingAges(sport, 2026, disc);
    expect(ids(ages)).toEqual(expected);
    expect(typeof ages[0]!.y1).toBe('number');
  });

  it('the games add their two further groups, with birth years for the reference year', () => {
    expect(addablePresets('games', 2026).map((g) => [g.id, g.y1, g.y2])).toEqual([
      ['u9', 2017, 2018],
      ['u11', 2015, 2016],
    ]);
  });
});

describe('group names', () => {
  it.each([
    ['a span of two years', { y1: 2012, y2: 2014 }, '2012–2014 г.р.'],
    ['equal years', { y1: 2013, y2: 2013 }, '2013 г.р.'],
    ['reversed years', { y1: 2014, y2: 2012 }, '2012–2014 г.р.'],
    ['a span of 39 years', { y1: 1964, y2: 2003 }, '1964–2003 г.р.'],
    ['a span of 40 years', { y1: 1963, y2: 2003 }, '2003 г.р. и старше'],
    ['reversed long span', { y1: 2003, y2: 1927 }, '2003 г.р. и старше'],
    ['ages only (the seniors preset)', { min: 23, max: 99 }, '2003 г.р. и старше'],
    ['ages only, one year', { min: 8, max: 8 }, '2018 г.р.'],
  ])('%s', (_n, g, name) => {
    expect(groupName(g as never, 2026)).toBe(name);
  });

  it('a group with neither years nor ages keeps its stored name', () => {
    expect(groupName({ name: 'Ветераны' } as never, 2026)).toBe('Ветераны');
  });
});

describe('sambo round-robin points', () => {
  it('read with defaults for missing or broken pairs and swapped when stored the wrong way round', () => {
    expect(circlePoints(undefined)).toEqual({ clean: [4, 0], pts: [3, 1], ptsNo: [3, 0], min: [2, 0] });
    expect(circlePoints({ clean: [1, 5], pts: 'x', ptsNo: [2.5, 0.5], min: [null, 1] })).toEqual({
      clean: [5, 1],
      pts: [3, 1],
      ptsNo: [2.5, 0.5],
      min: [2, 1],
    });
  });

  it('the defaults cannot be changed by a reader', () => {
    expect(Object.isFrozen(SAMBO_CIRCLE.clean)).toBe(true);
    const c = circlePoints(null);
    c.clean[0] = 99;
    expect(SAMBO_CIRCLE.clean[0]).toBe(4);
  });
});

describe('sport words', () => {
  it.each([
    ['judo', undefined, { name: 'Дзюдо', mat: 'Татами', mats: 'татами', panel: 'Пульт татами', sideA: 'белый', sideACap: 'Белый', sideAGen: 'белого' }],
    ['sambo', 'combat', { name: 'Боевое самбо', dative: 'боевому самбо', mat: 'Ковёр', mats: 'ковров', matGen: 'ковра', panel: 'Пульт ковра', sideA: 'красный' }],
    ['games', undefined, { name: 'Игры в борьбу', dative: 'играм в борьбу', byMats: 'по коврам', thisMat: 'этот ковёр', sideB: 'синий', sideBGen: 'синего' }],
  ] as const)('%s', (sport, disc, expected) => {
    expect(sportWords(sport, disc)).toMatchObject(expected);
  });
});
