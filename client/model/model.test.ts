import { describe, expect, it } from 'vitest';
import { isValidId } from './collections';
import { categoryId, newAthleteId, newImportedAthleteId } from './ids';
import { referenceYear } from './reference-year';

const now = new Date('2026-12-15T10:00:00Z');

describe('reference year', () => {
  it.each([
    [{ date: '2025-03-01' }, 2025],
    [{ date: '' }, 2026],
    [null, 2026],
  ])('reference year of %j is %i', (doc, year) => {
    expect(referenceYear(doc, now)).toBe(year);
  });
});

describe('identifiers', () => {
  it('made in the same millisecond still differ, and pass the server rule', () => {
    const t = Date.UTC(2026, 11, 15);
    const ids = new Set(Array.from({ length: 1000 }, () => newAthleteId(t)));
    expect(ids.size).toBe(1000);
    for (const id of [newAthleteId(t), newImportedAthleteId(t)]) expect(isValidId(id)).toBe(true);
    expect(newAthleteId(t)).toMatch(/^a[0-9a-z]{8}[0-9a-z]{5}$/);
  });

  it.each([
    ['u13', 'm', '66+', undefined, 'u13_m_66p'],
    ['u15', 'f', '40', undefined, 'u15_f_40'],
    ['u9', 'x', '24', 2, 'u9_x_24-s2'],
  ])('category id %s %s %s', (age, g, w, stage, id) => {
    expect(categoryId(age, g, w, stage as 1 | 2 | undefined)).toBe(id);
  });

  it.each([
    ['a1', true],
    ['Иванов_1', true],
    ['a:b@c+d~e-f.g', true],
    ['', false],
    ['a b', false],
    ['a/b', false],
    ['x'.repeat(200), true],
    ['x'.repeat(201), false],
  ])('id %j valid: %s', (id, ok) => {
    expect(isValidId(id)).toBe(ok);
  });
});

