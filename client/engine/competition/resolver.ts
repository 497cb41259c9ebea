// Resolves a category afresh from its draw and its stored results: every reference becomes an
// athlete (or a marker), every bout gets a status. Nothing is propagated by writing, so entering,
// correcting or cancelling a result needs no bookkeeping. A damaged or hand-edited document
// (cycles, references to missing bouts, bad indexes) leaves the affected bouts pending.
import type { Settings } from '../../model/documents';
import { buildGroupTable, type GroupTable } from './group-table';
import { EMPTY, UNK, type Bout, type ResolvedBout, type Ref, type Participant } from './types';
import { sameRules } from '../same-rules';

export interface Resolver {
  /** Bout id → its resolved state. */
  st: Record<string, ResolvedBout>;
  /** Bout id → bout record (the first of a repeated id). */
  byId: Record<string, Bout>;
  /** The bouts with a usable id, in list order. */
  bouts: Bout[];
  /** Group key → standings; null for a key the category has no group of. */
  group(key: string): GroupTable | null;
  /** The athletes the winner of a bout defeated on his way, in round order. */
  loserList(boutId: string): Participant[];
  /** Resolves one reference. */
  side(ref: unknown): Participant;
}

export const isAthlete = (s: unknown): s is string => typeof s === 'string' && s !== '' && s !== EMPTY && s !== UNK;

/** A resolution deeper than this is a damaged document, not a bracket. */
const MAX_DEPTH = 400;
const POINTS_STAGES = new Set(['pen6', 'lose2', 'lose2g']);

function boutsOf(cat: { matches?: unknown }): Bout[] {
  const list = Array.isArray(cat?.matches) ? (cat.matches as unknown[]) : [];
  return list.filter((b): b is Bout => !!b && typeof b === 'object' && typeof (b as Bout).id === 'string' && (b as Bout).id !== '');
}

