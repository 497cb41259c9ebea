// The award group's rules: states of categories, the diploma template kept on the page, field
// values and texts, print order, and diplomas as markup that holds data only as text.
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../engine/index';
import { fieldValues, printRows, readTemplate, withField, fieldText, agePart, weightPart, FIELD_DEFAULTS } from './model';
import { diplomaDoc } from './docs';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

describe('diploma template', () => {
  it('fills defaults and keeps positions, sizes and the shift within bounds', () => {
    const t = readTemplate({ orient: 'land', dx: '2,5', dy: 'x', fields: { name: { x: 9999, y: -4, size: 500, align: 'q' }, place: { x: '40' } } });
    expect(t).toMatchObject({ rev: true, orient: 'land', font: 'times', dx: 2.5, dy: 0, upper: false });
    expect(t.fields.name).toMatchObject({ x: 297, y: 0, size: 120, align: 'c', bold: true, on: true });
    expect(t.fields.place.x).toBe(40);
    expect(t.fields.tour).toEqual(FIELD_DEFAULTS.tour);
    expect(readTemplate({ dx: 1e9 }).dx).toBe(50);
    // A drag stores the position rounded to 0.5 mm, on the page.
    expect((withField({}, 'name', { x: 12.26, y: 400 }).fields as Record<string, unknown>).name).toEqual({ x: 12.5, y: 297 });
  });
});

describe('field values', () => {
  it.each([
    ['2012–2013 г.р., М, до 46 кг', '2012–2013 г.р.', 'до 46'],
    ['Юноши, 2010–2011 г.р., Ж, св. 70 кг.', 'Юноши, 2010–2011 г.р.', 'св. 70'],
    ['Кадеты, mix, 55', 'Кадеты', '55'],
  ])('splits %s into age and weight', (title, age, weight) => {
    expect([agePart(title), weightPart(title)]).toEqual([age, weight]);
  });

  it('writes text before and after, capitals on request, nothing for an empty value', () => {
    const s = { name: 'Кубок', place: 'Тула', address: 'ул. Мира, 1', date: '2026-05-30' };
    const v = fieldValues(s, 'U13, М, до 46 кг', { place: 3 }, { name: 'Иванов  Иван', club: 'СШ', coach: '' });
    expect(v).toMatchObject({ tour: 'Кубок', place: '3', name: 'Иванов Иван', city: 'Тула, ул. Мира, 1', date: '30.05.2026', coach: '' });
    const t = readTemplate({});
    expect(fieldText('place', t.fields.place, v.place, true)).toBe('3 МЕСТО');
    expect(fieldText('weight', t.fields.weight, v.weight, true)).toBe('весовая категория до 46');
    expect(fieldText('coach', t.fields.coach, v.coach, false)).toBe('');
    expect(fieldText('free', { ...t.fields.free, text: 'Награждается' }, '', false)).toBe('Награждается');
  });

  it('prints 3, 3, 2, 1 by default, as chosen otherwise', () => {
    const rows = [{ id: 'b', place: 2 }, { id: 'a', place: 1 }, { id: 'd', place: 3, sub: 2 }, { id: 'c', place: 3, sub: 1 }, { id: 'e', place: 5 }];
    const top3 = (_: string, r: { place: number }) => r.place <= 3;
    expect(printRows(rows, top3, true).map((r) => r.id)).toEqual(['d', 'c', 'b', 'a']);
    expect(printRows(rows, (id, r) => top3(id, r) && id !== 'b', false).map((r) => r.id)).toEqual(['a', 'c', 'd']);
  });
});

describe('diplomas', () => {
  it('place every text at its position plus the shift, holding data only as text', () => {
    const t = readTemplate({ dx: 2, fields: { name: { x: 100, y: 140 } } });
    const values = fieldValues({}, 'U13, М, 46', { place: 1 }, { name: '<img src=x onerror=alert(1)>', club: 'A&B' });
    const doc = diplomaDoc(t, [{ values }], 'javascript:alert(1)')!;
    const text = String(doc.body);
    expect(text).toContain('left:102mm;top:140mm');
    expect(text).not.toContain('<img');
    expect(text).toContain('&lt;img src=x');
    expect(text).toContain('A&amp;B');
    expect(diplomaDoc(t, [], null)).toBeNull();
  });
});
