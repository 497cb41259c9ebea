import { describe, expect, it } from 'vitest';
import { DEFAULT_SETTINGS, GAMES_EXTRA, groupName, presetAges } from './presets';
import { EffectiveSettingsCache, effectiveSettingsOf } from './settings';

const now = new Date('2026-12-15T10:00:00Z');

describe('effective settings', () => {
  it('without a settings document: the build sport defaults for the current year', () => {
    const s = effectiveSettingsOf(null, 'judo', now);
    expect(s.sport).toBe('judo');
    expect(s.tatami).toBe(3);
    expect(s.ages.map((g) => g.id)).toEqual(['u7', 'u9', 'u11', 'u13', 'u15', 'u18', 'u21', 'u23', 'sen']);
    expect(s.ages[1]).toMatchObject({ y1: 2018, y2: 2019, name: '2018–2019 г.р.' });
  });

  it.each([
    ['two mats without tatamiSet read as three', { tatami: 2 }, { tatami: 3 }],
    ['two mats once the form was saved stay two', { tatami: 2, tatamiSet: true }, { tatami: 2 }],
    ['the games keep two mats', { tatami: 2, sport: 'games' }, { tatami: 2 }],
    ['old team points read as the current default', { teamPts: '1:10, 2:7, 3:5, 5:3, 7:1' }, { teamPts: '1:7, 2:5, 3:3, 5:1' }],
    ['other team points stay', { teamPts: '1:3' }, { teamPts: '1:3' }],
    ['missing fields take the defaults', {}, { rrMax: 5, minRest: 10, mode: 'lk', sport: 'judo' }],
  ])('%s', (_n, doc, expected) => {
    expect(effectiveSettingsOf(doc as never, 'judo', now)).toMatchObject(expected);
  });

  it('names groups from the birth years of the reference year and never changes the stored document', () => {
    const ages = [
      { id: 'g1', name: 'old', y1: 1950, y2: 2003, time: 240, gs: 0, m: [], f: [] },
      { id: 'g2', name: 'old', y1: 2014, y2: 2014, time: 120, gs: 0, m: [], f: [] },
      { id: 'g3', name: 'old', min: 11, max: 12, time: 120, gs: 0, m: [], f: [] },
    ];
    const doc = { date: '2025-05-01', ages };
    const s = effectiveSettingsOf(doc as never, 'judo', now);
    expect(s.ages.map((g) => g.name)).toEqual(['2003 г.р. и старше', '2014 г.р.', '2013–2014 г.р.']);
    expect(ages[0]!.name).toBe('old');
  });

  it('the games use only their first three groups', () => {
    const ages = [1, 2, 3, 4].map((i) => ({ id: `g${i}`, name: '', y1: 2015, y2: 2016, time: 120, gs: 0, m: [], f: [] }));
    expect(effectiveSettingsOf({ sport: 'games', ages } as never, null, now).ages).toHaveLength(3);
  });

  it('is cached by the identity of the stored document', () => {
    const cache = new EffectiveSettingsCache(() => 'judo');
    const doc = { name: 'A' };
    expect(cache.get(doc, now)).toBe(cache.get(doc, now));
    expect(cache.get({ ...doc }, now)).not.toBe(cache.get(doc, now));
  });

});

describe('presets', () => {
  it('default settings per sport, fresh objects every call', () => {
    const a = DEFAULT_SETTINGS(2026, 'judo');
    const b = DEFAULT_SETTINGS(2026, 'judo');
    expect(a).toEqual(b);
    expect(a.ages).not.toBe(b.ages);
    expect(a.ages![0]!.m).not.toBe(b.ages![0]!.m);
    expect(DEFAULT_SETTINGS(2026, 'games')).toMatchObject({ tatami: 2, minRest: 3, gap: 0.5, sport: 'games' });
    expect(DEFAULT_SETTINGS(2026, 'karate').sport).toBe('judo');
    expect(DEFAULT_SETTINGS(undefined, 'judo').ages![0]!.y1).toBeUndefined();
  });

  it('carries the weight lists the rules need', () => {
    const judo = presetAges('judo', 2026);
    expect(judo.find((g) => g.id === 'u9')!.f).toEqual(judo.find((g) => g.id === 'u9')!.m);
    expect(judo.find((g) => g.id === 'u18')!.f.at(-1)).toBe('70+');
    const sambo = presetAges('sambo', 2026);
    expect(sambo.find((g) => g.id === 's14')!.b!.at(-1)).toBe('88+');
    expect(sambo.find((g) => g.id === 's12')!.b).toBeUndefined();
    expect(presetAges('sambo', 2026, 'combat').map((g) => g.id)).toEqual(['c14', 'c16', 'c18', 'csen']);
    expect(presetAges('sambo', 2026, 'beach')[0]!.f).toEqual(['50', '59', '72', '72+']);
    const games = presetAges('games', 2026);
    expect(games.map((g) => g.id)).toEqual(['u7']);
    expect(games[0]!.x).toEqual(games[0]!.m);
    expect(GAMES_EXTRA().map((g) => g.id)).toEqual(['u9', 'u11']);
    expect(GAMES_EXTRA()[1]!.x).toEqual(GAMES_EXTRA()[1]!.m);
  });

  it.each([
    [{ y1: 1990, y2: 2030 }, '2030 г.р. и старше'],
    [{ y1: 1990, y2: 2029 }, '1990–2029 г.р.'],
    [{ y1: 2012, y2: 2012 }, '2012 г.р.'],
    [{ min: 7, max: 8 }, '2018–2019 г.р.'],
  ])('group name of %j', (g, name) => {
    expect(groupName(g as never, 2026)).toBe(name);
  });
});

