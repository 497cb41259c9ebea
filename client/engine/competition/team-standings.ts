// Team standings by club, from the places of every drawn category.
import type { Athlete, Settings } from '../../model/documents';
import { DEFAULT_TEAM_PTS } from '../presets';
import { computePlaces, type PlaceRow } from './places';
import { STAGES } from './systems';
import type { Category } from './types';
import { compareRu } from '../collate';
import { sameRules } from '../same-rules';

export interface TeamRow {
  club: string;
  /** Firsts, seconds, thirds, fifths. */
  g: number;
  s: number;
  b: number;
  f: number;
  pts: number;
}

export interface Standing {
  /** "Командный зачёт", or per games stage "Командный зачёт: «…»". */
  title: string;
  stage?: string;
  rows: TeamRow[];
}

export const NO_CLUB = 'Без клуба';
const OLD_TEAM_PTS = new Set(['1:10,2:7,3:5,5:3,7:1', '1:10,2:7,3:5,5:3']);

/** "place:points" pairs separated by commas → place → points. */
export function parseTeamPts(text: unknown): Map<number, number> {
  let t = typeof text === 'string' ? text : DEFAULT_TEAM_PTS;
  if (OLD_TEAM_PTS.has(t.replace(/\s+/g, ''))) t = DEFAULT_TEAM_PTS;
  const out = new Map<number, number>();
  for (const pair of t.split(',')) {
    const [p, v] = pair.split(':');
    const place = Number((p ?? '').trim());
    if (!(p ?? '').trim() || !Number.isInteger(place) || place < 1) continue;
    const pts = Number((v ?? '').trim());
    if (!out.has(place)) out.set(place, (v ?? '').trim() && Number.isFinite(pts) ? pts : 0);
  }
  return out;
}

const byName = compareRu;

/** Team standings from lists of place rows; sorted by points, then medals, then club name. */
export function teamStandings(
  lists: readonly (readonly PlaceRow[])[],
  athletes: Readonly<Record<string, Pick<Athlete, 'club'> | undefined>>,
  teamPts?: string,
): TeamRow[] {
  const scale = parseTeamPts(teamPts);
  const clubs = new Map<string, TeamRow>();
  for (const rows of lists) {
    for (const row of rows ?? []) {
      const a = athletes?.[row.id];
      const club = (typeof a?.club === 'string' ? a.club.trim() : '') || NO_CLUB;
      let t = clubs.get(club);
      if (!t) clubs.set(club, (t = { club, g: 0, s: 0, b: 0, f: 0, pts: 0 }));
      if (row.place === 1) t.g++;
      else if (row.place === 2) t.s++;
      else if (row.place === 3) t.b++;
      else if (row.place === 5) t.f++;
      t.pts += scale.get(row.place) ?? 0;
    }
  }
  return [...clubs.values()].sort((x, y) => y.pts - x.pts || y.g - x.g || y.s - x.s || y.b - x.b || byName(x.club, y.club));
}

/** Team-match pseudo-categories take no part in whole-tournament figures. */
export function isTeamCategory(cat: { id?: unknown; kom?: unknown } | null | undefined): boolean {
  return !!cat && (!!cat.kom || (typeof cat.id === 'string' && cat.id.startsWith('kom-')));
}

const cache = new WeakMap<object, { athletes: object; settings: Settings; value: Standing[] }>();

/**
 * The standings of the tournament: one, or one per stage in the games. Every drawn category takes
 * part, finished or not, with the places it already has. Memoised by the identity of the list.
 */
export function tournamentStandings(
  cats: readonly Category[] | Readonly<Record<string, Category>>,
  athletes: Readonly<Record<string, Pick<Athlete, 'club'> | undefined>>,
  settings: Settings,
): Standing[] {
  const hit = cache.get(cats);
  if (hit && hit.athletes === athletes && sameRules(hit.settings, settings)) return hit.value;
  const list = (Array.isArray(cats) ? cats : Object.values(cats)).filter((c) => c && c.drawnAt && !isTeamCategory(c));
  let value: Standing[];
  if (settings?.sport === 'games') {
    value = STAGES.map((st) => ({
      title: `Командный зачёт: ${st.name.replace(/^Игра\s+/, '')}`,
      stage: st.key,
      rows: teamStandings(
        list.filter((c) => c.stage === st.key).map((c) => computePlaces(c, settings).rows),
        athletes,
        settings.teamPts,
      ),
    }));
  } else {
    value = [{ title: 'Командный зачёт', rows: teamStandings(list.map((c) => computePlaces(c, settings).rows), athletes, settings?.teamPts) }];
  }
  cache.set(cats, { athletes, settings, value });
  return value;
}
