// The place rows of a tournament as every result file lists them: one per place of every drawn
// category, in category order. Memoised by the identity of the athletes, categories and settings.
import type { Athlete, EffectiveSettings, Settings } from '../../model/documents';
import { fmtDob, LEVELS } from '../athletes';
import { categoryList, computePlaces, groupLetter, isTeamCategory, type Category } from '../competition';
import { sameRules } from '../same-rules';

export interface ResultRow {
  catId: string;
  /** The category title ("Юноши 2012–2013, М, до 46 кг"). */
  title: string;
  finished: boolean;
  place: number;
  /** Games: the rank inside a shared third place. */
  sub?: number;
  /** Groups of four: the group key. */
  group?: string;
  athleteId: string;
  athlete: Athlete | undefined;
}

export interface ResultCategory {
  id: string;
  title: string;
  finished: boolean;
  cat: Category & { title: string; roster: string[] };
}

export interface TournamentData {
  settings: Settings;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
}

const catCache = new WeakMap<object, { cats: object; settings: object; value: ResultCategory[] }>();

/** The drawn categories of the tournament (team matches left out), in category order. */
export function drawnCategories(
  athletes: Readonly<Record<string, Athlete>>,
  cats: Readonly<Record<string, Category>>,
  s: EffectiveSettings,
): ResultCategory[] {
  const hit = catCache.get(athletes);
  if (hit && hit.cats === cats && sameRules(hit.settings, s)) return hit.value;
  const value = categoryList(athletes, cats, s)
    .filter((c) => !!c.drawnAt && !isTeamCategory(c))
    .map((c) => ({ id: c.id, title: c.title ?? c.id, finished: computePlaces(c, s).finished, cat: c as ResultCategory['cat'] }));
  catCache.set(athletes, { cats, settings: s, value });
  return value;
}

const rowCache = new WeakMap<object, { cats: object; settings: object; value: ResultRow[] }>();

/** Every place row of every drawn category. */
export function resultRows(
  athletes: Readonly<Record<string, Athlete>>,
  cats: Readonly<Record<string, Category>>,
  s: EffectiveSettings,
): ResultRow[] {
  const hit = rowCache.get(athletes);
  if (hit && hit.cats === cats && sameRules(hit.settings, s)) return hit.value;
  const value: ResultRow[] = [];
  for (const c of drawnCategories(athletes, cats, s)) {
    for (const r of computePlaces(c.cat, s).rows) {
      const row: ResultRow = { catId: c.id, title: c.title, finished: c.finished, place: r.place, athleteId: r.id, athlete: athletes[r.id] };
      if (r.sub) row.sub = r.sub;
      if (r.group !== undefined) row.group = r.group;
      value.push(row);
    }
  }
  rowCache.set(athletes, { cats, settings: s, value });
  return value;
}

/** "3(1)" for a shared third place, else the number. */
export function placeText(r: Pick<ResultRow, 'place' | 'sub'>): string {
  return r.sub ? `${r.place}(${r.sub})` : String(r.place);
}

/** The category title with ", подгруппа " and the group's letter where the category has groups of four. */
export function titleWithGroup(r: Pick<ResultRow, 'title' | 'group'>): string {
  return r.group ? `${r.title}, подгруппа ${groupLetter(r.group)}` : r.title;
}

export function levelText(a: Pick<Athlete, 'level'> | undefined): string {
  const l = a?.level;
  return l === 'new' || l === 'exp' ? LEVELS[l] : '';
}

export const dobText = (a: Pick<Athlete, 'dob' | 'by'> | undefined): string => fmtDob(a);

export const text = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();
