// Categories as the screens see them: derived from the athletes and the stored documents on
// every reading (memoised by identity), and the documents the draw and the saves produce.
import type { Athlete, Category, Settings } from '../../model/documents';
import { buildDraw } from './draw';
import { catId, weightLabel } from './external';
import { withNextRound } from './points-systems';
import { resolver } from './resolver';
import { shuffle } from './seeding';
import { STAGES } from './systems';
import { isTeamCategory } from './team-standings';
import type { CategoryEntry, DrawEntry, RandomSource } from './types';
import { compareRu } from '../collate';
import { sameRules } from '../same-rules';

type Athletes = Readonly<Record<string, Athlete | undefined>>;
type StoredCats = Readonly<Record<string, Category | undefined>>;

export const GENDER_SHORT: Readonly<Record<string, string>> = Object.freeze({ m: 'М', f: 'Ж', x: 'Mix', b: 'БС' });
const DERIVED = ['roster', 'stale', 'title'] as const;

const cmpText = compareRu;

/** Age, gender and weight from a category id, for stored documents that lack them. */
function identityFromId(id: string): { age: string; g: string; w: string; base?: string; stage?: string } {
  const m = /^(.*)-(s\d+)$/.exec(id);
  const base = m ? m[1]! : id;
  const parts = base.split('_');
  const w = (parts.pop() ?? '').replace(/p$/, '+');
  const g = parts.pop() ?? '';
  const out: { age: string; g: string; w: string; base?: string; stage?: string } = { age: parts.join('_'), g, w };
  if (m) Object.assign(out, { base, stage: m[2] });
  return out;
}

/** The category's title: games stage, age group, gender, weight. */
export function categoryTitle(cat: Pick<Category, 'age' | 'g' | 'w' | 'stage'>, settings: Pick<Settings, 'ages' | 'sport'>): string {
  const ages = Array.isArray(settings?.ages) ? settings.ages : [];
  const group = ages.find((a) => a && a.id === cat.age);
  const stage = settings?.sport === 'games' ? STAGES.find((s) => s.key === cat.stage) : undefined;
  const parts = [group?.name || String(cat.age ?? ''), GENDER_SHORT[String(cat.g)] ?? String(cat.g ?? ''), weightLabel(cat.w)];
  return (stage ? `${stage.name}: ` : '') + parts.join(', ');
}

const sortedKey = (ids: readonly unknown[]) => ids.map(String).sort().join('\n');

const entryCache = new WeakMap<object, { roster: string[]; rosterKey: string; settings: Settings; entry: CategoryEntry }>();

function makeEntry(stored: Category | undefined, ident: Record<string, unknown>, roster: string[], settings: Settings): CategoryEntry {
  // The same roster array (the athletes did not change) needs no comparison.
  const hit = stored ? entryCache.get(stored) : undefined;
  if (hit && sameRules(hit.settings, settings) && hit.roster === roster) return hit.entry;
  const rosterKey = roster.join('\n');
  if (hit && sameRules(hit.settings, settings) && hit.rosterKey === rosterKey) return hit.entry;
  const e = { system: 'auto', tatami: 0, order: 999, matches: [], slots: [], ...(stored ?? {}), ...ident, roster } as CategoryEntry;
  e.stale = !!e.drawnAt && sortedKey(Array.isArray(e.ath) ? e.ath : []) !== sortedKey(roster);
  e.title = categoryTitle(e, settings);
  if (stored) entryCache.set(stored, { roster, rosterKey, settings, entry: e });
  return e;
}

