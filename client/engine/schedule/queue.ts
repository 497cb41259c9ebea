// The queue of every mat: a pure function of the category list, the settings, the mats' live bout
// documents and the hall clock, so the mat panel, the scoreboards, the information board and the
// head judge all read the same answer. Three layers are memoised apart: what depends on the
// categories and settings only; what the live bouts add (a bout on one mat is offered on none,
// its athletes are busy); and the order, which depends on the clock only through the rest keys
// and is therefore kept for as long as no rest key changes.
import type { BoutState, Settings } from '../../model/documents';
import { remainMs } from '../board';
import { isAthlete } from '../competition/resolver';
import { STAGES } from '../competition/systems';
import type { Bout, ResolvedBout } from '../competition/types';
import { categoryBouts, isLaidOut, type BoutInfo } from './category-bouts';
import type { ScheduleCategory } from './estimate';
import { finalBlock, type FinalBlock } from './finals';
import { lastBoutTimes, restKey, restMinutes } from './rest';
import { anyGroupStart, boutSeconds, gapMin, groupStartAt, HALF_MINUTE_MS, matCount, matOrderOf, minRestMs } from './rules';
import { sameRules } from '../same-rules';

/** Why a bout of the upcoming list cannot be called yet. */
export type Wait = 'pending' | 'finals' | 'stage';

export interface QueueItem {
  cat: ScheduleCategory;
  bout: Bout;
  /** The bout's resolved state (athletes, status). */
  st: ResolvedBout;
  mat: number;
  /** Round index used by the order. */
  round: number;
  /** Null in the queue; in the second part of the upcoming list why it waits. */
  wait: Wait | null;
  /** The mat on which side a's (b's) athlete is on right now, 0 when none. */
  busyA: number;
  busyB: number;
}

export type MatDocs = Readonly<Record<string, BoutState | null | undefined>>;

export interface CategoryTimes {
  /** Expected start of the category's first coming bout. */
  start: number;
  /** Expected end of its last coming bout. */
  end: number;
}

export interface Schedule {
  readonly settings: Settings;
  /** Mats of the tournament, 1..8. */
  readonly mats: number;
  readonly finals: FinalBlock;
  /** Athlete id → latest result time. */
  readonly lastTimes: ReadonlyMap<string, number>;
  /** The ready bouts of a mat in the order it calls them. */
  queue(mat: number, now: number): readonly QueueItem[];
  /** The queue followed by the bouts that may not run yet (same order), cut to `count`. */
  upcoming(mat: number, count: number, now: number): readonly QueueItem[];
  /** Expected start per item, or null when no age group has a start time. */
  expectedStarts(mat: number, items: readonly QueueItem[], now: number): readonly number[] | null;
  /** Category id → expected start and end of its coming bouts on the mat; null as above. */
  categoryStarts(mat: number, now: number): ReadonlyMap<string, CategoryTimes> | null;
  /** Rest still due to an athlete, minutes rounded up (the panel's rest chip); 0 when none. */
  restMinutes(athleteId: string, now: number): number;
  /** The mat a bout is loaded on, 0 when none. */
  liveMat(catId: string, boutId: string): number;
}

// ---------------------------------------------------------------------------------------------
// Layer 1: the categories and the settings.

interface BaseItem {
  info: BoutInfo;
  cat: ScheduleCategory;
  mat: number;
  wait: Wait | null;
  /** The static parts of the order key. */
  s2: number;
  size: number;
  order: number;
  pos: number;
}

interface MatBase {
  ready: BaseItem[];
  waiting: BaseItem[];
}

interface Base {
  settings: Settings;
  finals: FinalBlock;
  lastTimes: ReadonlyMap<string, number>;
  minRest: number;
  byRounds: boolean;
  mats: Map<number, MatBase>;
  lives: Map<string, Live>;
}

const NO_MAT: MatBase = Object.freeze({ ready: [], waiting: [] }) as unknown as MatBase;
const FIRST_STAGE = STAGES[0]!.key;

