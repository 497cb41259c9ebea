import { describe, expect, it } from 'vitest';
import type { Athlete } from '../../foundation';
import { listAthletes } from './list';

const a = (id: string, name: string, more: Partial<Athlete> = {}): Athlete => ({
  id, name, dob: '', by: 2012, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '', age: 'u13', kg: null, cat: null, status: 'reg', ...more,
});

const all = Object.fromEntries(
  [
    a('1', 'Яковлев Пётр', { decl: '46', club: 'Б' }),
    a('2', 'Ёлкин Иван', { decl: '46+', club: 'А', region: 'Тула' }),
    a('3', 'Андреев Олег', { decl: '', club: 'Б', g: 'f', age: 'u15' }),
    a('4', 'Елисеев Ян', { decl: '50', club: 'А', ias: '77123' }),
  ].map((x) => [x.id, x]),
);
const names = (f: Partial<Parameters<typeof listAthletes>[1]>) => listAthletes(all, { age: '', g: '', q: '', sort: '', ...f }).map((x) => x.id);

describe('the entry list', () => {
  it.each([
    ['as entered: by name in Russian collation', {}, ['3', '4', '2', '1']],
    ['by name', { sort: 'name' }, ['3', '4', '2', '1']],
    ['by club, then name', { sort: 'club' }, ['4', '2', '3', '1']],
    ['by declared weight: open half a kilogram above, none last', { sort: 'cat' }, ['1', '2', '4', '3']],
    ['group filter', { age: 'u15' }, ['3']],
    ['sex filter', { g: 'm' }, ['4', '2', '1']],
    ['search in the region', { q: 'тул' }, ['2']],
    ['search in the IAS id', { q: ' 7712 ' }, ['4']],
  ])('%s', (_n, f, expected) => {
    expect(names(f)).toEqual(expected);
  });
});