function sortList(list: CategoryEntry[], settings: Settings): CategoryEntry[] {
  const ages = Array.isArray(settings?.ages) ? settings.ages : [];
  const agePos = new Map(ages.map((a, i) => [a?.id, i]));
  const weight = (w: unknown) => {
    const s = String(w ?? '');
    const n = parseFloat(s.replace(',', '.'));
    return (Number.isFinite(n) ? n : 0) + (s.endsWith('+') ? 0.5 : 0);
  };
  const key = (c: CategoryEntry) => ({
    stage: typeof c.stage === 'string' ? c.stage : c.stage === undefined || c.stage === null ? '' : String(c.stage),
    age: agePos.get(c.age as string) ?? ages.length,
    g: String(c.g ?? ''),
    w: weight(c.w),
  });
  return list
    .map((c) => ({ c, k: key(c) }))
    .sort((x, y) => {
      if (x.k.stage !== y.k.stage) return x.k.stage < y.k.stage ? -1 : 1;
      if (x.k.age !== y.k.age) return x.k.age - y.k.age;
      if (x.k.g !== y.k.g) return x.k.g < y.k.g ? 1 : -1;
      return x.k.w - y.k.w || (x.c.id < y.c.id ? -1 : x.c.id > y.c.id ? 1 : 0);
    })
    .map((x) => x.c);
}

const listCache = new WeakMap<object, { cats: StoredCats; settings: Settings; teamCats?: readonly Category[]; list: CategoryEntry[] }>();

/** Team pseudo-categories arrive as a new list on every reading; the same items mean the same list. */
function sameItems(x: readonly Category[] | undefined, y: readonly Category[] | undefined): boolean {
  if (x === y) return true;
  if (!x || !y || x.length !== y.length) return false;
  return x.every((v, i) => v === y[i]);
}

/**
 * The category list: every category some weighed-in athlete belongs to, every stored category
 * (an emptied one with an empty roster), and the team-match pseudo-categories, sorted by stage,
 * age group, gender and weight. Derived fields (`roster`, `stale`, `title`) are never stored.
 * Memoised by the identity of the collections and of the settings.
 */
/** Weighed-in athletes by category id, in name order: rebuilt only when the athletes change. */
const rosterCache = new WeakMap<object, { games: boolean; rosters: Map<string, { ident: Record<string, unknown>; roster: string[] }> }>();

function rostersOf(athletes: Athletes, games: boolean): Map<string, { ident: Record<string, unknown>; roster: string[] }> {
  const hit = rosterCache.get(athletes);
  if (hit && hit.games === games) return hit.rosters;
  const groups = new Map<string, { ident: Record<string, unknown>; roster: Athlete[] }>();
  for (const ath of Object.values(athletes)) {
    if (!ath || ath.status !== 'ok' || !ath.cat || !ath.age) continue;
    const base = catId(ath.age, ath.g, ath.cat);
    const ids = games ? STAGES.map((s) => ({ id: `${base}-${s.key}`, base, stage: s.key })) : [{ id: base }];
    for (const x of ids) {
      let r = groups.get(x.id);
      if (!r) groups.set(x.id, (r = { ident: { ...x, age: ath.age, g: ath.g, w: ath.cat }, roster: [] }));
      r.roster.push(ath);
    }
  }
  const rosters = new Map<string, { ident: Record<string, unknown>; roster: string[] }>();
  for (const [id, r] of groups) {
    const roster = r.roster.sort((x, y) => cmpText(String(x.name ?? ''), String(y.name ?? '')) || (x.id < y.id ? -1 : 1)).map((x) => x.id);
    rosters.set(id, { ident: r.ident, roster });
  }
  rosterCache.set(athletes, { games, rosters });
  return rosters;
}

/**
 * The category list: every category some weighed-in athlete belongs to, every stored category
 * (an emptied one with an empty roster), and the team-match pseudo-categories, sorted by stage,
 * age group, gender and weight. Derived fields (`roster`, `stale`, `title`) are never stored.
 * Memoised by the identity of the collections and of the settings; the rosters by the athletes
 * alone, so a result written into a category does not group the athletes again.
 */