const orderOf = (c: ScheduleCategory): number => (typeof c.order === 'number' && Number.isFinite(c.order) ? c.order : 999);
const matOf = (c: ScheduleCategory): number => {
  const m = Number(c.tatami);
  return Number.isInteger(m) && m > 0 ? m : 0;
};

/** A later games stage waits while the first stage of the same weight has athletes and is not finished. */
function stageWaits(cat: ScheduleCategory, byId: Map<string, ScheduleCategory>, settings: Settings): boolean {
  if (cat.stage === undefined || cat.stage === null || cat.stage === '' || cat.stage === FIRST_STAGE) return false;
  const base = typeof cat.base === 'string' && cat.base ? cat.base : String(cat.id).replace(/-s\d+$/, '');
  const first = byId.get(`${base}-${FIRST_STAGE}`);
  if (!first) return false;
  const hasAthletes = (Array.isArray(first.roster) ? first.roster : Array.isArray(first.ath) ? first.ath : []).length > 0;
  return hasAthletes && !(isLaidOut(first) && categoryBouts(first, settings).finished);
}

function buildBase(list: readonly ScheduleCategory[], settings: Settings): Base {
  const finals = finalBlock(list, settings);
  const byId = new Map<string, ScheduleCategory>();
  for (const c of list) if (c && typeof c.id === 'string') byId.set(c.id, c);
  const perMat = new Map<number, ScheduleCategory[]>();
  for (const c of list) {
    if (!c || !isLaidOut(c)) continue;
    const m = matOf(c);
    if (!m) continue;
    let l = perMat.get(m);
    if (!l) perMat.set(m, (l = []));
    l.push(c);
  }
  const mats = new Map<number, MatBase>();
  for (const [mat, cats] of perMat) {
    const sorted = cats.map((c, i) => ({ c, i })).sort((x, y) => orderOf(x.c) - orderOf(y.c) || x.i - y.i).map((x) => x.c);
    const ready: BaseItem[] = [];
    const waiting: BaseItem[] = [];
    for (const cat of sorted) {
      const cb = categoryBouts(cat, settings);
      if (!cb.ready.length && !cb.pending.length) continue;
      const waits = stageWaits(cat, byId, settings);
      const s2 = cat.stage === 's2' ? 1 : 0;
      const mk = (info: BoutInfo, wait: Wait | null, into: BaseItem[]) =>
        into.push({ info, cat, mat, wait, s2, size: -cb.total, order: orderOf(cat), pos: into.length });
      // Both lists are collected in running order, the bouts of a category in list order.
      const infos = cb.pending.length ? [...cb.ready, ...cb.pending].sort((x, y) => x.index - y.index) : cb.ready;
      for (const info of infos) {
        if (info.st.status !== 'ready') mk(info, waits ? 'stage' : 'pending', waiting);
        else if (waits) mk(info, 'stage', waiting);
        else if (info.finalBlock && !finals.open) mk(info, 'finals', waiting);
        else mk(info, null, ready);
      }
    }
    mats.set(mat, { ready, waiting });
  }
  return {
    settings,
    finals,
    lastTimes: lastBoutTimes(list),
    minRest: minRestMs(settings),
    byRounds: matOrderOf(settings) === 'rounds',
    mats,
    lives: new Map(),
  };
}

const baseCache = new WeakMap<object, { settings: Settings; base: Base }>();

function baseOf(list: readonly ScheduleCategory[], settings: Settings): Base {
  const hit = baseCache.get(list);
  if (hit && sameRules(hit.settings, settings)) return hit.base;
  const base = buildBase(list, settings);
  baseCache.set(list, { settings, base });
  return base;
}

// ---------------------------------------------------------------------------------------------
// Layer 2: the bouts live on the mats.

interface LiveDocs {
  key: string;
  /** "catId\nboutId" → mat. */
  bouts: Map<string, number>;
  /** Athlete id → mat. */
  athletes: Map<string, number>;
}

