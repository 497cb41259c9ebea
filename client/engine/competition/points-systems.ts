// The two sambo systems that cannot be laid out in advance: elimination after six penalty
// points (`pen6`) and after two defeats (`lose2`). Each next round is generated from the
// statistics of the rounds fought so far, once every bout of the category has a result.
import type { Settings } from '../../model/documents';
import { ath, BoutList, nextBoutNumber, win } from './bouts';
import { SAMBO_PEN, techPts, type BoutResult } from './external';
import { isAthlete, resolver } from './resolver';
import type { Bout, ByeRecord, Category, Stage } from './types';

/** Win types that count as a clean win in both systems. */
export const CLEAN_WINS: ReadonlySet<string> = new Set(['chist', 'sub', 'adv', 'hansoku', 'snyat', 'fusen', 'kiken']);

type Score = Record<string, unknown> | undefined;
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

function sidesOf(res: BoutResult): { w: Score; l: Score } {
  const a = (res.a ?? undefined) as Score;
  const b = (res.b ?? undefined) as Score;
  return res.win === 'b' ? { w: b, l: a } : { w: a, l: b };
}

/** Penalty points of a bout, [winner, loser]. */
export function pen6Pts(res: BoutResult | null | undefined): [number, number] {
  if (!res || typeof res !== 'object') return [2.5, 3];
  if (CLEAN_WINS.has(res.type)) return [0, 4];
  if (res.type === 'points') {
    const { w, l } = sidesOf(res);
    const total = (s: Score, o: Score) => techPts(s as never) + SAMBO_PEN[Math.min(3, num(o?.w))]!;
    const margin = total(w, l) - total(l, w);
    if (margin >= 4) return [1, 3];
    if (margin >= 1) return [2, 3];
  }
  return [2.5, 3];
}

/** Classification points of a bout, [winner, loser] (more is better). */
export function lose2Pts(res: BoutResult | null | undefined): [number, number] {
  if (!res || typeof res !== 'object') return [2, 0];
  if (CLEAN_WINS.has(res.type)) return [4, 0];
  if (res.type === 'points') {
    const { w, l } = sidesOf(res);
    const tw = techPts(w as never);
    const tl = techPts(l as never);
    if (tw - tl >= 1) return tl > 0 ? [3, 1] : [3, 0];
  }
  return [2, 0];
}

export interface PointsStat {
  id: string;
  /** Draw position + 1. */
  n: number;
  /** pen6: penalty total; lose2: classification points. */
  pen: number;
  win: number;
  loss: number;
  /** Round in which the athlete was eliminated; 0 while still in. */
  out: number;
  /** Latest round the athlete was drawn in, free rounds included. */
  last: number;
  /** Free rounds. */
  bye: number;
  /** Opponents met in decided bouts. */
  met: string[];
}

type System = 'pen6' | 'lose2';
const STAGES_OF: Record<System, ReadonlySet<string>> = { pen6: new Set(['pen6']), lose2: new Set(['lose2', 'lose2g']) };

function byesOf(cat: Category): ByeRecord[] {
  return Array.isArray(cat.byes) ? cat.byes.filter((b) => b && typeof b === 'object' && isAthlete(b.id)) : [];
}

const roundOf = (b: { round?: unknown }): number => (typeof b.round === 'number' && Number.isFinite(b.round) ? b.round : 0);

