import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { regroupAthletes } from '../../engine/athletes';
import type { AgeGroup, Athlete, EffectiveSettings, Settings } from '../../foundation';
import { effectiveSettingsOf } from '../../engine/settings';
import { addAgeGroup, ageRowsProblem, agesNowText, deleteAgeGroups, deleteQuestion, deleteTickedButton, readAgeRows } from './ages';
import { forget, keep, shown } from './drafts';
import { localDate, newTournament } from './new-tournament';
import { applyRegulations, clampInt, type FieldReader } from './regulations';
import { discQuestion, sportQuestion, withDisc, withSport } from './sport-switch';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const now = new Date(2026, 2, 14, 12, 0);
const eff = (doc: Settings): EffectiveSettings => JSON.parse(JSON.stringify(effectiveSettingsOf(doc, null, now))) as EffectiveSettings;
const reader = (values: Record<string, string>): FieldReader => (name) => (name in values ? values[name]! : null);
const ids = (l: AgeGroup[]): string[] => l.map((g) => g.id);

function athlete(id: string, by: number, more: Partial<Athlete> = {}): Athlete {
  return {
    id, name: id, dob: '', by, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '',
    age: null, kg: null, cat: null, status: 'reg', ...more,
  };
}

describe('a new tournament', () => {
  it('starts with one group, today as the local calendar date, and this device as the main computer', () => {
    const s = newTournament('judo', 'dDEVICE', now);
    expect(s).toMatchObject({ sport: 'judo', date: '2026-03-14', adminId: 'dDEVICE', tatami: 3 });
    expect(s.ages!.map((g) => [g.id, g.y1, g.y2])).toEqual([['u9', 2018, 2019]]);
    expect(effectiveSettingsOf(s, 'judo', now).ages[0]!.name).toBe('2018–2019 г.р.');
    expect(ids(newTournament('sambo', 'd', now).ages!)).toEqual(['s12']);
    expect(newTournament('games', 'd', now)).toMatchObject({ tatami: 2, minRest: 3 });
  });

  it('just after local midnight is still dated today, whatever UTC says', () => {
    const tz = process.env.TZ;
    process.env.TZ = 'Europe/Moscow';
    try {
      // 00:30 in Moscow is 21:30 of the day before in UTC.
      const night = new Date(2026, 4, 1, 0, 30);
      expect(night.toISOString().slice(0, 10)).toBe('2026-04-30');
      expect(localDate(night)).toBe('2026-05-01');
      expect(newTournament('judo', 'd', night).date).toBe('2026-05-01');
    } finally {
      if (tz === undefined) delete process.env.TZ;
      else process.env.TZ = tz;
    }
  });
});