const asBoard = (d: BoutState | null | undefined): BoutState | null =>
  d && typeof d === 'object' && d.time && typeof d.time === 'object' ? (d as unknown as BoutState) : null;

const liveCache = new WeakMap<object, LiveDocs>();
const NO_DOCS: MatDocs = Object.freeze({});

function liveOf(docs: MatDocs): LiveDocs {
  const hit = liveCache.get(docs);
  if (hit) return hit;
  const bouts = new Map<string, number>();
  const athletes = new Map<string, number>();
  const parts: string[] = [];
  for (const [id, doc] of Object.entries(docs)) {
    const m = /^t(\d+)$/.exec(id);
    const s = asBoard(doc);
    if (!m || !s) continue;
    const mat = Number(m[1]);
    const a = typeof s.a?.id === 'string' ? s.a.id : '';
    const b = typeof s.b?.id === 'string' ? s.b.id : '';
    bouts.set(`${s.catId}\n${s.matchId}`, mat);
    for (const x of [a, b]) if (x) athletes.set(x, mat);
    parts.push(`${mat}|${s.catId}|${s.matchId}|${a}|${b}`);
  }
  const value = { key: parts.sort().join('\n'), bouts, athletes };
  liveCache.set(docs, value);
  return value;
}

interface Sorted {
  from: number;
  to: number;
  items: readonly QueueItem[];
}

interface LiveMat {
  ready: QueueItem[];
  readyKeys: BaseItem[];
  waiting: QueueItem[];
  waitingKeys: BaseItem[];
  sortedReady: Sorted | null;
  sortedWaiting: Sorted | null;
  upcoming: { from: number; to: number; all: readonly QueueItem[]; cuts: Map<number, readonly QueueItem[]> } | null;
}

interface Live {
  docs: LiveDocs;
  mats: Map<number, LiveMat>;
}

/** Live layers kept per base: a few, since mats load and unload bouts all day. */
const LIVE_KEEP = 8;

function liveLayer(base: Base, docs: LiveDocs): Live {
  const hit = base.lives.get(docs.key);
  if (hit) {
    base.lives.delete(docs.key);
    base.lives.set(docs.key, hit);
    return hit;
  }
  const live: Live = { docs, mats: new Map() };
  base.lives.set(docs.key, live);
  if (base.lives.size > LIVE_KEEP) base.lives.delete(base.lives.keys().next().value!);
  return live;
}

function liveMat(base: Base, live: Live, mat: number): LiveMat {
  const known = live.mats.get(mat);
  if (known) return known;
  const mb = base.mats.get(mat) ?? NO_MAT;
  const lm: LiveMat = { ready: [], readyKeys: [], waiting: [], waitingKeys: [], sortedReady: null, sortedWaiting: null, upcoming: null };
  const add = (x: BaseItem, items: QueueItem[], keys: BaseItem[]) => {
    if (live.docs.bouts.has(`${x.cat.id}\n${x.info.bout.id}`)) return;
    const busy = (id: string) => (isAthlete(id) ? (live.docs.athletes.get(id) ?? 0) : 0);
    items.push(
      Object.freeze({ cat: x.cat, bout: x.info.bout, st: x.info.st, mat, round: x.info.round, wait: x.wait, busyA: busy(x.info.st.a), busyB: busy(x.info.st.b) }),
    );
    keys.push(x);
  };
  for (const x of mb.ready) add(x, lm.ready, lm.readyKeys);
  for (const x of mb.waiting) add(x, lm.waiting, lm.waitingKeys);
  live.mats.set(mat, lm);
  return lm;
}

// ---------------------------------------------------------------------------------------------
// Layer 3: the order at a clock reading.