function stats(system: System, cat: Category, settings?: Settings | null): PointsStat[] {
  const r = resolver(cat, settings);
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const rows = new Map<string, PointsStat>();
  slots.forEach((id, i) => {
    if (isAthlete(id) && !rows.has(id)) rows.set(id, { id, n: i + 1, pen: 0, win: 0, loss: 0, out: 0, last: 0, bye: 0, met: [] });
  });
  for (const b of byesOf(cat)) {
    const row = rows.get(b.id);
    if (!row) continue;
    row.bye++;
    row.last = Math.max(row.last, num(b.round));
  }
  const stages = STAGES_OF[system];
  const bouts = r.bouts
    .filter((b) => stages.has(b.stage))
    .map((b, i) => ({ b, i }))
    .sort((x, y) => roundOf(x.b) - roundOf(y.b) || x.i - y.i)
    .map((x) => x.b);
  const lose2Defeats = new Map<string, number>();
  for (const b of bouts) {
    const s = r.st[b.id]!;
    const round = roundOf(b);
    for (const id of [s.a, s.b]) {
      const row = rows.get(id);
      if (row) row.last = Math.max(row.last, round);
    }
    if (s.status !== 'done') continue;
    const w = rows.get(s.winner);
    const l = rows.get(s.loser);
    const [pw, pl] = system === 'pen6' ? pen6Pts(b.res) : lose2Pts(b.res);
    if (w) {
      w.pen += pw;
      w.win++;
      if (!w.met.includes(s.loser)) w.met.push(s.loser);
    }
    if (l) {
      l.pen += pl;
      l.loss++;
      if (!l.met.includes(s.winner)) l.met.push(s.winner);
    }
    if (system === 'pen6') {
      if (l && !l.out && l.pen >= 6) l.out = round;
      if (w && !w.out && w.pen >= 6 && round <= 2) w.out = round;
    } else if (l && b.stage === 'lose2') {
      const d = (lose2Defeats.get(l.id) ?? 0) + 1;
      lose2Defeats.set(l.id, d);
      if (!l.out && d >= 2) l.out = round;
    }
  }
  return [...rows.values()];
}

export function pen6Stat(cat: Category, settings?: Settings | null): PointsStat[] {
  return stats('pen6', cat, settings);
}

export function lose2Stat(cat: Category, settings?: Settings | null): PointsStat[] {
  return stats('lose2', cat, settings);
}

/** Subgroup key → its members' statistics, in order of number. */
function subgroups(cat: Category, st: PointsStat[]): Record<string, PointsStat[]> {
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const byId = new Map(st.map((s) => [s.id, s]));
  const out: Record<string, PointsStat[]> = {};
  const pg = cat.pgroups && typeof cat.pgroups === 'object' ? cat.pgroups : {};
  for (const key of Object.keys(pg).sort()) {
    const idx = Array.isArray(pg[key]) ? pg[key]! : [];
    const list: PointsStat[] = [];
    for (const i of idx) {
      const row = Number.isInteger(i) ? byId.get(slots[i] as string) : undefined;
      if (row && !list.includes(row)) list.push(row);
    }
    out[key] = list.sort((x, y) => x.n - y.n);
  }
  return out;
}

function alive(cat: Category, st: PointsStat[]): Record<string, PointsStat[]> {
  const out: Record<string, PointsStat[]> = {};
  for (const [k, list] of Object.entries(subgroups(cat, st))) out[k] = list.filter((s) => !s.out);
  return out;
}

/** Subgroup key → athletes not yet eliminated. */
export function pen6Alive(cat: Category, st?: PointsStat[]): Record<string, PointsStat[]> {
  return alive(cat, st ?? pen6Stat(cat));
}

export function lose2Alive(cat: Category, st?: PointsStat[]): Record<string, PointsStat[]> {
  return alive(cat, st ?? lose2Stat(cat));
}

/** Round 1 as the draw lays it out: pairs in subgroup order, the last of an odd subgroup free. */
export function pointsRoundOne(system: System, slots: (string | null)[], pgroups: Record<string, number[]>): { matches: Bout[]; byes: ByeRecord[] } {
  const list = new BoutList();
  const byes: ByeRecord[] = [];
  for (const key of Object.keys(pgroups).sort()) {
    const ids = pgroups[key]!.map((i) => slots[i]).filter(isAthlete);
    if (ids.length % 2) byes.push({ round: 1, id: ids.pop()!, group: key });
    for (let i = 0; i + 1 < ids.length; i += 2) {
      list.add({ stage: system, label: '1-й круг', round: 1, group: key, a: ath(ids[i]!), b: ath(ids[i + 1]!) });
    }
  }
  return { matches: list.bouts, byes };
}

export interface NextRound {
  matches: Bout[];
  byes: ByeRecord[];
}

function lastRound(cat: Category): number {
  let r = 0;
  for (const b of Array.isArray(cat.matches) ? cat.matches : []) if (b) r = Math.max(r, roundOf(b));
  for (const b of byesOf(cat)) r = Math.max(r, num(b.round));
  return r;
}

const hasMet = (x: PointsStat, y: PointsStat) => x.met.includes(y.id);

