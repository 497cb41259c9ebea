// Standings of a round-robin group: wins, points and the ordered tie-breaks.
import type { Settings } from '../../model/documents';
import { samboCirclePts, type BoutResult } from './external';
import type { Bout, ResolvedBout } from './types';
import { winKeys } from './win-types';

export interface GroupRow {
  id: string;
  wins: number;
  /** Points; may be fractional in sambo. */
  pts: number;
  played: number;
  /** Won bouts per win type. */
  q: Record<string, number>;
  /** Total duration of the won bouts, s. */
  wt: number;
}

export interface GroupTable {
  key: string;
  rows: GroupRow[];
  /** The group has bouts and every bout that is not a tie-break bout is decided. */
  complete: boolean;
  /** A tie stays unbroken (places are withheld until the secretary decides). */
  unresolved: boolean;
  /** The tied athlete lists that stay undecided, in row order. */
  ties: string[][];
}

const WAZA = new Set(['waza', 'adv']);
const YUKO = new Set(['yuko', 'hantei', 'points', 'act', 'warn']);

const num = (v: unknown, d: number): number => (typeof v === 'number' && Number.isFinite(v) ? v : d);

/** Round-robin points of the winner of a result (the loser gets nothing). */
export function pointsOf(result: Pick<BoutResult, 'type'> | null | undefined, settings?: Pick<Settings, 'pts'> | null): number {
  const p = (settings?.pts ?? {}) as Partial<Record<'ippon' | 'waza' | 'yuko', unknown>>;
  const type = result?.type;
  if (typeof type === 'string' && WAZA.has(type)) return num(p.waza, 7);
  if (typeof type === 'string' && YUKO.has(type)) return num(p.yuko, 5);
  return num(p.ippon, 10);
}

export interface GroupInput {
  key: string;
  members: string[];
  bouts: Bout[];
  stateOf: (id: string) => ResolvedBout | null;
  settings: Settings;
  manualOrder?: unknown;
}

export function buildGroupTable(input: GroupInput): GroupTable {
  const { key, members, bouts, stateOf, settings } = input;
  const sport = settings?.sport;
  const sambo = sport === 'sambo';
  const rows = new Map<string, GroupRow>();
  for (const id of members) rows.set(id, { id, wins: 0, pts: 0, played: 0, q: {}, wt: 0 });
  // Head-to-head: the last decided bout of each pair, tie-break bouts included.
  const h2h = new Map<string, string>();
  const pairKey = (x: string, y: string) => (x < y ? `${x}\n${y}` : `${y}\n${x}`);
  let counted = 0;
  let complete = true;
  for (const b of bouts) {
    const s = stateOf(b.id);
    if (!s) {
      if (!b.tb) complete = false;
      continue;
    }
    if (s.status === 'done') h2h.set(pairKey(s.winner, s.loser), s.winner);
    if (b.tb) continue;
    counted++;
    if (s.status === 'pending' || s.status === 'ready') complete = false;
    if (s.status !== 'done') continue;
    const w = rows.get(s.winner);
    const l = rows.get(s.loser);
    const res = b.res as BoutResult;
    if (sambo) {
      const [pw, pl] = samboCirclePts(res, settings);
      if (w) w.pts += pw;
      if (l) l.pts += pl;
    } else if (w) w.pts += pointsOf(res, settings);
    if (w) {
      w.wins++;
      w.played++;
      const type = typeof res.type === 'string' ? res.type : '';
      w.q[type] = (w.q[type] ?? 0) + 1;
      w.wt += num(res.sec, 0);
    }
    if (l) l.played++;
  }
  complete = complete && counted > 0;

  let list = [...rows.values()];
  const order = new Map(list.map((r, i) => [r.id, i]));
  const primary = (r: GroupRow) => (sambo ? [r.pts, r.wins] : [r.wins, r.pts]);
  list.sort((x, y) => {
    const px = primary(x);
    const py = primary(y);
    return py[0]! - px[0]! || py[1]! - px[1]! || order.get(x.id)! - order.get(y.id)!;
  });

  const ties: string[][] = [];
  if (complete) {
    const keys = winKeys(sport);
    const quality = (id: string) => {
      const r = rows.get(id)!;
      return [...keys.map((k) => r.q[k] ?? 0), -r.wt];
    };
    const cmpQuality = (x: string, y: string) => {
      const a = quality(x);
      const b = quality(y);
      for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return b[i]! - a[i]!;
      return 0;
    };
    const beat = (x: string, y: string) => h2h.get(pairKey(x, y)) === x;
    const met = (x: string, y: string) => h2h.has(pairKey(x, y));

    const decide = (T: string[]): string[] => {
      if (T.length <= 1) return T;
      if (T.length === 2) {
        const [x, y] = T as [string, string];
        if (met(x, y)) return beat(x, y) ? [x, y] : [y, x];
        const c = cmpQuality(x, y);
        if (c === 0) {
          ties.push([x, y]);
          return T;
        }
        return c < 0 ? [x, y] : [y, x];
      }
      const count = new Map(T.map((x) => [x, T.filter((y) => y !== x && beat(x, y)).length]));
      const counts = new Set(count.values());
      if (counts.size > 1) {
        const levels = [...counts].sort((a, b) => b - a);
        return levels.flatMap((c) => decide(T.filter((x) => count.get(x) === c)));
      }
      const sorted = T.map((x, i) => ({ x, i })).sort((p, q) => cmpQuality(p.x, q.x) || p.i - q.i).map((p) => p.x);
      const runs: string[][] = [];
      for (const x of sorted) {
        const last = runs[runs.length - 1];
        if (last && cmpQuality(last[0]!, x) === 0) last.push(x);
        else runs.push([x]);
      }
      if (runs.length === 1) {
        ties.push(sorted);
        return sorted;
      }
      return runs.flatMap(decide);
    };

    const out: GroupRow[] = [];
    for (let i = 0; i < list.length; ) {
      let j = i + 1;
      const pi = primary(list[i]!);
      while (j < list.length) {
        const pj = primary(list[j]!);
        if (pj[0] !== pi[0] || pj[1] !== pi[1]) break;
        j++;
      }
      const run = list.slice(i, j).map((r) => r.id);
      if (run.length > 1) {
        const before = ties.length;
        const decided = decide(run);
        if (sport !== 'games' && ties.length === before && run.some((x, a) => run.some((y, b) => b > a && !met(x, y)))) {
          ties.push(decided);
        }
        for (const id of decided) out.push(rows.get(id)!);
      } else out.push(list[i]!);
      i = j;
    }
    list = out;
  }

  let unresolved = ties.length > 0;
  const manual = input.manualOrder;
  if (complete && Array.isArray(manual)) {
    const at = new Map<string, number>();
    manual.forEach((id, i) => {
      if (typeof id === 'string' && !at.has(id)) at.set(id, i);
    });
    const idx = new Map(list.map((r, i) => [r.id, i]));
    list = list.slice().sort((x, y) => (at.get(x.id) ?? -1) - (at.get(y.id) ?? -1) || idx.get(x.id)! - idx.get(y.id)!);
    unresolved = false;
    ties.length = 0;
  }
  return { key, rows: list, complete, unresolved, ties };
}
