// The age-group table: reading its rows, adding the next older group and deleting groups.
import { JE } from '../../foundation';
import type { AgeGroup, EffectiveSettings, SportId } from '../../foundation';
import { newGroupId } from '../../foundation';
import type { FieldReader } from './regulations';
import { parseDecimal } from './regulations';

export const TEXT_GAMES_MAX = 'В «Играх в борьбу» не больше 3 возрастных групп.';
export const TEXT_KEEP_ONE = 'Должен остаться хотя бы один возраст.';
export const TEXT_TICK_FIRST = 'Отметьте галочкой возраст, который нужно удалить.';

/** Birth years of a group: stored, else from its ages in the reference year; smaller first. */
export function birthYears(g: AgeGroup, year: number): [number, number] | null {
  let y1 = g.y1;
  let y2 = g.y2;
  if (typeof y1 !== 'number' || typeof y2 !== 'number') {
    if (typeof g.min !== 'number' || typeof g.max !== 'number') return null;
    y1 = year - g.max;
    y2 = year - g.min;
  }
  return y1 <= y2 ? [y1, y2] : [y2, y1];
}

/** "7–8 лет", "12 лет": the ages the group's athletes reach in the reference year; "—" without years. */
export function agesNowText(y1: number | null, y2: number | null, year: number): string {
  if (y1 === null || y2 === null || !Number.isFinite(y1) || !Number.isFinite(y2)) return '—';
  const young = year - Math.max(y1, y2);
  const old = year - Math.min(y1, y2);
  return young === old ? `${young} лет` : `${young}–${old} лет`;
}

/** "60, 66, 66 +" → ["60", "66", "66+"]. */
export function weightListOf(text: string): string[] {
  return text
    .split(',')
    .map((w) => w.trim().replace(/\s+\+$/, '+'))
    .filter(Boolean);
}

/** One weight category of a list: "46", "46.5", "100+". */
const WEIGHT_ITEM_RE = /^\d+(\.\d+)?\+?$/;

export function isWeightItem(w: string): boolean {
  return WEIGHT_ITEM_RE.test(w) && JE().isPlausibleWeight(parseFloat(w));
}

/** The weight columns of the table as its headings name them. */
export const WEIGHT_COLUMNS = { m: 'Мужчины', f: 'Женщины', x: 'Mix', b: 'Боевое самбо' } as const;

/** What the table holds that cannot be saved: the message and the id of the field to correct. */
export interface AgeRowsProblem {
  text: string;
  field: string;
}

const NOT_SAVED = 'Группы не сохранены.';

/**
 * The first value of the table that is not what its column holds: a weight list with something
 * that is no weight in it, a bout time that is not a number of minutes. Nothing is saved then, so
 * that no group loses its stored value to a slip of the keyboard.
 */
export function ageRowsProblem(groups: readonly AgeGroup[], field: FieldReader): AgeRowsProblem | null {
  for (const g of groups) {
    const id = g.id;
    for (const k of ['m', 'f', 'x', 'b'] as const) {
      const v = field(`${k}_${id}`);
      if (v === null) continue;
      const bad = weightListOf(v).find((w) => !isWeightItem(w));
      if (bad !== undefined) {
        return {
          text: `Веса «${WEIGHT_COLUMNS[k]}» у группы «${g.name}»: «${bad}» — не весовая категория. Впишите числа через запятую, например: 22, 24, 27, 30+. ${NOT_SAVED}`,
          field: `age_${k}_${id}`,
        };
      }
    }
    const time = field(`time_${id}`);
    if (time !== null) {
      const n = parseDecimal(time);
      if (!Number.isFinite(n) || n < 0.25) {
        return {
          text: `Время схватки у группы «${g.name}»: впишите минуты, не меньше 0,25, например 1,5 или 4. ${NOT_SAVED}`,
          field: `age_time_${id}`,
        };
      }
    }
  }
  return null;
}

/** Minutes typed in the table → seconds. */
function seconds(text: string, whenEmpty: number, zeroToo: boolean): number {
  const n = parseDecimal(text);
  if (!Number.isFinite(n) || (zeroToo && n === 0)) return whenEmpty;
  return Math.max(0, Math.round(n * 60));
}

const YEAR_RE = /^\s*\d{4}\s*$/;

/**
 * The groups as the table holds them, in stored order. Each row starts from its stored group, so
 * fields the table does not show survive; a column the table does not show keeps its values.
 */