describe('regulations form', () => {
  const base = (): EffectiveSettings => eff({ sport: 'judo', date: '2026-05-01', tatami: 2, infoCut: [2, 1, 0, 0], reglament: 'end_both', finalsOpen: true, mode: 'lich' });

  it.each([
    ['tatami 9 is clamped to 8', { tatami: '9' }, { tatami: 8 }],
    ['tatami empty is 1', { tatami: '' }, { tatami: 1 }],
    ['days 0 is 1, days 45 is 30', { days: '0' }, { days: 1 }],
    ['days 45 is 30', { days: '45' }, { days: 30 }],
    ['rrMax 9 is 6, empty is 5', { rrMax: '9' }, { rrMax: 6 }],
    ['rrMax empty is 5', { rrMax: '' }, { rrMax: 5 }],
    ['rrMax 1 is 2', { rrMax: '1' }, { rrMax: 2 }],
    ['infoN 7 is 4', { infoN: '7' }, { infoN: 4 }],
    ['minRest empty is 0', { minRest: '' }, { minRest: 0 }],
    ['gap with a comma', { gap: '1,5' }, { gap: 1.5 }],
    ['gap empty is 0.5', { gap: '' }, { gap: 0.5 }],
    ['gap below zero is 0', { gap: '-2' }, { gap: 0 }],
    ['points that are no number are 0', { pts_ippon: 'abc', pts_waza: '6,5' }, { pts: { ippon: 0, waza: 6.5, yuko: 5 } }],
    ['an unknown mode keeps the previous one', { mode: 'xyz' }, { mode: 'lich' }],
    ['team mode', { mode: 'kom' }, { mode: 'kom' }],
    ['texts are trimmed', { name: '  Кубок  ', place: ' Зал ', orgRep: ' Петров ' }, { name: 'Кубок', place: 'Зал', orgRep: 'Петров' }],
    ['team points as entered', { teamPts: '1:3, 2:2' }, { teamPts: '1:3, 2:2' }],
  ])('%s', (_n, values, expected) => {
    const s = applyRegulations(base(), reader(values));
    expect(s).toMatchObject(expected);
    expect(s.tatamiSet).toBe(true);
  });

  it('board counts: disabled fields keep their values, the others are clamped to 0–8', () => {
    expect(applyRegulations(base(), reader({ infoN: '2', infoCut1: '12', infoCut2: '-1' })).infoCut).toEqual([8, 0, 0, 0]);
    expect(applyRegulations(base(), reader({ infoN: '1', infoCut1: '3' })).infoCut).toEqual([3, 1, 0, 0]);
  });

  it('changing the final-block rule clears a hand-opened final block; keeping it does not', () => {
    expect(applyRegulations(base(), reader({ reglament: 'during' })).finalsOpen).toBeUndefined();
    expect(applyRegulations(base(), reader({ reglament: 'end_both' })).finalsOpen).toBe(true);
    expect(applyRegulations(base(), reader({ reglament: 'nonsense' })).reglament).toBe('end_both');
  });

  it('sambo: the circle table, an unreadable cell takes its built-in default; judo points stay', () => {
    const s = eff({ sport: 'sambo', circle: { clean: [5, 0] } });
    const out = applyRegulations(s, reader({ circle_clean_0: '4,5', circle_clean_1: '', circle_pts_0: 'x', circle_pts_1: '1', circle_ptsNo_0: '3', circle_ptsNo_1: '0', circle_min_0: '2', circle_min_1: '0,5' }));
    expect(out.circle).toEqual({ clean: [4.5, 0], pts: [3, 1], ptsNo: [3, 0], min: [2, 0.5] });
    expect(out.pts).toEqual({ ippon: 10, waza: 7, yuko: 5 });
  });

  it('the games keep their waza value: the form has only two point fields', () => {
    const s = eff({ sport: 'games', pts: { ippon: 10, waza: 6, yuko: 5 } });
    expect(applyRegulations(s, reader({ pts_ippon: '4', pts_yuko: '2' })).pts).toEqual({ ippon: 4, waza: 6, yuko: 2 });
  });

  it('writes the read-time corrections back and keeps what the form does not know', () => {
    const stored: Settings = { sport: 'judo', tatami: 2, teamPts: '1:10, 2:7, 3:5, 5:3', sound: { type: 'kvinta', vol: 0.5, len: 2 }, adminId: 'dX', act: { note: 'x' } };
    const read = eff(stored);
    expect(read.tatami).toBe(3);
    const out = applyRegulations(read, reader({ name: 'Кубок' }));
    expect(out).toMatchObject({ tatami: 3, tatamiSet: true, teamPts: '1:7, 2:5, 3:3, 5:1', adminId: 'dX', sound: { type: 'kvinta' }, act: { note: 'x' } });
    // Once saved, two mats stay two mats.
    expect(effectiveSettingsOf({ ...out, tatami: 2 }, null, now).tatami).toBe(2);
    expect(stored.tatami).toBe(2);
  });

  it.each([
    ['3', 1, 8, 1, 3],
    ['2,6', 1, 8, 1, 3],
    ['  ', 1, 8, 1, 1],
    ['1e3', 1, 8, 1, 1],
  ])('clampInt(%j, %i, %i, %i) = %i', (text, lo, hi, empty, out) => {
    expect(clampInt(text, lo, hi, empty)).toBe(out);
  });
});