export function categoryList(athletes: Athletes, cats: StoredCats, settings: Settings, teamCats?: readonly Category[]): CategoryEntry[] {
  const a = athletes ?? {};
  const c = cats ?? {};
  const hit = listCache.get(a);
  if (hit && hit.cats === c && sameRules(hit.settings, settings) && sameItems(hit.teamCats, teamCats)) return hit.list;

  const rosters = rostersOf(a, settings?.sport === 'games');
  const list: CategoryEntry[] = [];
  for (const [id, r] of rosters) list.push(makeEntry(c[id], r.ident, r.roster, settings));
  for (const [id, stored] of Object.entries(c)) {
    if (!stored || rosters.has(id) || isTeamCategory(stored)) continue;
    const parsed = identityFromId(id);
    const ident: Record<string, unknown> = {
      id,
      age: stored.age ?? parsed.age,
      g: stored.g ?? parsed.g,
      w: stored.w ?? parsed.w,
    };
    if (stored.base ?? parsed.base) ident.base = stored.base ?? parsed.base;
    if (stored.stage ?? parsed.stage) ident.stage = stored.stage ?? parsed.stage;
    list.push(makeEntry(stored, ident, [], settings));
  }
  for (const t of teamCats ?? []) {
    if (!t) continue;
    const e = { roster: [], ...t, stale: false } as unknown as CategoryEntry;
    if (typeof e.title !== 'string') e.title = '';
    list.push(e);
  }
  const sorted = sortList(list, settings);
  listCache.set(a, { cats: c, settings, teamCats, list: sorted });
  return sorted;
}

export function hasResults(cat: Pick<Category, 'matches'> | null | undefined): boolean {
  return Array.isArray(cat?.matches) && cat.matches.some((b) => !!b && !!(b as { res?: unknown }).res);
}

export function isDrawn(cat: Pick<Category, 'drawnAt'> | null | undefined): boolean {
  return !!cat?.drawnAt;
}

const progressCache = new WeakMap<object, { done: number; total: number; complete: boolean }>();

/** Done bouts and all bouts, counting neither byes nor void bouts. Memoised with the category's resolver. */
export function categoryProgress(cat: Category, settings?: Settings | null): { done: number; total: number; complete: boolean } {
  const r = resolver(cat, settings);
  const hit = progressCache.get(r);
  if (hit) return { ...hit };
  let done = 0;
  let total = 0;
  for (const b of r.bouts) {
    const s = r.st[b.id]!.status;
    if (s === 'bye' || s === 'void') continue;
    total++;
    if (s === 'done') done++;
  }
  const value = { done, total, complete: total > 0 && done === total };
  progressCache.set(r, value);
  return { ...value };
}

/** The draw entries of a category: its roster with clubs and leader numbers. */
export function drawEntries(cat: CategoryEntry, athletes: Athletes): DrawEntry[] {
  const seeds = cat.seeds && typeof cat.seeds === 'object' ? cat.seeds : {};
  return cat.roster.map((id) => ({ id, club: athletes?.[id]?.club ?? '', seed: Number(seeds[id]) || 0 }));
}

/**
 * The draw of one category: a new entry with the draw's fields, the roster as drawn, the time
 * of the draw and no overrides. Other fields are kept.
 */
export function drawCategory(cat: CategoryEntry, athletes: Athletes, settings: Settings, random: RandomSource = Math.random, now = Date.now()): CategoryEntry {
  const games = settings?.sport === 'games';
  let entries = drawEntries(cat, athletes);
  if (games) entries = shuffle(entries, random);
  const choice = games ? 'fours' : cat.sysChoice || cat.system;
  const d = buildDraw(entries, choice, settings, random);
  const out: CategoryEntry = {
    ...cat,
    system: d.system,
    slots: d.slots,
    matches: d.matches,
    groups: d.groups,
    sysChoice: typeof cat.sysChoice === 'string' && cat.sysChoice ? cat.sysChoice : 'auto',
    ath: cat.roster.slice(),
    drawnAt: now,
    manualOrder: {},
    placeFix: {},
    stale: false,
  };
  if (d.pgroups) {
    out.pgroups = d.pgroups;
    out.byes = d.byes ?? [];
  } else {
    delete out.pgroups;
    delete out.byes;
  }
  return out;
}