export function readAgeRows(groups: readonly AgeGroup[], field: FieldReader): AgeGroup[] {
  return groups.map((stored) => {
    const g: AgeGroup = JSON.parse(JSON.stringify(stored)) as AgeGroup;
    const id = stored.id;
    const a = field(`y1_${id}`);
    const b = field(`y2_${id}`);
    if (a !== null && b !== null && YEAR_RE.test(a) && YEAR_RE.test(b)) {
      const y1 = Number(a);
      const y2 = Number(b);
      g.y1 = Math.min(y1, y2);
      g.y2 = Math.max(y1, y2);
    }
    const time = field(`time_${id}`);
    if (time !== null) g.time = seconds(time, 240, true);
    const gs = field(`gs_${id}`);
    if (gs !== null) g.gs = seconds(gs, 0, false);
    for (const k of ['m', 'f', 'x', 'b'] as const) {
      const v = field(`${k}_${id}`);
      if (v !== null) g[k] = weightListOf(v);
    }
    const start = field(`start_${id}`);
    if (start !== null) g.start = start.trim();
    return g;
  });
}

/** Youngest first: by the first birth year, latest first. */
export function sortYoungestFirst(groups: AgeGroup[], year: number): AgeGroup[] {
  const key = (g: AgeGroup): number => birthYears(g, year)?.[0] ?? -Infinity;
  return [...groups].sort((p, q) => key(q) - key(p));
}

export type AddResult = { error: string } | { ages: AgeGroup[]; added: AgeGroup; name: string };

/**
 * Adds the next older preset group not used yet (the last unused one when none is older);
 * with every preset used, a copy of the oldest group two years older.
 */
export function addAgeGroup(s: Pick<EffectiveSettings, 'sport' | 'disc' | 'ages'>, year: number, now = Date.now()): AddResult {
  const sport: SportId = s.sport;
  const ages = s.ages ?? [];
  if (sport === 'games' && ages.length >= JE().GAMES_MAX_AGES) return { error: TEXT_GAMES_MAX };
  const used = new Set(ages.map((g) => g.id));
  const candidates = JE().addablePresets(sport, year, s.disc).filter((g) => !used.has(g.id));
  const firstYears = ages.map((g) => birthYears(g, year)?.[0]).filter((y): y is number => typeof y === 'number');
  const earliest = firstYears.length > 0 ? Math.min(...firstYears) : Infinity;
  let added: AgeGroup;
  if (candidates.length > 0) {
    added = candidates.find((c) => c.y1! < earliest) ?? candidates[candidates.length - 1]!;
  } else {
    const oldest = ages.reduce<AgeGroup | null>((o, g) => {
      const y = birthYears(g, year)?.[0];
      const oy = o ? birthYears(o, year)?.[0] : undefined;
      return y !== undefined && (oy === undefined || y < oy) ? g : o;
    }, null) ?? ages[ages.length - 1];
    if (!oldest) return { error: TEXT_KEEP_ONE };
    const y1 = birthYears(oldest, year)?.[0] ?? year - 20;
    let id = newGroupId(now);
    while (used.has(id)) id = newGroupId(++now);
    added = { ...(JSON.parse(JSON.stringify(oldest)) as AgeGroup), id, y1: y1 - 2, y2: y1 - 1, start: '' };
  }
  added.name = JE().groupName(added, year);
  return { ages: sortYoungestFirst([...ages, added], year), added, name: added.name };
}

/** The group list without the given ids; refused when nothing, or everything, would go. */
export function deleteAgeGroups(ages: readonly AgeGroup[], ids: readonly string[]): { error: string } | { ages: AgeGroup[] } {
  const drop = new Set(ids);
  if (drop.size === 0) return { error: TEXT_TICK_FIRST };
  const rest = ages.filter((g) => !drop.has(g.id));
  if (rest.length === 0) return { error: TEXT_KEEP_ONE };
  if (rest.length === ages.length) return { error: TEXT_TICK_FIRST };
  return { ages: rest };
}

/** The question before deleting groups, with a warning when athletes are entered in them. */
export function deleteQuestion(names: readonly string[], athletes: number, ticked: boolean): string {
  const several = names.length > 1;
  let q = `${several ? 'Удалить возрасты ' : 'Удалить возраст '}${names.join(', ')}?`;
  if (athletes > 0) {
    q += ticked || several
      ? ` В них заявлено спортсменов: ${athletes} — они останутся без группы.`
      : ` В нём заявлено спортсменов: ${athletes} — они останутся без группы.`;
  }
  return q;
}

/** The label and hint of the delete-ticked button for this many ticked of all groups. */
export function deleteTickedButton(ticked: number, total: number): { label: string; hint: string; disabled: boolean } {
  const label = ticked > 1 ? `− Удалить возрасты (${ticked})` : '− Удалить возраст';
  if (ticked === 0) return { label, hint: 'Отметьте галочкой возраст в таблице', disabled: true };
  if (ticked >= total) return { label, hint: 'Должен остаться хотя бы один возраст', disabled: true };
  return { label, hint: 'Удалить отмеченные', disabled: false };
}