function sortAt(base: Base, items: QueueItem[], keys: BaseItem[], now: number): Sorted {
  if (!base.byRounds || items.length < 2) return { from: -Infinity, to: Infinity, items: Object.freeze(items.slice()) };
  let from = -Infinity;
  let to = Infinity;
  const minRest = base.minRest;
  // An athlete on a mat right now is called after everybody resting: his rest starts when he is done.
  const busyKey = Math.ceil(minRest / HALF_MINUTE_MS) + 1;
  const memo = new Map<string, number>();
  const keyOf = (id: string, busy: number): number => {
    if (!isAthlete(id)) return 0;
    if (busy) return busyKey;
    let k = memo.get(id);
    if (k === undefined) {
      const r = restKey(base.lastTimes.get(id), minRest, now);
      if (r.from > from) from = r.from;
      if (r.to < to) to = r.to;
      k = r.key;
      memo.set(id, k);
    }
    return k;
  };
  const rows = items.map((it, i) => ({ it, k: keys[i]!, rest: Math.max(keyOf(it.st.a, it.busyA), keyOf(it.st.b, it.busyB)) }));
  rows.sort(
    (x, y) =>
      x.k.s2 - y.k.s2 ||
      x.rest - y.rest ||
      x.it.round - y.it.round ||
      x.k.size - y.k.size ||
      x.k.order - y.k.order ||
      x.k.pos - y.k.pos,
  );
  return { from, to, items: Object.freeze(rows.map((r) => r.it)) };
}

const within = (s: { from: number; to: number } | null, now: number): boolean => !!s && now >= s.from && now < s.to;

function sortedReady(base: Base, lm: LiveMat, now: number): Sorted {
  if (!within(lm.sortedReady, now)) lm.sortedReady = sortAt(base, lm.ready, lm.readyKeys, now);
  return lm.sortedReady!;
}

function sortedWaiting(base: Base, lm: LiveMat, now: number): Sorted {
  if (!within(lm.sortedWaiting, now)) lm.sortedWaiting = sortAt(base, lm.waiting, lm.waitingKeys, now);
  return lm.sortedWaiting!;
}

function upcomingAll(base: Base, lm: LiveMat, now: number): NonNullable<LiveMat['upcoming']> {
  if (within(lm.upcoming, now)) return lm.upcoming!;
  const r = sortedReady(base, lm, now);
  const w = sortedWaiting(base, lm, now);
  lm.upcoming = { from: Math.max(r.from, w.from), to: Math.min(r.to, w.to), all: Object.freeze([...r.items, ...w.items]), cuts: new Map() };
  return lm.upcoming;
}

// ---------------------------------------------------------------------------------------------
// Expected start times.

function clockStart(settings: Settings, board: BoutState | null, now: number): number {
  const gap = gapMin(settings) * 60_000;
  if (!board || board.phase === 'end' || board.phase === 'decision') return now;
  // The board's readings are in its writer's clock, which is the hall clock plus its offset.
  const off = typeof board.off === 'number' && Number.isFinite(board.off) ? board.off : 0;
  const left = board.gs ? 0 : remainMs(board, now + off);
  return now + (Number.isFinite(left) ? left : 0) + gap;
}

function startsOf(settings: Settings, board: BoutState | null, items: readonly QueueItem[], now: number): number[] {
  const gap = gapMin(settings) * 60_000;
  let clock = clockStart(settings, board, now);
  const groupStart = new Map<unknown, number | null>();
  return items.map((it) => {
    let g = groupStart.get(it.cat.age);
    if (g === undefined) groupStart.set(it.cat.age, (g = groupStartAt(settings, it.cat.age, now)));
    const start = g !== null && g > clock ? g : clock;
    clock = start + boutSeconds(settings, it.cat.age) * 1000 + gap;
    return start;
  });
}

// ---------------------------------------------------------------------------------------------

class MatSchedule implements Schedule {
  readonly mats: number;
  private readonly starts = new Map<number, { items: readonly QueueItem[]; now: number; value: readonly number[] | null }>();

  constructor(
    private readonly base: Base,
    private readonly live: Live,
    private readonly docs: MatDocs,
  ) {
    this.mats = matCount(base.settings);
  }

  get settings(): Settings {
    return this.base.settings;
  }

