// Who the weigh-in shows and in what order: counters, filters, tabs and the grouping by team.
// Pure functions of the athletes and the settings.
import { sortedValues, type Athlete, type EffectiveSettings } from '../../foundation';
import { declKey } from '../athletes/list';

export type WeighTab = 'left' | 'done' | 'all';
export const WEIGH_TABS: readonly WeighTab[] = ['left', 'done', 'all'];

export interface WeighFilter {
  age: string;
  g: string;
  /** Search in name and club. */
  q: string;
  tab: WeighTab;
  /** Athletes weighed from this list while its cursor is in it: they stay in their tab until it is left. */
  kept?: ReadonlySet<string>;
}

export const isWeighed = (a: Athlete): boolean => typeof a.kg === 'number';
export const isOut = (a: Athlete): boolean => a.status === 'out';

export interface WeighCounts {
  total: number;
  /** Weighed and not absent. */
  weighed: number;
  /** Neither weighed nor absent. */
  left: number;
  out: number;
  /** Weighed, not absent, without a category. */
  noCat: number;
}

export function weighCounts(all: Readonly<Record<string, Athlete>>): WeighCounts {
  const c: WeighCounts = { total: 0, weighed: 0, left: 0, out: 0, noCat: 0 };
  for (const a of Object.values(all)) {
    if (!a) continue;
    c.total++;
    if (isOut(a)) c.out++;
    else if (isWeighed(a)) {
      c.weighed++;
      if (!a.cat) c.noCat++;
    } else c.left++;
  }
  return c;
}

// Made on the first comparison: making a collator takes some tens of milliseconds.
let collatorMade: Intl.Collator | undefined;
const collator = { compare: (x: string, y: string) => (collatorMade ??= new Intl.Collator('ru', { sensitivity: 'base', numeric: true })).compare(x, y) };
export const byName = (a: Athlete, b: Athlete): number =>
  collator.compare(String(a.name ?? ''), String(b.name ?? '')) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

export function filterWeighIn(all: Readonly<Record<string, Athlete>>, f: WeighFilter): Athlete[] {
  const q = f.q.trim().toLowerCase();
  const kept = f.kept;
  const inTab = (a: Athlete): boolean =>
    (kept !== undefined && kept.has(a.id)) ||
    (f.tab === 'left' ? !isWeighed(a) && !isOut(a) : f.tab === 'done' ? isWeighed(a) || isOut(a) : true);
  // The order by name is kept up to date with what changed: a written weight costs no sorting.
  return sortedValues('weigh-name', all, byName, (a) => String(a.name ?? '')).filter(
    (a) =>
      (!f.age || a.age === f.age) &&
      (!f.g || a.g === f.g) &&
      (!q || `${a.name ?? ''} ${a.club ?? ''}`.toLowerCase().includes(q)) &&
      inTab(a),
  );
}

export interface Team {
  name: string;
  club: string;
}

/** The teams of the team module, or else one per distinct club; in Russian collation. */
export function teamsOf(s: Pick<EffectiveSettings, 'teams'>, all: Readonly<Record<string, Athlete>>): Team[] {
  const list = (s.teams as { list?: unknown } | undefined)?.list;
  let teams: Team[] = [];
  if (Array.isArray(list)) {
    teams = list
      .filter((t): t is { name: unknown; club?: unknown } => !!t && typeof t === 'object')
      .map((t) => ({ name: String(t.name ?? '').trim(), club: String(t.club ?? t.name ?? '').trim() }))
      .filter((t) => t.name !== '');
  }
  if (teams.length === 0) {
    const clubs = new Set<string>();
    for (const a of Object.values(all)) {
      const c = String(a?.club ?? '').trim();
      if (c) clubs.add(c);
    }
    teams = [...clubs].map((c) => ({ name: c, club: c }));
  }
  return teams.sort((a, b) => collator.compare(a.name, b.name));
}

/** The team an athlete weighs in for, by club; null for none. */
export function teamOf(a: Athlete, teams: readonly Team[]): Team | null {
  const club = String(a.club ?? '').trim();
  if (!club) return null;
  return teams.find((t) => t.club === club) ?? null;
}

export interface WeighGroup {
  /** The line above the group. */
  title: string;
  team: Team | null;
  rows: Athlete[];
}

/** Rows grouped by team: lightest declared category first, no declaration last; then by name. */
export function teamGroups(rows: readonly Athlete[], teams: readonly Team[]): WeighGroup[] {
  const byTeam = new Map<Team | null, Athlete[]>();
  for (const a of rows) {
    const t = teamOf(a, teams);
    byTeam.set(t, [...(byTeam.get(t) ?? []), a]);
  }
  const order = (list: Athlete[]): Athlete[] => [...list].sort((a, b) => declKey(a.decl) - declKey(b.decl) || byName(a, b));
  const out: WeighGroup[] = [];
  for (const t of teams) {
    const list = byTeam.get(t);
    if (list?.length) out.push({ title: groupTitle(t, list), team: t, rows: order(list) });
  }
  const none = byTeam.get(null);
  if (none?.length) out.push({ title: groupTitle(null, none), team: null, rows: order(none) });
  return out;
}

export function groupTitle(team: Team | null, rows: readonly Athlete[]): string {
  if (!team) return `Без команды — ${rows.length}`;
  return `${team.name} — ${rows.length} чел., взвешено ${rows.filter((a) => isWeighed(a) && !isOut(a)).length}`;
}