/**
 * The document `saveCategory` writes: derived fields stripped and, in the two points systems, the
 * next round appended when one is due. Null for a team-match pseudo-category, which team
 * competitions save themselves.
 */
export function categoryForSave(cat: Category, settings?: Settings | null): Category | null {
  if (!cat || isTeamCategory(cat)) return null;
  const doc = { ...cat } as Record<string, unknown>;
  for (const k of DERIVED) delete doc[k];
  return withNextRound(doc as Category, settings);
}

/**
 * "Жеребить" for one category of the list: a category without a mat gets mat 1, one without a
 * running order its index in the list. Returns the document to save.
 */
export function drawOne(list: readonly CategoryEntry[], id: string, athletes: Athletes, settings: Settings, random: RandomSource = Math.random, now = Date.now()): Category | null {
  const index = list.findIndex((c) => c.id === id);
  const cat = list[index];
  if (!cat || isTeamCategory(cat)) return null;
  const e = drawCategory(cat, athletes, settings, random, now);
  if (!e.tatami) e.tatami = 1;
  if (e.order === 999 || e.order === undefined) e.order = index;
  return categoryForSave(e, settings);
}

export interface DrawAllPlan {
  /** Every category of the list, as it is to be written (through the batch writer). */
  docs: Category[];
  /** How many categories were drawn. */
  drawn: number;
  /** True when some category has a result (then the mats are not redistributed). */
  anyResults: boolean;
}

/**
 * "Провести жеребьёвку всех": draws every category that is not drawn, or stale without results;
 * gives every category without a mat the least loaded mat and sets the running order. Null when
 * nothing is due ("Все категории уже разыграны").
 */
export function planDrawAll(list: readonly CategoryEntry[], athletes: Athletes, settings: Settings, random: RandomSource = Math.random, now = Date.now()): DrawAllPlan | null {
  const cats = list.filter((c) => !isTeamCategory(c));
  const due = (c: CategoryEntry) => c.roster.length > 0 && (!c.drawnAt || (c.stale && !hasResults(c)));
  if (!cats.some(due)) return null;
  const mats = Math.max(1, Math.min(8, Math.floor(Number(settings?.tatami)) || 1));
  const load = new Map<number, number>();
  for (let m = 1; m <= mats; m++) load.set(m, 0);
  let drawn = 0;
  const docs: Category[] = [];
  list.forEach((c, index) => {
    if (isTeamCategory(c)) return;
    let e: CategoryEntry = c;
    if (due(c)) {
      e = drawCategory(c, athletes, settings, random, now);
      drawn++;
    }
    e = { ...e, order: index };
    if (!e.tatami) {
      let best = 1;
      for (let m = 1; m <= mats; m++) if ((load.get(m) ?? 0) < (load.get(best) ?? 0)) best = m;
      e.tatami = best;
    }
    const bouts = Array.isArray(e.matches) ? e.matches.length : 0;
    load.set(e.tatami, (load.get(e.tatami) ?? 0) + (bouts || e.roster.length));
    docs.push(categoryForSave(e, settings)!);
  });
  return { docs, drawn, anyResults: cats.some(hasResults) };
}

/**
 * A new system choice. With results only the choice is stored (the system changes at the next
 * draw); otherwise the draw is discarded at once.
 */
export function changeSystem(cat: Category, choice: string): { doc: Category; kept: boolean } {
  const base = categoryForSave({ ...cat, sysChoice: choice }) ?? { ...cat, sysChoice: choice };
  if (hasResults(cat)) return { doc: base, kept: true };
  return { doc: { ...base, drawnAt: null, matches: [], slots: [] }, kept: false };
}