function makeResolver(cat: Record<string, unknown>, settings: Settings): Resolver {
  const bouts = boutsOf(cat);
  const byId: Record<string, Bout> = Object.create(null);
  for (const b of bouts) if (!(b.id in byId)) byId[b.id] = b;
  const slots = Array.isArray(cat.slots) ? (cat.slots as unknown[]) : [];
  const groups = cat.groups && typeof cat.groups === 'object' ? (cat.groups as Record<string, unknown>) : {};
  const manual = cat.manualOrder && typeof cat.manualOrder === 'object' ? (cat.manualOrder as Record<string, unknown>) : {};
  const st: Record<string, ResolvedBout> = Object.create(null);
  const tables = new Map<string, GroupTable | null>();
  const losers = new Map<string, Participant[]>();
  const visiting = new Set<string>();
  let depth = 0;

  function enter<T>(mark: string, fn: () => T): T | null {
    if (visiting.has(mark) || depth >= MAX_DEPTH) return null;
    visiting.add(mark);
    depth++;
    try {
      return fn();
    } finally {
      visiting.delete(mark);
      depth--;
    }
  }

  function stateOf(id: unknown): ResolvedBout | null {
    if (typeof id !== 'string') return null;
    const known = st[id];
    if (known) return known;
    const bout = byId[id];
    if (!bout) return null;
    const s = enter(`m:${id}`, () => compute(bout));
    if (s) st[id] = s;
    return s;
  }

  function compute(bout: Bout): ResolvedBout {
    const a = side(bout.a);
    const b = side(bout.b);
    const pending: ResolvedBout = { status: 'pending', a, b, winner: UNK, loser: UNK };
    if (bout.cond === 'bo3') {
      const dep = Array.isArray(bout.dep) ? bout.dep : [];
      const d1 = stateOf(dep[0]);
      const d2 = stateOf(dep[1]);
      if (!d1 || !d2 || d1.status !== 'done' || d2.status !== 'done') return pending;
      if (d1.winner === d2.winner) return { status: 'void', a, b, winner: EMPTY, loser: EMPTY };
    }
    if (a === UNK || b === UNK) return pending;
    if (a === EMPTY && b === EMPTY) return { status: 'void', a, b, winner: EMPTY, loser: EMPTY };
    if (a === EMPTY) return { status: 'bye', a, b, winner: b, loser: EMPTY };
    if (b === EMPTY) return { status: 'bye', a, b, winner: a, loser: EMPTY };
    // One athlete on both sides cannot be fought: only a damaged document does that.
    if (a === b) return pending;
    const res = bout.res as { aId?: unknown; bId?: unknown; win?: unknown } | null | undefined;
    if (res && typeof res === 'object' && res.aId === a && res.bId === b && (res.win === 'a' || res.win === 'b')) {
      return res.win === 'a'
        ? { status: 'done', a, b, winner: a, loser: b }
        : { status: 'done', a, b, winner: b, loser: a };
    }
    return { status: 'ready', a, b, winner: UNK, loser: UNK };
  }

  function side(ref: unknown): Participant {
    if (!ref || typeof ref !== 'object') return UNK;
    const r = ref as Ref;
    switch (r.t) {
      case 's': {
        if (!Number.isInteger(r.i) || r.i < 0 || r.i >= slots.length) return UNK;
        const v = slots[r.i];
        if (v === null || v === undefined || v === '' || v === EMPTY) return EMPTY;
        return typeof v === 'string' ? v : UNK;
      }
      case 'a':
        return typeof r.id === 'string' && r.id !== '' ? r.id : UNK;
      case 'w': {
        const s = stateOf(r.m);
        if (!s) return UNK;
        if (s.status === 'done' || s.status === 'bye') return s.winner;
        return s.status === 'void' ? EMPTY : UNK;
      }
      case 'l': {
        const s = stateOf(r.m);
        if (!s) return UNK;
        if (s.status === 'done') return s.loser;
        return s.status === 'bye' || s.status === 'void' ? EMPTY : UNK;
      }
      case 'ld': {
        const s = stateOf(r.qf);
        if (!s || !Number.isInteger(r.k) || r.k < 0) return UNK;
        if (s.status === 'void') return EMPTY;
        if (s.status !== 'done' && s.status !== 'bye') return UNK;
        return loserList(r.qf)[r.k] ?? EMPTY;
      }
      case 'g': {
        const t = typeof r.g === 'string' ? group(r.g) : null;
        if (!t || !t.complete || t.unresolved || !Number.isInteger(r.p) || r.p < 1) return UNK;
        return t.rows[r.p - 1]?.id ?? EMPTY;
      }
      default:
        return UNK;
    }
  }

  function loserList(boutId: string): Participant[] {
    const known = losers.get(boutId);
    if (known) return known;
    const s = stateOf(boutId);
    if (!s || (s.status !== 'done' && s.status !== 'bye')) return [];
    const out =
      enter(`ld:${boutId}`, () => {
        const bout = byId[boutId]!;
        const list: Participant[] = [];
        for (const ref of [bout.a, bout.b]) {
          if (!ref || typeof ref !== 'object' || (ref as Ref).t !== 'w') continue;
          const m = (ref as { m: string }).m;
          const e = stateOf(m);
          if (e && (e.status === 'done' || e.status === 'bye') && e.winner === s.winner) list.push(...loserList(m));
        }
        if (s.status === 'done') list.push(s.loser);
        return list;
      }) ?? [];
    losers.set(boutId, Object.freeze(out) as Participant[]);
    return out;
  }

  function group(key: string): GroupTable | null {
    if (tables.has(key)) return tables.get(key)!;
    const idx = Object.prototype.hasOwnProperty.call(groups, key) ? groups[key] : undefined;
    if (!Array.isArray(idx)) {
      tables.set(key, null);
      return null;
    }
    const t = enter(`g:${key}`, () => {
      const members: string[] = [];
      for (const i of idx) {
        const v = Number.isInteger(i) ? slots[i as number] : undefined;
        if (isAthlete(v) && !members.includes(v)) members.push(v);
      }
      const gb = bouts.filter((b) => b.group === key && !POINTS_STAGES.has(b.stage));
      return buildGroupTable({ key, members, bouts: gb, stateOf, settings, manualOrder: manual[key] });
    });
    // A group that refers back to itself stays unknown for this reading only.
    if (t) {
      t.rows.forEach((row) => Object.freeze(row));
      Object.freeze(t.rows);
      Object.freeze(t.ties);
      tables.set(key, Object.freeze(t));
    }
    return t;
  }

  for (const b of bouts) stateOf(b.id);
  // Shared by every caller through the memo: frozen, so no screen changes another one's reading.
  for (const id in st) Object.freeze(st[id]);
  return Object.freeze({ st: Object.freeze(st), byId: Object.freeze(byId), bouts: Object.freeze(bouts) as Bout[], group, loserList, side });
}

const cache = new WeakMap<object, { settings: Settings; r: Resolver }>();
const NO_SETTINGS: Settings = {};

/**
 * The resolver of a category. Memoised by the identity of the category document and of the
 * settings: documents are immutable (a change writes a new document), so screens may call it freely.
 */
export function resolver(cat: object | null | undefined, settings?: Settings | null): Resolver {
  const s = settings ?? NO_SETTINGS;
  if (!cat || typeof cat !== 'object') return makeResolver({}, s);
  const hit = cache.get(cat);
  if (hit && sameRules(hit.settings, s)) return hit.r;
  const r = makeResolver(cat as Record<string, unknown>, s);
  cache.set(cat, { settings: s, r });
  return r;
}
