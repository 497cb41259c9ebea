// Bracket arithmetic: seeding order, bracket size and the lot numbers printed beside names.
import type { RandomSource } from './types';

/** The smallest power of two ≥ n (1 for n ≤ 1). */
export function nextPow2(n: number): number {
  let p = 1;
  while (p < n) p *= 2;
  return p;
}

export function isPow2(n: number): boolean {
  return Number.isInteger(n) && n > 0 && (n & (n - 1)) === 0;
}

/** Entry p is the seed number of bracket position p: 1, 8, 4, 5, 2, 7, 3, 6 for 8. */
export function seedOrder(size: number): number[] {
  let list = [1];
  while (list.length < size) {
    const m = 2 * list.length + 1;
    const next: number[] = [];
    for (const k of list) next.push(k, m - k);
    list = next;
  }
  return list;
}

/**
 * The lot number of draw position `index`: in a power-of-two bracket the index with its bits
 * reversed plus 1 (so lots 1 and 2 sit in different halves), otherwise the index plus 1.
 */
export function lotNumber(of: { slots?: unknown } | readonly unknown[] | number, index: number): number {
  const list = typeof of === 'number' ? null : Array.isArray(of) ? of : (of as { slots?: unknown })?.slots;
  const len = typeof of === 'number' ? of : Array.isArray(list) ? list.length : 0;
  if (!isPow2(len)) return index + 1;
  const bits = Math.log2(len);
  let r = 0;
  for (let b = 0; b < bits; b++) if (index & (1 << b)) r |= 1 << (bits - 1 - b);
  return r + 1;
}

/** The one shuffle every random choice of the draw uses; returns a shuffled copy. */
export function shuffle<T>(items: readonly T[], random: RandomSource): T[] {
  const a = items.slice();
  for (let t = a.length - 1; t >= 1; t--) {
    const j = Math.min(t, Math.floor(random() * (t + 1)));
    const x = a[t]!;
    a[t] = a[j]!;
    a[j] = x;
  }
  return a;
}

/** A reproducible random source (mulberry32) for tests, estimates and replays. */
export function seededRandom(seed: number): RandomSource {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
