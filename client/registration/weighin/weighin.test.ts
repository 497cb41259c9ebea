import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import type { Athlete } from '../../foundation';
import { filterWeighIn, teamGroups, teamsOf, weighCounts, type WeighFilter } from './list';
import { changesWeight, readWeightText, withWeight } from './weights';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const a = (id: string, name: string, more: Partial<Athlete> = {}): Athlete => ({
  id, name, dob: '', by: 2012, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '', age: 'u13', kg: null, cat: null, status: 'reg', ...more,
});

describe('reading a typed weight', () => {
  it.each([
    ['46,5', { kind: 'kg', kg: 46.5 }],
    ['46.5', { kind: 'kg', kg: 46.5 }],
    [' 46 ', { kind: 'kg', kg: 46 }],
    ['46,', { kind: 'kg', kg: 46 }],
    ['1 00,25', { kind: 'kg', kg: 100.25 }],
    ['300', { kind: 'kg', kg: 300 }],
    ['10', { kind: 'kg', kg: 10 }],
    ['', { kind: 'clear' }],
    ['0', { kind: 'clear' }],
    ['0,0', { kind: 'clear' }],
    ['9,9', { kind: 'bad', reason: 'range' }],
    ['300,1', { kind: 'bad', reason: 'range' }],
    ['465', { kind: 'bad', reason: 'range' }],
    ['-46', { kind: 'bad', reason: 'range' }],
    ['46 кг', { kind: 'bad', reason: 'unreadable' }],
    ['46,5,1', { kind: 'bad', reason: 'unreadable' }],
    ['abc', { kind: 'bad', reason: 'unreadable' }],
  ])('%j', (text, want) => {
    expect(readWeightText(text)).toEqual(want);
  });

  it('sets the category and status from the weight, and clearing returns to registration', () => {
    const s = engine.DEFAULT_SETTINGS(2025, 'judo');
    const base = a('1', 'Иванов', { age: 'u13', g: 'f', status: 'out', coach: 'Петров' });
    expect(withWeight(base, s, 39.9)).toMatchObject({ kg: 39.9, cat: '40', status: 'ok', coach: 'Петров' });
    expect(withWeight(base, s, 80)).toMatchObject({ cat: '57+', status: 'ok' });
    expect(withWeight({ ...base, age: null }, s, 40)).toMatchObject({ kg: 40, cat: null, status: 'reg' });
    expect(withWeight({ ...base, kg: 40, cat: '40', status: 'ok' }, s, null)).toMatchObject({ kg: null, cat: null, status: 'reg' });
    expect(base.kg).toBeNull();
  });

  it('changes only when the weight itself differs', () => {
    const w = a('1', 'Иванов', { kg: 46.5, status: 'out' });
    expect(changesWeight(w, readWeightText('46,5'))).toBe(false);
    expect(changesWeight(w, readWeightText('46,6'))).toBe(true);
    expect(changesWeight(w, readWeightText(''))).toBe(true);
    expect(changesWeight(a('2', 'Петров'), readWeightText(''))).toBe(false);
    expect(changesWeight(w, readWeightText('999'))).toBe(false);
  });
});

describe('the weigh-in list', () => {
  const all = Object.fromEntries(
    [
      a('1', 'Яковлев Пётр', { club: 'Юг', decl: '46', kg: 45, cat: '46', status: 'ok' }),
      a('2', 'Ёлкин Иван', { club: 'Север', decl: '50+' }),
      a('3', 'Андреев Олег', { club: 'Юг', g: 'f', age: 'u15', status: 'out' }),
      a('4', 'Елисеев Ян', { club: 'Север', decl: '50', kg: 120, cat: null }),
      a('5', 'Борисов Борис', { club: '' }),
      a('6', 'Власов Вадим', { club: 'Юг', decl: '' }),
    ].map((x) => [x.id, x]),
  );
  const ids = (f: Partial<WeighFilter>) => filterWeighIn(all, { age: '', g: '', q: '', tab: 'all', ...f }).map((x) => x.id);

  it('counts weighed, left, absent and weighed without a category', () => {
    expect(weighCounts(all)).toEqual({ total: 6, weighed: 2, left: 3, out: 1, noCat: 1 });
  });

  it.each([
    [{}, ['3', '5', '6', '4', '2', '1']],
    [{ tab: 'left' as const }, ['5', '6', '2']],
    [{ tab: 'done' as const }, ['3', '4', '1']],
    [{ q: 'юг' }, ['3', '6', '1']],
    [{ q: 'ЁЛК' }, ['2']],
    [{ g: 'f' }, ['3']],
    [{ age: 'u13', tab: 'done' as const }, ['4', '1']],
  ])('filter %j', (f, want) => {
    expect(ids(f)).toEqual(want);
  });

  it('groups by the clubs in Russian collation, lightest declared weight first, no team last', () => {
    const rows = filterWeighIn(all, { age: '', g: '', q: '', tab: 'all' });
    const groups = teamGroups(rows, teamsOf({}, all));
    expect(groups.map((g) => [g.title, g.rows.map((r) => r.id)])).toEqual([
      ['Север — 2 чел., взвешено 1', ['4', '2']],
      ['Юг — 3 чел., взвешено 1', ['1', '3', '6']],
      ['Без команды — 1', ['5']],
    ]);
  });

  it('uses the teams of the team module when it has them', () => {
    const teams = teamsOf({ teams: { list: [{ id: 'k1', name: 'Команда Юга', club: 'Юг' }, { id: 'k2', name: 'Ручная' }] } }, all);
    expect(teams).toEqual([{ name: 'Команда Юга', club: 'Юг' }, { name: 'Ручная', club: 'Ручная' }]);
    const groups = teamGroups(Object.values(all), teams);
    expect(groups.map((g) => g.title)).toEqual(['Команда Юга — 3 чел., взвешено 1', 'Без команды — 3']);
  });
});