  get finals(): FinalBlock {
    return this.base.finals;
  }

  get lastTimes(): ReadonlyMap<string, number> {
    return this.base.lastTimes;
  }

  queue(mat: number, now: number): readonly QueueItem[] {
    return sortedReady(this.base, liveMat(this.base, this.live, mat), now).items;
  }

  upcoming(mat: number, count: number, now: number): readonly QueueItem[] {
    const u = upcomingAll(this.base, liveMat(this.base, this.live, mat), now);
    const n = Number.isFinite(count) ? Math.max(0, Math.floor(count)) : u.all.length;
    if (n >= u.all.length) return u.all;
    let cut = u.cuts.get(n);
    if (!cut) u.cuts.set(n, (cut = Object.freeze(u.all.slice(0, n))));
    return cut;
  }

  expectedStarts(mat: number, items: readonly QueueItem[], now: number): readonly number[] | null {
    const s = this.starts.get(mat);
    if (s && s.items === items && s.now === now) return s.value;
    const value = anyGroupStart(this.base.settings) ? Object.freeze(startsOf(this.base.settings, asBoard(this.docs[`t${mat}`]), items, now)) : null;
    this.starts.set(mat, { items, now, value });
    return value;
  }

  categoryStarts(mat: number, now: number): ReadonlyMap<string, CategoryTimes> | null {
    const items = this.upcoming(mat, Infinity, now);
    const starts = this.expectedStarts(mat, items, now);
    if (!starts) return null;
    const out = new Map<string, CategoryTimes>();
    items.forEach((it, i) => {
      const start = starts[i]!;
      const end = start + boutSeconds(this.base.settings, it.cat.age) * 1000;
      const known = out.get(it.cat.id);
      if (!known) out.set(it.cat.id, { start, end });
      else known.end = Math.max(known.end, end);
    });
    return out;
  }

  restMinutes(athleteId: string, now: number): number {
    return restMinutes(this.base.lastTimes.get(athleteId), this.base.minRest, now);
  }

  liveMat(catId: string, boutId: string): number {
    return this.live.docs.bouts.get(`${catId}\n${boutId}`) ?? 0;
  }
}

const scheduleCache = new WeakMap<object, { settings: Settings; docs: MatDocs; value: Schedule }>();

/**
 * The schedule of the mats for the category list (`categoryList`, team pseudo-categories
 * included), the effective settings and the `tatami` collection. Memoised by the identity of the
 * three; the queues inside are shared between readings whose live bouts are the same and kept
 * for as long as the clock leaves every rest key unchanged.
 */
export function schedule(list: readonly ScheduleCategory[], settings: Settings, docs?: MatDocs | null): Schedule {
  const d = docs ?? NO_DOCS;
  const hit = scheduleCache.get(list);
  if (hit && sameRules(hit.settings, settings) && hit.docs === d) return hit.value;
  const base = baseOf(list, settings);
  const value = new MatSchedule(base, liveLayer(base, liveOf(d)), d);
  scheduleCache.set(list, { settings, docs: d, value });
  return value;
}

/** The ready bouts of a mat in calling order. */
export function matQueue(list: readonly ScheduleCategory[], settings: Settings, docs: MatDocs | null | undefined, mat: number, now: number): readonly QueueItem[] {
  return schedule(list, settings, docs).queue(mat, now);
}

/** The ready bouts followed by those that may not run yet, cut to `count`. */
export function matUpcoming(list: readonly ScheduleCategory[], settings: Settings, docs: MatDocs | null | undefined, mat: number, count: number, now: number): readonly QueueItem[] {
  return schedule(list, settings, docs).upcoming(mat, count, now);
}

/** Expected start per item of a mat's list, or null when no age group has a start time. */
export function expectedStarts(list: readonly ScheduleCategory[], settings: Settings, docs: MatDocs | null | undefined, mat: number, items: readonly QueueItem[], now: number): readonly number[] | null {
  return schedule(list, settings, docs).expectedStarts(mat, items, now);
}
