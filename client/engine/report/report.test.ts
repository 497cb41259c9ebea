import { describe, expect, it } from 'vitest';
import type { Athlete, EffectiveSettings } from '../../model/documents';
import { DEFAULT_SETTINGS } from '../presets';
import { mandateTables, reportFigures, weighGroups } from './figures';
import { dateInWords, dayBefore, normRank, plural, rankText } from './words';

describe('report words', () => {
  it('writes dates in words, the day before and the plural of teams', () => {
    expect(dateInWords('2026-05-30')).toBe('30 мая 2026 г.');
    expect(dateInWords('')).toBe('');
    expect(dayBefore('2026-03-01')).toBe('2026-02-28');
    const word = (n: number) => plural(n, 'бригада', 'бригады', 'бригад');
    expect([1, 2, 5, 11, 12, 21, 22, 25, 111].map(word)).toEqual(['бригада', 'бригады', 'бригад', 'бригад', 'бригад', 'бригада', 'бригады', 'бригад', 'бригад']);
  });

  it('reads ranks as the mandate protocol counts them', () => {
    const cases: Array<[string, string, string]> = [
      ['', 'б/р', 'б/р'], ['б/р', 'б/р', 'б/р'], ['1 юн.', '1 юн', '1 юн'], ['3 разряд', '3', '3 р.'], ['2', '2', '2 р.'], ['КМС', 'кмс', 'КМС'], ['м.с.', 'мс', 'МС'], ['Мастер', 'Мастер', 'Мастер'],
    ];
    for (const [given, norm, shown] of cases) {
      expect(normRank(given)).toBe(norm);
      expect(rankText(normRank(given))).toBe(shown);
    }
  });
});

describe('report figures', () => {
  const s = { ...DEFAULT_SETTINGS(2026, 'judo') } as EffectiveSettings;
  const age = s.ages[0]!.id;
  const a = (id: string, o: Partial<Athlete>): Athlete =>
    ({ id, name: `Спортсмен ${id}`, dob: '', by: 2014, g: 'm', decl: '', club: 'Клуб', region: '', coach: '', rank: '', ias: '', level: '', age, kg: 30, cat: '30', status: 'ok', ...o }) as Athlete;
  const athletes = {
    x1: a('x1', { kg: 29.5, cat: '30', rank: '1 юн.' }),
    x2: a('x2', { kg: 28, cat: '30', club: 'Юг', region: 'Тульская обл.' }),
    x3: a('x3', { kg: 40, cat: '40+', late: true }),
    x4: a('x4', { kg: 33, cat: '34', g: 'f' }),
    x5: a('x5', { kg: null, cat: null, status: 'reg' }),
    x6: a('x6', { kg: 31, cat: '34', status: 'out' }),
  };
  const t = { settings: s, athletes, cats: {} };

  it('groups the weighed by age, gender and weight ("+" after the number), lightest first; leaves out the out and the unweighed', () => {
    const g = weighGroups(t);
    expect(g.map((x) => `${x.g}${x.w}:${x.rows.map((r) => r.a.id).join(',')}`)).toEqual(['m30:x2,x1', 'm40+:x3', 'f34:x4']);
    expect(g[0]!.rows.every((r) => r.lot === null)).toBe(true);
    expect(weighGroups(t)).toBe(g);
  });

  it('counts clubs by weight and rank, and the participants of the report', () => {
    const m = mandateTables(t);
    expect(m.total).toBe(4);
    expect(m.ranks).toEqual([{ rank: 'б/р', n: 3 }, { rank: '1 юн', n: 1 }]);
    const boys = m.tables[0]!;
    expect(boys.weights).toEqual([{ w: '30', ranks: ['б/р', '1 юн'] }, { w: '40+', ranks: ['б/р'] }]);
    expect(boys.rows.find((r) => r.club === 'Клуб')).toMatchObject({ total: 2, cells: { '30|1 юн': 1, '40+|б/р': 1 } });
    const f = reportFigures(t);
    expect(f).toMatchObject({ declared: 6, admitted: 4, addedAtWeighIn: 1, clubs: 2, boys: 3, girls: 1, regions: [{ region: 'Тульская обл.', n: 1 }] });
  });
});
