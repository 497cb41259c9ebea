// Writing a weight, shared by typing and the scales: reading the typed text and the athlete's
// weigh-in fields that follow from a weight. Pure apart from the engine's category lookup.
import { JE, type Athlete, type Settings } from '../../foundation';

export type WeightRefusal = 'range' | 'unreadable';
export type WeightText = { kind: 'clear' } | { kind: 'kg'; kg: number } | { kind: 'bad'; reason: WeightRefusal };

export const TEXT_WEIGHT_RANGE = 'Вес должен быть от 10 до 300 кг.';
export const TEXT_WEIGHT_UNREADABLE = 'Вес не распознан: введите число, например 46,5.';
export function refusalText(reason: WeightRefusal): string {
  return reason === 'range' ? TEXT_WEIGHT_RANGE : TEXT_WEIGHT_UNREADABLE;
}

/** A refused weight names whose weight stayed, since the next athletes are weighed meanwhile. */
export function keptText(name: string, reason: WeightRefusal): string {
  return `${name}: вес не изменён. ${refusalText(reason)}`;
}

/**
 * "46,5", "46.5", " 46 " → 46.5 / 46; empty or zero → clear. Anything else keeps the stored weight:
 * an unreadable text, and a number no person weighs (a slipped digit, a reading of the platform).
 */
export function readWeightText(text: string): WeightText {
  const t = String(text ?? '').trim().replace(/\s+/g, '').replace(',', '.');
  if (t === '') return { kind: 'clear' };
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return { kind: 'bad', reason: 'unreadable' };
  const n = Number(t);
  if (n === 0) return { kind: 'clear' };
  if (!JE().isPlausibleWeight(n)) return { kind: 'bad', reason: 'range' };
  return { kind: 'kg', kg: JE().roundKg(n) };
}

/** The athlete with this weight (null clears it): category by group and sex, `ok` with a category. */
export function withWeight(a: Athlete, s: Pick<Settings, 'ages'>, kg: number | null): Athlete {
  if (kg === null) return { ...a, kg: null, cat: null, status: 'reg' };
  const cat = JE().weightFor(s, a.age, a.g, kg);
  return { ...a, kg, cat, status: cat ? 'ok' : 'reg' };
}

/**
 * Whether the text changes the stored weight. Only the weight counts: pressing Enter through the
 * list must not bring an absent athlete back or rewrite an unchanged row.
 */
export function changesWeight(a: Athlete, w: WeightText): boolean {
  if (w.kind === 'bad') return false;
  const stored = typeof a.kg === 'number' ? a.kg : null;
  return (w.kind === 'kg' ? w.kg : null) !== stored;
}

/** The stored weight as the field shows it. */
export function kgText(kg: unknown): string {
  return typeof kg === 'number' && Number.isFinite(kg) ? String(kg) : '';
}
