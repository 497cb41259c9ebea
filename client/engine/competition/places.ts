// Places of a category, recomputed from its bouts and the settings on every reading (memoised
// by document identity). Only the secretary's overrides are stored.
import type { Settings } from '../../model/documents';
import type { GroupTable } from './group-table';
import { lose2Stat, pen6Alive, pen6Stat, type PointsStat } from './points-systems';
import { isAthlete, resolver, type Resolver } from './resolver';
import type { Bout, Category } from './types';
import { sameRules } from '../same-rules';

export interface PlaceRow {
  id: string;
  place: number;
  /** Groups of four: the group key. */
  group?: string;
  /** Games: the rank inside a shared third place. */
  sub?: number;
}

export interface Places {
  finished: boolean;
  rows: PlaceRow[];
}

const ELIMINATION = new Set(['ko', 'repf', 'repq', 'repfin']);

class PlaceBook {
  readonly at = new Map<string, PlaceRow>();
  give(id: unknown, place: unknown, extra?: { group?: string; sub?: number }): void {
    if (!isAthlete(id) || typeof place !== 'number' || !(place > 0)) return;
    const old = this.at.get(id);
    if (old && old.place <= place) return;
    this.at.set(id, { id, place, ...extra });
  }
  has(id: string): boolean {
    return this.at.has(id);
  }
  get size(): number {
    return this.at.size;
  }
  /**
   * Places the rest in rank order; equal keys share a place and the next place skips accordingly.
   * A first or second place is never shared: `untie` orders such a run and its members take
   * those places one by one, the rest of the run sharing the next.
   */
  rankRest(ids: string[], cmp: (x: string, y: string) => number, untie?: (run: string[]) => string[]): void {
    const rest = ids.filter((id) => !this.has(id)).sort(cmp);
    let count = this.size;
    for (let i = 0; i < rest.length; ) {
      let j = i + 1;
      while (j < rest.length && cmp(rest[i]!, rest[j]!) === 0) j++;
      let run = rest.slice(i, j);
      if (untie && run.length > 1 && count < 2) {
        run = untie(run);
        while (run.length > 1 && count < 2) this.give(run.shift(), ++count);
      }
      for (const id of run) this.give(id, count + 1);
      count += run.length;
      i = j;
    }
  }
}

const usable = (t: GroupTable | null): t is GroupTable => !!t && t.complete && !t.unresolved;

function groupPlaces(book: PlaceBook, t: GroupTable, games: boolean, group?: string): void {
  const extra = group ? { group } : {};
  t.rows.forEach((row, k) => {
    if (games && t.rows.length >= 4 && k >= 2) book.give(row.id, 3, { ...extra, sub: k - 1 });
    else book.give(row.id, k + 1, extra);
  });
}

function repDepth(r: Resolver, bout: Bout, memo: Map<string, number>, seen: Set<string>): number {
  const known = memo.get(bout.id);
  if (known !== undefined) return known;
  if (seen.has(bout.id)) return 1;
  seen.add(bout.id);
  let d = 1;
  for (const ref of [bout.a, bout.b]) {
    const m = ref && (ref.t === 'w' || ref.t === 'l') ? r.byId[ref.m] : undefined;
    if (m && typeof m.round !== 'number') d = Math.max(d, 1 + repDepth(r, m, memo, seen));
  }
  seen.delete(bout.id);
  memo.set(bout.id, d);
  return d;
}

function eliminationRest(book: PlaceBook, r: Resolver, ids: string[]): void {
  // How far each athlete got: the round of his last main-bracket defeat, or 100 + depth in repechage.
  const memo = new Map<string, number>();
  const reached = new Map<string, number>();
  for (const b of r.bouts) {
    const s = r.st[b.id]!;
    if (s.status !== 'done') continue;
    const v = typeof b.round === 'number' ? b.round : 100 + repDepth(r, b, memo, new Set());
    reached.set(s.loser, Math.max(reached.get(s.loser) ?? -1, v));
  }
  book.rankRest(ids, (x, y) => (reached.get(y) ?? -1) - (reached.get(x) ?? -1));
}