/** Pairs a subgroup for a new round: one free round when odd, then unmet opponents first. */
function pairRound(members: PointsStat[]): { pairs: [PointsStat, PointsStat][]; free: PointsStat | null } {
  let rest = members.slice().sort((x, y) => x.n - y.n);
  let free: PointsStat | null = null;
  if (rest.length % 2) {
    free = rest.reduce((best, s) => (s.bye < best.bye || (s.bye === best.bye && s.n > best.n) ? s : best));
    rest = rest.filter((s) => s !== free);
  }
  const paired = new Set<PointsStat>();
  const pairs: [PointsStat, PointsStat][] = [];
  for (const x of rest) {
    if (paired.has(x)) continue;
    const y = rest.find((o) => o !== x && !paired.has(o) && !hasMet(x, o));
    if (!y) continue;
    pairs.push([x, y]);
    paired.add(x);
    paired.add(y);
  }
  const left = rest.filter((s) => !paired.has(s));
  for (let i = 0; i + 1 < left.length; i += 2) pairs.push([left[i]!, left[i + 1]!]);
  return { pairs, free };
}

function blocked(cat: Category, settings: Settings | null | undefined, finals: ReadonlySet<string>): boolean {
  const r = resolver(cat, settings);
  return r.bouts.some((b) => {
    const s = r.st[b.id]!.status;
    return s === 'pending' || s === 'ready' || finals.has(b.stage);
  });
}

/** Head-to-head in the bouts of the given stages: the winner of their last decided bout, if any. */
function headToHead(cat: Category, settings: Settings | null | undefined, stages: ReadonlySet<string>) {
  const r = resolver(cat, settings);
  const last = new Map<string, string>();
  for (const b of r.bouts) {
    if (!stages.has(b.stage)) continue;
    const s = r.st[b.id]!;
    if (s.status === 'done') last.set([s.winner, s.loser].sort().join('\n'), s.winner);
  }
  return (x: string, y: string): string | undefined => last.get([x, y].sort().join('\n'));
}

function roundBouts(system: System, list: BoutList, byes: ByeRecord[], round: number, key: string, members: PointsStat[], stage: Stage = system) {
  const { pairs, free } = pairRound(members);
  if (free) byes.push({ round, id: free.id, group: key });
  for (const [x, y] of pairs) list.add({ stage, label: `${round}-й круг`, round, group: key, a: ath(x.id), b: ath(y.id) });
}

const FINALS_PEN6: ReadonlySet<string> = new Set(['final']);
const FINALS_LOSE2: ReadonlySet<string> = new Set(['final', 'bronze']);

/** The next round of a `pen6` category, or null when none is due. */
export function pen6Next(cat: Category, settings?: Settings | null): NextRound | null {
  if (!cat || blocked(cat, settings, FINALS_PEN6)) return null;
  const st = pen6Stat(cat, settings);
  const al = pen6Alive(cat, st);
  const keys = Object.keys(al);
  const round = lastRound(cat) + 1;
  const list = new BoutList(nextBoutNumber(cat));
  const byes: ByeRecord[] = [];
  const due = keys.some((k) => al[k]!.length >= 3 || (al[k]!.length === 2 && !hasMet(al[k]![0]!, al[k]![1]!)));
  if (due) {
    for (const k of keys) {
      const members = al[k]!;
      if (members.length < 2) continue;
      if (keys.length === 1 && members.length === 2) {
        list.add({ stage: 'final', label: 'Финал', round, a: ath(members[0]!.id), b: ath(members[1]!.id), placeW: 1, placeL: 2 });
      } else roundBouts('pen6', list, byes, round, k, members);
    }
    return list.bouts.length || byes.length ? { matches: list.bouts, byes } : null;
  }
  if (keys.length !== 2) return null;
  const h2h = headToHead(cat, settings, STAGES_OF.pen6);
  const bestTwo = (k: string): PointsStat[] | null => {
    const all = subgroups(cat, st)[k] ?? [];
    const live = all.filter((s) => !s.out).sort((x, y) => y.win - x.win || x.pen - y.pen || x.n - y.n);
    if (live.length >= 2) {
      const [x, y] = live as [PointsStat, PointsStat];
      return h2h(x.id, y.id) === y.id ? [y, x] : [x, y];
    }
    const outs = all.filter((s) => s.out).sort((x, y) => y.out - x.out || y.win - x.win || x.pen - y.pen || x.n - y.n);
    const two = [...live, ...outs].slice(0, 2);
    return two.length === 2 ? two : null;
  };
  const A = bestTwo(keys[0]!);
  const B = bestTwo(keys[1]!);
  if (!A || !B) return null;
  const s1 = list.add({ stage: 'semi', label: 'Полуфинал', round, a: ath(A[0]!.id), b: ath(B[1]!.id), placeL: 3 });
  const s2 = list.add({ stage: 'semi', label: 'Полуфинал', round, a: ath(B[0]!.id), b: ath(A[1]!.id), placeL: 3 });
  list.add({ stage: 'final', label: 'Финал', round: round + 1, a: win(s1.id), b: win(s2.id), placeW: 1, placeL: 2 });
  return { matches: list.bouts, byes };
}

