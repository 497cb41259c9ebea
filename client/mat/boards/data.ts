// What the mat's screens read besides the bout state: the categories, the mat's queue and the
// pair a bout puts on the mat. Everything through the engine's memoised readings.
import { JE, type Athlete, type BoutState, type EngineApi, type ScreenContext } from '../../foundation';

export type CategoryEntry = ReturnType<EngineApi['categoryList']>[number];
export type QueueItem = ReturnType<EngineApi['matQueue']>[number];

/** The categories with the team meets on the mats, as the mat panels list them (the same memo). */
export function categories(ctx: ScreenContext): readonly CategoryEntry[] {
  const je = JE();
  const teams = je.teamCategories(ctx.settings, ctx.state.athletes, ctx.state.cats);
  return je.categoryList(ctx.state.athletes, ctx.state.cats, ctx.settings, teams.length ? teams : undefined);
}

const byIdCache = new WeakMap<object, Map<string, CategoryEntry>>();

export function categoryById(ctx: ScreenContext, id: unknown): CategoryEntry | null {
  const list = categories(ctx);
  let m = byIdCache.get(list);
  if (!m) {
    m = new Map(list.map((c) => [c.id, c]));
    byIdCache.set(list, m);
  }
  return typeof id === 'string' ? (m.get(id) ?? null) : null;
}

/** The mat's next bout: the first of its queue (the bout on the mat is never in it). */
export function nextBout(ctx: ScreenContext, mat: number, hall: number): QueueItem | null {
  return JE().matQueue(categories(ctx), ctx.settings, ctx.state.tatami, mat, hall)[0] ?? null;
}

export function upcoming(ctx: ScreenContext, mat: number, count: number, hall: number): readonly QueueItem[] {
  return JE().matUpcoming(categories(ctx), ctx.settings, ctx.state.tatami, mat, count, hall);
}

export interface PairSide {
  id: string;
  name: string;
  club: string;
  rank: string;
}

export interface Pair {
  catId: string;
  /** "М", "Ж", "Mix", "БС". */
  gender: string;
  /** "до 66 кг"; for a team meet the bout's label. */
  weight: string;
  label: string;
  team: boolean;
  stage: unknown;
  a: PairSide | null;
  b: PairSide | null;
}

function sideOf(ctx: ScreenContext, id: unknown, snap?: { name?: unknown; club?: unknown } | null): PairSide | null {
  if (!JE().isAthlete(id)) return null;
  const a = ctx.state.athletes[id as string] as Athlete | undefined;
  return {
    id: id as string,
    name: String(snap?.name ?? a?.name ?? ''),
    club: String(snap?.club ?? a?.club ?? ''),
    rank: String(a?.rank ?? ''),
  };
}

function pairOf(ctx: ScreenContext, cat: CategoryEntry | null, label: unknown, stage: unknown): Omit<Pair, 'a' | 'b' | 'catId'> {
  const je = JE();
  const team = !!cat && je.isTeamCategory(cat);
  return {
    gender: cat ? (je.GENDER_SHORT[String(cat.g)] ?? String(cat.g ?? '')) : '',
    weight: team ? String(label ?? '') : cat ? je.weightLabel(cat.w) : '',
    label: String(label ?? ''),
    team,
    stage,
  };
}

/** The pair of the bout on the mat, from the snapshots it was called with. */
export function pairOfBout(ctx: ScreenContext, s: BoutState): Pair {
  const cat = categoryById(ctx, s.catId);
  return { catId: String(s.catId ?? ''), ...pairOf(ctx, cat, s.label, s.stage ?? cat?.stage), a: sideOf(ctx, s.a?.id, s.a), b: sideOf(ctx, s.b?.id, s.b) };
}

/** The pair of a queued bout, from the athletes' documents. */
export function pairOfItem(ctx: ScreenContext, it: QueueItem): Pair {
  return { catId: it.cat.id, ...pairOf(ctx, it.cat as CategoryEntry, it.bout.label, it.cat.stage), a: sideOf(ctx, it.st.a), b: sideOf(ctx, it.st.b) };
}

/** Club and sports rank on one line. */
export function clubLine(p: Pick<PairSide, 'club' | 'rank'> | null): string {
  if (!p) return '';
  return [p.club, p.rank].map((x) => x.trim()).filter(Boolean).join(', ');
}