describe('age table', () => {
  const judo = (ages: AgeGroup[]): EffectiveSettings => eff({ sport: 'judo', date: '2026-05-01', ages });
  const u9 = (): AgeGroup => ({ id: 'u9', name: '', y1: 2018, y2: 2019, time: 90, gs: 0, m: ['30'], f: ['30'] });

  it('saving: years in order, minutes to seconds, lists split, the defaults of empty fields', () => {
    const s = judo([u9(), { id: 'g1', name: '', y1: 2000, y2: 2005, time: 240, gs: 60, m: [], f: [], extra: 'kept' }]);
    const rows = readAgeRows(s.ages, reader({
      y1_u9: '2019', y2_u9: '2017', time_u9: '1,5', gs_u9: '', m_u9: ' 24, 27 ,, 30+ ', f_u9: '', x_u9: '', start_u9: '10:30',
      y1_g1: '2000', y2_g1: '2005', time_g1: '0', gs_g1: '0.75',
    }));
    expect(rows[0]).toMatchObject({ y1: 2017, y2: 2019, time: 90, gs: 0, m: ['24', '27', '30+'], f: [], x: [], start: '10:30' });
    expect(rows[1]).toMatchObject({ y1: 2000, y2: 2005, time: 240, gs: 45, m: [], extra: 'kept' });
    // A column the table does not show (the combat list outside sambo) keeps its values.
    expect(readAgeRows([{ ...u9(), b: ['50'] }], reader({})).at(0)!.b).toEqual(['50']);
  });

  it.each([
    [{ m_u9: '22, abc, 30, , 30+', time_u9: '1.5' }, 'age_m_u9', '«abc» — не весовая категория'],
    [{ f_u9: '24, 27кг', time_u9: '1.5' }, 'age_f_u9', 'Веса «Женщины» у группы «2018–2019 г.р.»: «27кг»'],
    [{ x_u9: '5, 30+', time_u9: '1.5' }, 'age_x_u9', '«5» — не весовая категория'],
    [{ m_u9: '22, 30', time_u9: '' }, 'age_time_u9', 'Время схватки у группы «2018–2019 г.р.»'],
    [{ m_u9: '22, 30', time_u9: '0' }, 'age_time_u9', 'Время схватки'],
    [{ m_u9: '22, 30', time_u9: 'полторы' }, 'age_time_u9', 'Время схватки'],
  ])('refuses %j, pointing at %s', (values, field, text) => {
    const p = ageRowsProblem(judo([u9()]).ages, reader(values));
    expect(p?.field).toBe(field);
    expect(p?.text).toContain(text);
    expect(p?.text).toContain('Группы не сохранены.');
  });

  it('takes weight lists with decimals, open categories and blanks, and a time of a quarter minute', () => {
    const values = { m_u9: ' 22, 24.5 ,, 30 + ', f_u9: '', x_u9: '', time_u9: '0,25', gs_u9: '' };
    expect(ageRowsProblem(judo([u9()]).ages, reader(values))).toBeNull();
    expect(readAgeRows(judo([u9()]).ages, reader(values))[0]).toMatchObject({ m: ['22', '24.5', '30+'], time: 15 });
  });

  it.each([
    [2018, 2019, '7–8 лет'],
    [2019, 2018, '7–8 лет'],
    [2014, 2014, '12 лет'],
    [null, 2014, '—'],
  ])('ages now for %s–%s', (y1, y2, text) => {
    expect(agesNowText(y1, y2, 2026)).toBe(text);
  });

  it('adding picks the next older preset not yet used, with birth years for the reference year', () => {
    const r = addAgeGroup(judo([u9()]), 2026);
    if ('error' in r) throw new Error(r.error);
    expect(r.added).toMatchObject({ id: 'u11', y1: 2016, y2: 2017 });
    expect(r.name).toBe('2016–2017 г.р.');
    expect(ids(r.ages)).toEqual(['u9', 'u11']);
    // Youngest first: a younger group added after all older ones goes to the top.
    const all = ['u11', 'u13', 'u15', 'u18', 'u21', 'u23', 'sen'];
    const older = judo([u9(), ...all.map((id) => ({ ...u9(), id, y1: 1900, y2: 2010 }))]);
    const young = addAgeGroup(older, 2026);
    if ('error' in young) throw new Error(young.error);
    expect(young.added.id).toBe('u7');
    expect(young.ages[0]!.id).toBe('u7');
  });

  it('with every preset used, the oldest group is copied two years older', () => {
    const s = eff({ sport: 'sambo', disc: 'beach', date: '2026-05-01', ages: [{ id: 'b18', name: '', y1: 1990, y2: 2008, time: 180, gs: 0, m: ['58+'], f: ['50+'], start: '10:00' }] });
    const r = addAgeGroup(s, 2026, Date.UTC(2026, 0, 1));
    if ('error' in r) throw new Error(r.error);
    expect(r.added).toMatchObject({ y1: 1988, y2: 1989, time: 180, m: ['58+'], start: '' });
    expect(r.added.id).toMatch(/^g[0-9a-z]+$/);
    expect(ids(r.ages)).toEqual(['b18', r.added.id]);
  });

  it('the games allow three groups at most', () => {
    const s = eff({ sport: 'games', ages: [] });
    s.ages = [{ ...u9(), id: 'u7' }];
    const one = addAgeGroup(s, 2026);
    if ('error' in one) throw new Error(one.error);
    expect(one.added.id).toBe('u9');
    s.ages = one.ages;
    const two = addAgeGroup(s, 2026);
    if ('error' in two) throw new Error(two.error);
    s.ages = two.ages;
    expect(addAgeGroup(s, 2026)).toEqual({ error: 'В «Играх в борьбу» не больше 3 возрастных групп.' });
  });

  it('deleting keeps at least one group and asks about the athletes entered in it', () => {
    const ages = [u9(), { ...u9(), id: 'u11' }];
    expect(deleteAgeGroups(ages, [])).toEqual({ error: 'Отметьте галочкой возраст, который нужно удалить.' });
    expect(deleteAgeGroups(ages, ['u9', 'u11'])).toEqual({ error: 'Должен остаться хотя бы один возраст.' });
    expect(deleteAgeGroups(ages, ['u11'])).toEqual({ ages: [ages[0]] });
    expect(deleteQuestion(['2018–2019 г.р.'], 3, false)).toBe('Удалить возраст 2018–2019 г.р.? В нём заявлено спортсменов: 3 — они останутся без группы.');
    expect(deleteQuestion(['A', 'B'], 0, true)).toBe('Удалить возрасты A, B?');
    expect(deleteTickedButton(0, 3)).toMatchObject({ disabled: true, hint: 'Отметьте галочкой возраст в таблице' });
    expect(deleteTickedButton(2, 3)).toEqual({ label: '− Удалить возрасты (2)', hint: 'Удалить отмеченные', disabled: false });
    expect(deleteTickedButton(3, 3)).toMatchObject({ disabled: true, hint: 'Должен остаться хотя бы один возраст' });
  });
});