/** Ranks of a `lose2` subgroup: the athletes still in, then the eliminated. */
export function lose2Ranks(cat: Category, st: PointsStat[], key: string, settings?: Settings | null): PointsStat[] {
  const all = subgroups(cat, st)[key] ?? [];
  const h2h = headToHead(cat, settings, STAGES_OF.lose2);
  const live = all.filter((s) => !s.out).sort((x, y) => y.pen - x.pen || y.win - x.win || x.n - y.n);
  // Within equal points and wins, the head-to-head decides (for more than two: bouts won among them).
  const ranked: PointsStat[] = [];
  for (let i = 0; i < live.length; ) {
    let j = i + 1;
    while (j < live.length && live[j]!.pen === live[i]!.pen && live[j]!.win === live[i]!.win) j++;
    const run = live.slice(i, j);
    const beats = (x: PointsStat) => run.filter((y) => y !== x && h2h(x.id, y.id) === x.id).length;
    ranked.push(...run.map((s) => ({ s, w: beats(s) })).sort((p, q) => q.w - p.w || p.s.n - q.s.n).map((p) => p.s));
    i = j;
  }
  const outs = all.filter((s) => s.out).sort((x, y) => y.out - x.out || y.pen - x.pen || y.win - x.win || x.n - y.n);
  return [...ranked, ...outs];
}

/** The next round of a `lose2` category (rounds, group finals, cross finals), or null. */
export function lose2Next(cat: Category, settings?: Settings | null): NextRound | null {
  if (!cat || blocked(cat, settings, FINALS_LOSE2)) return null;
  const st = lose2Stat(cat, settings);
  const al = lose2Alive(cat, st);
  const keys = Object.keys(al);
  const round = lastRound(cat) + 1;
  const list = new BoutList(nextBoutNumber(cat));
  const byes: ByeRecord[] = [];
  const big = keys.filter((k) => al[k]!.length > 3);
  if (big.length) {
    for (const k of big) roundBouts('lose2', list, byes, round, k, al[k]!);
    return { matches: list.bouts, byes };
  }
  for (const k of keys) {
    const members = al[k]!;
    for (let i = 0; i < members.length; i++)
      for (let j = i + 1; j < members.length; j++)
        if (!hasMet(members[i]!, members[j]!))
          list.add({ stage: 'lose2g', label: 'Групповой финал', round, group: k, a: ath(members[i]!.id), b: ath(members[j]!.id) });
  }
  if (list.bouts.length) return { matches: list.bouts, byes };
  if (keys.length !== 2) return null;
  const A = lose2Ranks(cat, st, keys[0]!, settings);
  const B = lose2Ranks(cat, st, keys[1]!, settings);
  const cross: [string, Stage, number, number][] = [
    ['Финал', 'final', 1, 2],
    ['За 3-е место', 'bronze', 3, 4],
    ['За 5-е место', 'bronze', 5, 6],
  ];
  cross.forEach(([label, stage, pw, pl], r) => {
    if (A[r] && B[r]) list.add({ stage, label, round, a: ath(A[r]!.id), b: ath(B[r]!.id), placeW: pw, placeL: pl });
  });
  return list.bouts.length ? { matches: list.bouts, byes } : null;
}

/** The next round due in a points-system category, appended to a copy; the category itself when none is due. */
export function withNextRound<T extends Category>(cat: T, settings?: Settings | null): T {
  const next = cat.system === 'pen6' ? pen6Next(cat, settings) : cat.system === 'lose2' ? lose2Next(cat, settings) : null;
  if (!next) return cat;
  return {
    ...cat,
    matches: [...(Array.isArray(cat.matches) ? cat.matches : []), ...next.matches],
    byes: [...(Array.isArray(cat.byes) ? cat.byes : []), ...next.byes],
  };
}
