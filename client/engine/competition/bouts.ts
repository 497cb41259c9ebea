// The bouts each system lays out in advance. Bouts name their sides by reference (a draw
// position, an athlete, the winner or loser of another bout, a place in a group); the resolver
// turns references into athletes on every reading.
import type { Bout, Category, Ref, Stage } from './types';

const PAIRS: Readonly<Record<number, readonly [number, number][]>> = {
  2: [[0, 1]],
  3: [[0, 1], [0, 2], [2, 1]],
  4: [[0, 1], [3, 2], [0, 2], [1, 3], [0, 3], [2, 1]],
  5: [[0, 1], [4, 3], [0, 2], [1, 3], [0, 3], [2, 4], [0, 4], [2, 1], [4, 1], [3, 2]],
  6: [[0, 1], [5, 2], [4, 3], [0, 2], [1, 3], [5, 4], [0, 3], [2, 4], [1, 5], [0, 4], [3, 5], [2, 1], [0, 5], [4, 1], [3, 2]],
};

/** Round-robin pair order of a group of `size` (fixed tables up to 6, the circle method above). */
export function pairOrder(size: number): [number, number][] {
  if (size < 2) return [];
  const fixed = PAIRS[size];
  if (fixed) return fixed.map(([x, y]) => [x, y]);
  const list: number[] = [];
  for (let i = 0; i < size; i++) list.push(i);
  if (size % 2) list.push(-1);
  const len = list.length;
  const out: [number, number][] = [];
  for (let r = 0; r < len - 1; r++) {
    for (let c = 0; c < len / 2; c++) {
      const x = list[c]!;
      const y = list[len - 1 - c]!;
      if (x >= 0 && y >= 0) out.push([x, y]);
    }
    list.splice(1, 0, list.pop()!);
  }
  return out;
}

/** The pair order cut into rounds of floor(size / 2) bouts (at least 1). */
export function pairRounds(size: number): [number, number][][] {
  const pairs = pairOrder(size);
  const per = Math.max(1, Math.floor(size / 2));
  const rounds: [number, number][][] = [];
  for (let i = 0; i < pairs.length; i += per) rounds.push(pairs.slice(i, i + per));
  return rounds;
}

export const pos = (i: number): Ref => ({ t: 's', i });
export const ath = (id: string): Ref => ({ t: 'a', id });
export const win = (m: string): Ref => ({ t: 'w', m });
export const lose = (m: string): Ref => ({ t: 'l', m });
export const beaten = (qf: string, k: number): Ref => ({ t: 'ld', qf, k });
export const gplace = (g: string, p: number): Ref => ({ t: 'g', g, p });

/** Numbers bouts as they are created: "m1", "m2", … continuing from `start`. */
export class BoutList {
  readonly bouts: Bout[] = [];
  constructor(private next = 1) {}
  add(fields: Omit<Bout, 'id' | 'res'>): Bout {
    const b = { id: `m${this.next++}`, ...fields, res: null } as Bout;
    this.bouts.push(b);
    return b;
  }
}

export function rrBouts(n: number): Bout[] {
  const list = new BoutList();
  for (const [x, y] of pairOrder(n)) list.add({ stage: 'rr', label: 'Круговая', group: 'all', a: pos(x), b: pos(y) });
  return list.bouts;
}

export function bo3Bouts(): Bout[] {
  const list = new BoutList();
  const m1 = list.add({ stage: 'bo3', label: 'Схватка 1', a: pos(0), b: pos(1) });
  const m2 = list.add({ stage: 'bo3', label: 'Схватка 2', a: pos(1), b: pos(0) });
  list.add({ stage: 'bo3', label: 'Схватка 3', a: pos(0), b: pos(1), cond: 'bo3', dep: [m1.id, m2.id] });
  return list.bouts;
}

/** Group bouts of several groups, round r of every group before round r + 1 of any. */
function groupRounds(list: BoutList, groups: Record<string, number[]>, keys: string[]): void {
  const rounds = keys.map((k) => pairRounds(groups[k]!.length));
  const most = Math.max(0, ...rounds.map((r) => r.length));
  for (let r = 0; r < most; r++) {
    keys.forEach((k, gi) => {
      const members = groups[k]!;
      for (const [x, y] of rounds[gi]![r] ?? []) {
        list.add({ stage: 'group', label: `Группа ${k}`, group: k, a: pos(members[x]!), b: pos(members[y]!) });
      }
    });
  }
}

export function mixedBouts(groups: Record<string, number[]>): Bout[] {
  const list = new BoutList();
  groupRounds(list, groups, ['A', 'B']);
  const s1 = list.add({ stage: 'semi', label: 'Полуфинал', a: gplace('A', 1), b: gplace('B', 2), placeL: 3 });
  const s2 = list.add({ stage: 'semi', label: 'Полуфинал', a: gplace('B', 1), b: gplace('A', 2), placeL: 3 });
  list.add({ stage: 'final', label: 'Финал', a: win(s1.id), b: win(s2.id), placeW: 1, placeL: 2 });
  return list.bouts;
}