function pointsRest(book: PlaceBook, r: Resolver, ids: string[], st: PointsStat[], cmp: (x: PointsStat, y: PointsStat) => number): void {
  const byId = new Map(st.map((s) => [s.id, s]));
  const ranked = ids.filter((id) => byId.has(id));
  // A round that leaves one athlete in can put out several at once, equal in every count (rounds 1
  // and 2 put out winners too): the bouts won among them, then the number decide the second place,
  // as for the last two alive.
  const untie = (run: string[]) => {
    const beat = (x: string) => run.filter((y) => y !== x && lastMeeting(r, x, y) === x).length;
    return run.map((id) => ({ id, w: beat(id), n: byId.get(id)!.n })).sort((p, q) => q.w - p.w || p.n - q.n).map((p) => p.id);
  };
  book.rankRest(ranked, (x, y) => cmp(byId.get(x)!, byId.get(y)!), untie);
}

function compute(cat: Category, settings: Settings | null | undefined): Places {
  const r = resolver(cat, settings);
  const games = settings?.sport === 'games';
  const book = new PlaceBook();
  const ids: string[] = [];
  for (const id of Array.isArray(cat.slots) ? cat.slots : []) if (isAthlete(id) && !ids.includes(id)) ids.push(id);
  const system = cat.system;

  let finished = true;
  if (system === 'solo') {
    if (ids[0]) book.give(ids[0], 1);
    finished = ids.length > 0;
  } else {
    let decided = true;
    for (const b of r.bouts) {
      const s = r.st[b.id]!;
      if (s.status === 'pending' || s.status === 'ready') {
        decided = false;
        continue;
      }
      if (b.placeW) book.give(s.winner, b.placeW);
      if (b.placeL) book.give(s.loser, b.placeL);
    }
    finished = decided && r.bouts.length > 0;
    if (system === 'rr') {
      const t = r.group('all');
      if (usable(t)) groupPlaces(book, t, games);
      else finished = false;
    } else if (system === 'groups') {
      for (const k of ['A', 'B']) {
        const t = r.group(k);
        if (!usable(t)) finished = false;
        else t.rows.forEach((row, i) => i >= 2 && book.give(row.id, 5 + 2 * (i - 2)));
      }
    } else if (system === 'fours') {
      const keys = cat.groups && typeof cat.groups === 'object' ? Object.keys(cat.groups) : [];
      if (!keys.length) finished = false;
      for (const k of keys) {
        const t = r.group(k);
        if (usable(t)) groupPlaces(book, t, games, k);
        else finished = false;
      }
    } else if (system === 'bo3') {
      const wins = new Map<string, number>();
      for (const b of r.bouts) {
        const s = r.st[b.id]!;
        if (s.status === 'done') wins.set(s.winner, (wins.get(s.winner) ?? 0) + 1);
      }
      const champ = ids.find((id) => (wins.get(id) ?? 0) >= 2);
      if (champ) {
        book.give(champ, 1);
        for (const id of ids.slice(0, 2)) if (id !== champ) book.give(id, 2);
      }
    } else if (system === 'pen6') {
      const st = pen6Stat(cat, settings);
      const al = pen6Alive(cat, st);
      const keys = Object.keys(al);
      const final = r.bouts.find((b) => b.stage === 'final');
      if (final) finished = finished && r.st[final.id]!.status === 'done';
      else {
        const live = keys.length === 1 ? al[keys[0]!]! : [];
        const met = live.length === 2 && live[0]!.met.includes(live[1]!.id);
        finished = finished && keys.length === 1 && (live.length <= 1 || met);
        if (finished && live.length === 2) {
          const [x, y] = live.slice().sort((p, q) => q.win - p.win || p.pen - q.pen || p.n - q.n) as [PointsStat, PointsStat];
          const h2h = lastMeeting(r, x.id, y.id);
          const [first, second] = h2h === y.id ? [y, x] : [x, y];
          book.give(first.id, 1);
          book.give(second.id, 2);
        } else if (finished && live.length === 1) book.give(live[0]!.id, 1);
      }
      if (finished) pointsRest(book, r, ids, st, (x, y) => y.last - x.last || y.win - x.win || x.pen - y.pen);
    } else if (system === 'lose2') {
      finished = finished && r.bouts.some((b) => b.stage === 'final');
      if (finished) pointsRest(book, r, ids, lose2Stat(cat, settings), (x, y) => y.last - x.last || y.pen - x.pen || y.win - x.win);
    } else if (ELIMINATION.has(system as string)) {
      if (finished) eliminationRest(book, r, ids);
    } else finished = false;
  }
  return { finished, rows: sortRows(book, ids) };
}