describe('switching sport and discipline', () => {
  it('the sport gets its starting groups; every athlete is regrouped, hand-chosen groups too', () => {
    const s = eff({ sport: 'judo', date: '2026-05-01', ages: [{ id: 'u13', name: '', y1: 2014, y2: 2015, time: 120, gs: 0, m: ['40', '40+'], f: ['40+'] }] });
    const next = withSport(s, 'sambo', 2026);
    expect(next.sport).toBe('sambo');
    expect(next.ages!.map((g) => [g.id, g.y1, g.y2])).toEqual([['s12', 2012, 2014]]);
    const team = [
      athlete('a1', 2013, { age: 'u13', kg: 44, cat: '40+', status: 'ok' }),
      athlete('a2', 2014, { age: 'u13', ageManual: true }),
      athlete('a3', 2010, { age: null }),
      athlete('a4', 2012, { age: 'u13', kg: 60, cat: '40+', status: 'out' }),
    ];
    const changed = regroupAthletes(effectiveSettingsOf(next, null, now), team, 2026, true);
    expect(changed.map((a) => [a.id, a.age, a.cat, a.status, a.ageManual])).toEqual([
      ['a1', 's12', '46', 'ok', undefined],
      ['a2', 's12', null, 'reg', undefined],
      ['a4', 's12', '65', 'out', undefined],
    ]);
  });

  it('a discipline brings all of its groups, so athletes move to group ids that exist', () => {
    const s = eff({ sport: 'sambo', date: '2026-05-01', ages: presetSport() });
    const next = withDisc(s, 'combat', 2026);
    expect(ids(next.ages!)).toEqual(['c14', 'c16', 'c18', 'csen']);
    expect(next.disc).toBe('combat');
    const changed = regroupAthletes(effectiveSettingsOf(next, null, now), [athlete('a1', 2011, { age: 's14', kg: 57, cat: '58', status: 'ok' })], 2026, true);
    expect(changed.map((a) => [a.age, a.cat])).toEqual([['c14', '58']]);
  });

  it('asks before switching, and says when the draw goes', () => {
    expect(sportQuestion('games', false)).toBe('Переключить турнир на «Игры в борьбу»? Возрастные группы, веса и время заменятся стандартными для этого вида спорта.');
    expect(sportQuestion('judo', true)).toMatch(/ Жеребьёвка и результаты будут удалены\.$/);
    expect(discQuestion('both', true)).toBe(
      'Переключить турнир на «Спортивное и боевое самбо»? Возрастные группы, весовые категории и время схваток заменятся стандартными для этой дисциплины. ' +
        'Мужчины и женщины пойдут по весам спортивного самбо, БС — по весам боевого. Взвешивание и жеребьёвку потребуется провести заново.',
    );
  });
});

function presetSport(): AgeGroup[] {
  return [{ id: 's14', name: '', y1: 2010, y2: 2012, time: 240, gs: 0, m: ['58', '58+'], f: ['50+'], b: ['58+'] }];
}

describe('unsaved edits', () => {
  it('are shown again over the value they were typed over, and give way when that value changes elsewhere', () => {
    const ui = { drafts: {} };
    keep(ui, 'reg', 'place', 'Дворец спорта', '');
    expect(shown(ui, 'reg', 'place', '')).toBe('Дворец спорта');
    // Another device saved a place meanwhile: its value wins.
    expect(shown(ui, 'reg', 'place', 'Манеж')).toBe('Манеж');
    // Typing the stored value back is no edit.
    keep(ui, 'reg', 'place', '', '');
    expect(shown(ui, 'reg', 'place', 'x')).toBe('x');
    keep(ui, 'ages', 'm_u9', '30, 30+', '30');
    forget(ui, 'reg');
    expect(shown(ui, 'ages', 'm_u9', '30')).toBe('30, 30+');
    forget(ui);
    expect(shown(ui, 'ages', 'm_u9', '30')).toBe('30');
  });
});