export function foursBouts(groups: Record<string, number[]>): Bout[] {
  const list = new BoutList();
  groupRounds(list, groups, Object.keys(groups));
  return list.bouts;
}

function roundLabel(d: number): string {
  if (d === 1) return 'Финал';
  if (d === 2) return 'Полуфинал';
  if (d === 3) return '1/4 финала';
  return `1/${2 ** (d - 1)} финала`;
}

/**
 * Elimination brackets of `size` positions. `ko` and `repfin` build every round; `repf` builds
 * the main bracket up to the quarter-finals and then its own repechage, semi-finals and final.
 */
export function bracketBouts(system: 'ko' | 'repf' | 'repfin', size: number): Bout[] {
  const L = Math.round(Math.log2(size));
  const list = new BoutList();
  const last = system === 'repf' ? L - 3 : L - 1;
  const rounds: Bout[][] = [];
  for (let r = 0; r <= last; r++) {
    const d = L - r;
    const count = size / 2 ** (r + 1);
    const row: Bout[] = [];
    for (let x = 0; x < count; x++) {
      const a = r === 0 ? pos(2 * x) : win(rounds[r - 1]![2 * x]!.id);
      const b = r === 0 ? pos(2 * x + 1) : win(rounds[r - 1]![2 * x + 1]!.id);
      const fields: Omit<Bout, 'id' | 'res'> = { stage: (d === 1 ? 'final' : 'main') as Stage, label: roundLabel(d), round: r, a, b };
      if (d === 1) Object.assign(fields, { placeW: 1, placeL: 2 });
      else if (system === 'ko') fields.placeL = 2 ** (d - 1) + 1;
      else if (system === 'repfin' && size === 4 && d === 2) fields.placeL = 3;
      row.push(list.add(fields));
    }
    rounds.push(row);
  }
  if (system === 'repfin' && size >= 8) repfinRepechage(list, rounds[L - 2]!, L);
  if (system === 'repf') repfRepechage(list, rounds[L - 3]!, L);
  return list.bouts;
}

/** Consolation for everyone beaten by a finalist: one chain per semi-final, ending in a bronze bout. */
function repfinRepechage(list: BoutList, semis: Bout[], L: number): void {
  const steps = L - 2;
  const prev: (Bout | null)[] = [null, null];
  for (let s = 0; s < steps; s++) {
    semis.forEach((e, side) => {
      const lastStep = s === steps - 1;
      const a = s === 0 ? beaten(e.id, 0) : win(prev[side]!.id);
      const b = beaten(e.id, s + 1);
      prev[side] = lastStep
        ? list.add({ stage: 'bronze', label: 'За 3-е место', a, b, placeW: 3, placeL: 5 })
        : list.add({ stage: 'rep', label: 'Утешительная', a, b, placeL: 7 });
    });
  }
}

/** Consolation for everyone beaten by a semi-finalist (repechage from the quarter-finals). */
function repfRepechage(list: BoutList, quarters: Bout[], L: number): void {
  const K = L - 2;
  const chain: Ref[] = quarters.map((q) => beaten(q.id, 0));
  for (let k = 1; k <= K - 1; k++) {
    quarters.forEach((q, i) => {
      const b = list.add({ stage: 'rep', label: 'Утешительная', a: chain[i]!, b: beaten(q.id, k) });
      chain[i] = win(b.id);
    });
  }
  const r1 = list.add({ stage: 'rep', label: 'Утешительная', round: 'rep', a: chain[0]!, b: chain[1]!, placeL: 7 });
  const r2 = list.add({ stage: 'rep', label: 'Утешительная', round: 'rep', a: chain[2]!, b: chain[3]!, placeL: 7 });
  const s1 = list.add({ stage: 'semi', label: 'Полуфинал', round: L - 2, a: win(quarters[0]!.id), b: win(quarters[1]!.id) });
  const s2 = list.add({ stage: 'semi', label: 'Полуфинал', round: L - 2, a: win(quarters[2]!.id), b: win(quarters[3]!.id) });
  list.add({ stage: 'bronze', label: 'За 3-е место', a: win(r1.id), b: lose(s2.id), placeW: 3, placeL: 5 });
  list.add({ stage: 'bronze', label: 'За 3-е место', a: win(r2.id), b: lose(s1.id), placeW: 3, placeL: 5 });
  list.add({ stage: 'final', label: 'Финал', round: L - 1, a: win(s1.id), b: win(s2.id), placeW: 1, placeL: 2 });
}

/** The number for a bout added to a category: one above every "m" + number id it already has. */
export function nextBoutNumber(cat: Category): number {
  const list = Array.isArray(cat.matches) ? cat.matches : [];
  let n = list.length;
  for (const b of list) {
    const m = /^m(\d+)$/.exec(typeof b?.id === 'string' ? b.id : '');
    if (m) n = Math.max(n, Number(m[1]));
  }
  return n + 1;
}