function lastMeeting(r: Resolver, x: string, y: string): string | undefined {
  let w: string | undefined;
  for (const b of r.bouts) {
    const s = r.st[b.id]!;
    if (s.status === 'done' && ((s.winner === x && s.loser === y) || (s.winner === y && s.loser === x))) w = s.winner;
  }
  return w;
}

function sortRows(book: PlaceBook, ids: string[]): PlaceRow[] {
  const order = [...ids, ...[...book.at.keys()].filter((id) => !ids.includes(id))];
  const idx = new Map(order.map((id, i) => [id, i]));
  return [...book.at.values()].sort((x, y) => {
    const gx = x.group ?? '';
    const gy = y.group ?? '';
    if (gx !== gy) return gx < gy ? -1 : 1;
    return x.place - y.place || (x.sub ?? 0) - (y.sub ?? 0) || idx.get(x.id)! - idx.get(y.id)!;
  });
}

function applyFix(p: Places, fix: unknown): Places {
  if (!fix || typeof fix !== 'object') return p;
  const f = fix as Record<string, unknown>;
  let changed = false;
  const rows = p.rows.map((row) => {
    const v = Object.prototype.hasOwnProperty.call(f, row.id) ? f[row.id] : undefined;
    if (typeof v !== 'number' || !Number.isFinite(v) || !(v > 0) || v === row.place) return row;
    changed = true;
    const out: PlaceRow = { id: row.id, place: v };
    if (row.group !== undefined) out.group = row.group;
    return out;
  });
  if (!changed) return p;
  const idx = new Map(p.rows.map((row, i) => [row.id, i]));
  rows.sort((x, y) => {
    const gx = x.group ?? '';
    const gy = y.group ?? '';
    if (gx !== gy) return gx < gy ? -1 : 1;
    return x.place - y.place || (x.sub ?? 0) - (y.sub ?? 0) || idx.get(x.id)! - idx.get(y.id)!;
  });
  return { finished: p.finished, rows };
}

/** Shared between callers through the memo: frozen, so nobody changes another screen's copy. */
function freeze(p: Places): Places {
  if (Object.isFrozen(p)) return p;
  p.rows.forEach((r) => Object.freeze(r));
  Object.freeze(p.rows);
  return Object.freeze(p);
}

const cache = new WeakMap<object, { settings: Settings | null | undefined; computed: Places; fixed: Places }>();

/**
 * The places of a category. `raw` leaves out the secretary's corrections (`placeFix`), as the
 * correction dialog needs. Memoised by the identity of the category and of the settings.
 */
export function computePlaces(cat: Category | null | undefined, settings?: Settings | null, opts?: { raw?: boolean }): Places {
  if (!cat || typeof cat !== 'object') return { finished: false, rows: [] };
  let hit = cache.get(cat);
  if (!hit || !sameRules(hit.settings, settings)) {
    const computed = compute(cat, settings);
    hit = { settings, computed: freeze(computed), fixed: freeze(applyFix(computed, cat.placeFix)) };
    cache.set(cat, hit);
  }
  return opts?.raw ? hit.computed : hit.fixed;
}
