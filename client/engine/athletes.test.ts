import { describe, expect, it } from 'vitest';
import type { AgeGroup, Athlete } from '../model/documents';
import {
  ageGroupFor, catId, duplicateKey, fmtDob, genderOf, normWeight, parseDob, parseYear, regroupAthletes, shortName, weightFor, weightLabel,
} from './athletes';

const group = (g: Partial<AgeGroup> & { id: string }): AgeGroup => ({ name: g.id, time: 120, gs: 0, m: [], f: [], ...g });

describe('dates and years', () => {
  it.each([
    ['2012-5-14', '2012-05-14'],
    [' 14.05.2012 ', '2012-05-14'],
    ['4/5/2012', '2012-05-04'],
    ['29-02-2012', '2012-02-29'],
    ['29.02.2013', null],
    ['31.04.2012', null],
    ['01.01.1919', null],
    ['01.01.1920', '1920-01-01'],
    ['14.05/2012', null],
    ['2012', null],
    ['', null],
  ])('parseDob(%j) = %j', (text, expected) => {
    expect(parseDob(text)).toBe(expected);
  });

  it.each([
    ['2011', 2030, 2011],
    [' 2011 ', 2030, 2011],
    ['1919', 2030, 0],
    ['2031', 2030, 0],
    ['20110', 2030, 0],
    ['11', 2030, 0],
  ])('parseYear(%j, %d) = %d', (text, max, expected) => {
    expect(parseYear(text, max)).toBe(expected);
  });

  it('fmtDob shows the date, else the year, else nothing', () => {
    expect(fmtDob({ dob: '2012-05-04', by: 2012 })).toBe('04.05.2012');
    expect(fmtDob({ dob: '', by: 2011 })).toBe('2011');
    expect(fmtDob({ dob: '', by: 0 })).toBe('');
  });
});

describe('sex and weight texts', () => {
  it.each([
    ['мужской', 'm'], ['  М', 'm'], ['юноши', 'm'], ['мальчики', 'm'], ['male', 'm'],
    ['женский', 'f'], ['ж', 'f'], ['девушки', 'f'], ['девочки', 'f'], ['юниорки', 'f'], ['F', 'f'], ['Юниоры и юниорки', 'f'],
    ['Mix', 'x'], ['микс', 'x'], ['смешанная', 'x'], ['x', 'x'], ['Х', 'x'],
    ['БС', 'b'], ['боевое самбо', 'b'], ['combat', 'b'],
    ['', null], ['60', null], ['xyz', null], ['Иванов', null],
  ])('genderOf(%j) = %j', (text, expected) => {
    expect(genderOf(text)).toBe(expected);
  });

  it.each([
    ['60', '60'], ['до 46 кг', '46'], ['св. 71', '71+'], ['100+', '100+'], ['46,50', '46.5'], ['СВ 90 кг', '90+'], ['кг', ''], ['', ''],
  ])('normWeight(%j) = %j', (text, expected) => {
    expect(normWeight(text)).toBe(expected);
  });

  it('weightLabel, catId and shortName', () => {
    expect(weightLabel('46')).toBe('до 46 кг');
    expect(weightLabel('71+')).toBe('св. 71 кг');
    expect(weightLabel('46.5')).toBe('до 46.5 кг');
    expect(catId('u13', 'm', '66+')).toBe('u13_m_66p');
    expect(shortName('  Иванов   Иван Петрович')).toBe('Иванов И.');
    expect(shortName('Иванов')).toBe('Иванов');
  });
});

describe('age groups and weight categories', () => {
  const settings = {
    ages: [
      group({ id: 'a', y1: 2012, y2: 2014, m: ['38', '42', '46', '46+'], f: ['40', '44'] }),
      group({ id: 'b', y1: 2013, y2: 2015, m: ['30'] }),
      group({ id: 'c', min: 5, max: 6, m: ['20', '20+'], x: [], b: ['25', '25+'] }),
    ],
  };

  it('the first group in list order that holds the year; groups without years go by age', () => {
    expect(ageGroupFor(settings, 2013, 2026)).toBe('a');
    expect(ageGroupFor(settings, 2015, 2026)).toBe('b');
    expect(ageGroupFor(settings, 2020, 2026)).toBe('c');
    expect(ageGroupFor(settings, 2000, 2026)).toBeNull();
  });

  it.each([
    ['a limit itself falls into that category', 'a', 'm', 42, '42'],
    ['just above a limit goes to the next one', 'a', 'm', 42.1, '46'],
    ['above the last closed limit: the open category', 'a', 'm', 50, '46+'],
    ['a list without an open category leaves the athlete without one', 'a', 'f', 45, null],
    ['Mix without its own list uses the men’s', 'c', 'x', 19, '20'],
    ['combat sambo uses its own list', 'c', 'b', 24, '25'],
    ['an unknown group', 'zz', 'm', 40, null],
  ])('%s', (_n, age, sex, kg, expected) => {
    expect(weightFor(settings, age, sex, kg)).toBe(expected);
  });

  it('no weight, no category', () => {
    expect(weightFor(settings, 'a', 'm', null)).toBeNull();
  });
});

describe('duplicates and regrouping', () => {
  it('namesakes known only by year count as different when the years differ', () => {
    const a = duplicateKey({ name: 'Иванов  Иван', dob: '', by: 2011 });
    expect(duplicateKey({ name: 'иванов иван', dob: '', by: 2011 })).toBe(a);
    expect(duplicateKey({ name: 'Иванов Иван', dob: '', by: 2012 })).not.toBe(a);
  });

  const athlete = (a: Partial<Athlete> & { id: string }): Athlete => ({
    name: a.id, dob: '', by: 2013, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '',
    age: null, kg: null, cat: null, status: 'reg', ...a,
  });
  const s = { ages: [group({ id: 'n', y1: 2012, y2: 2014, m: ['40', '40+'] })] };

  it('recomputes groups and categories, keeps hand-chosen groups and absent athletes', () => {
    const list = [
      athlete({ id: 'same', age: 'n' }),
      athlete({ id: 'moved', age: 'old', kg: 38, cat: '38', status: 'ok' }),
      athlete({ id: 'manual', age: 'old', ageManual: true }),
      athlete({ id: 'out', age: 'old', kg: 45, status: 'out' }),
      athlete({ id: 'none', by: 2000, age: 'old', kg: 60, cat: '60', status: 'ok' }),
    ];
    const frozen = JSON.stringify(list);
    const changed = regroupAthletes(s, list, 2026);
    expect(JSON.stringify(list)).toBe(frozen);
    expect(Object.fromEntries(changed.map((a) => [a.id, [a.age, a.cat, a.status]]))).toEqual({
      moved: ['n', '40', 'ok'],
      out: ['n', '40+', 'out'],
      none: [null, null, 'reg'],
    });
  });

  it('after a change of sport hand-chosen groups are recomputed and lose their mark', () => {
    const [a] = regroupAthletes(s, [athlete({ id: 'manual', age: 'old', ageManual: true })], 2026, true);
    expect(a).toMatchObject({ age: 'n' });
    expect(a!.ageManual).toBeUndefined();
  });
});
