// The information board's content beyond the mats: whether it shows the live board or the final
// results, the newest results, the medal winners of the last finished categories and the pages
// of the final slide show. Pure functions of the drawn categories (in category order) and the
// bout states, memoised by their identity.
import type { Athlete } from '../../model/documents';
import type { BoutState } from '../../model/bout-state';
import { shortName } from '../athletes';
import { computePlaces, groupLetter, type Category } from '../competition';
import { STAGES } from '../competition/systems';
import { winLabel } from '../competition/win-types';
import type { Standing, TeamRow } from '../competition/team-standings';
import type { ResultCategory } from '../results/rows';
import { sameRules } from '../same-rules';

export type InfoMode = 'live' | 'final';

/** The final results once every drawn category is finished and no mat has a bout before its end. */
export function boardMode(drawn: readonly Pick<ResultCategory, 'finished'>[], mats: Readonly<Record<string, BoutState | null | undefined>>): InfoMode {
  if (!drawn.length || drawn.some((c) => !c.finished)) return 'live';
  for (const d of Object.values(mats)) if (d && typeof d === 'object' && d.time && d.phase !== 'end') return 'live';
  return 'final';
}

export interface NewestResult {
  catId: string;
  title: string;
  boutId: string;
  winner: string;
  loser: string;
  /** The win's label in lower case ("иппон"). */
  win: string;
  /** When it was recorded (ms since the epoch), null when the result carries no time. */
  at: number | null;
}

const perCat = new WeakMap<object, { sport: unknown; athletes: object; value: NewestResult[] }>();

function resultsOf(c: ResultCategory, athletes: Readonly<Record<string, Athlete>>, sport: unknown): NewestResult[] {
  const hit = perCat.get(c.cat);
  if (hit && hit.sport === sport && hit.athletes === athletes) return hit.value;
  const name = (id: unknown) => shortName(athletes[String(id)]?.name ?? '') || '—';
  const value: NewestResult[] = [];
  for (const b of Array.isArray(c.cat.matches) ? c.cat.matches : []) {
    const r = b?.res;
    if (!r || (r.win !== 'a' && r.win !== 'b')) continue;
    const [w, l] = r.win === 'a' ? [r.aId, r.bId] : [r.bId, r.aId];
    const at = typeof r.at === 'number' && Number.isFinite(r.at) ? r.at : null;
    value.push({ catId: c.id, title: c.title, boutId: String(b.id), winner: name(w), loser: name(l), win: winLabel(r.type, sport).toLocaleLowerCase('ru-RU'), at });
  }
  perCat.set(c.cat, { sport, athletes, value });
  return value;
}

const newestMemo = new WeakMap<object, { athletes: object; sport: unknown; n: number; value: NewestResult[] }>();

/** The `n` newest results of the drawn categories, newest first; those without a time last. */
export function newestResults(drawn: readonly ResultCategory[], athletes: Readonly<Record<string, Athlete>>, sport: unknown, n: number): NewestResult[] {
  const hit = newestMemo.get(drawn);
  if (hit && hit.athletes === athletes && hit.sport === sport && hit.n === n) return hit.value;
  const all: NewestResult[] = [];
  for (const c of drawn) all.push(...resultsOf(c, athletes, sport));
  const value = all
    .map((r, i) => ({ r, i }))
    .sort((x, y) => (y.r.at ?? -Infinity) - (x.r.at ?? -Infinity) || y.i - x.i)
    .slice(0, Math.max(0, n))
    .map((x) => x.r);
  newestMemo.set(drawn, { athletes, sport, n, value });
  return value;
}

export interface PodiumRow {
  /** "1", "3", "3(1)" in the games. */
  place: string;
  name: string;
  /** ", гр. А" for groups of four, else ''. */
  group: string;
  club: string;
  rank: string;
}

export interface Podium {
  catId: string;
  title: string;
  /** Games: the stage's game, shown apart from the rest of the title; '' otherwise. */
  game: string;
  rows: PodiumRow[];
}

const podiumMemo = new WeakMap<object, { athletes: object; settings: object; value: Podium }>();

/** Places 1 to 3 of a drawn category. */
export function podiumOf(c: ResultCategory, athletes: Readonly<Record<string, Athlete>>, settings: { sport?: unknown }): Podium {
  const hit = podiumMemo.get(c.cat);
  if (hit && hit.athletes === athletes && sameRules(hit.settings, settings)) return hit.value;
  const stage = settings.sport === 'games' ? STAGES.find((x) => x.key === c.cat.stage) : undefined;
  const rows = computePlaces(c.cat as Category, settings as Parameters<typeof computePlaces>[1])
    .rows.filter((r) => r.place >= 1 && r.place <= 3)
    .sort((x, y) => x.place - y.place || (x.sub ?? 0) - (y.sub ?? 0))
    .map((r) => {
      const a = athletes[r.id];
      return {
        place: r.sub ? `${r.place}(${r.sub})` : String(r.place),
        name: shortName(a?.name ?? '') || '—',
        group: r.group !== undefined && r.group !== '' ? `, гр. ${groupLetter(r.group)}` : '',
        club: String(a?.club ?? '').trim(),
        rank: String(a?.rank ?? '').trim(),
      };
    });
  const game = stage ? stage.name.replace(/^Игра\s*/, '').replace(/[«»"]/g, '').trim() : '';
  const title = stage ? c.title.replace(/^[^:]*«[^»]*»:\s*/, '') : c.title;
  const value: Podium = { catId: c.id, title, game, rows };
  podiumMemo.set(c.cat, { athletes, settings, value });
  return value;
}

/** The last `n` finished categories of the list, the last first. */
export function medalCategories<T extends Pick<ResultCategory, 'finished'>>(drawn: readonly T[], n: number): T[] {
  const out: T[] = [];
  for (let i = drawn.length - 1; i >= 0 && out.length < n; i--) if (drawn[i]!.finished) out.push(drawn[i]!);
  return out;
}

export type FinalPage =
  | { kind: 'cats'; cats: readonly ResultCategory[] }
  | { kind: 'team'; title: string; rows: readonly TeamRow[] };

const CATS_PER_PAGE = 8;
const TEAM_ROWS = 12;
const pagesMemo = new WeakMap<object, { standings: object; value: FinalPage[] }>();

/** Pages of eight categories, then one page per team standing that has clubs (its twelve best). */
export function finalPages(drawn: readonly ResultCategory[], standings: readonly Standing[]): FinalPage[] {
  const hit = pagesMemo.get(drawn);
  if (hit && hit.standings === standings) return hit.value;
  const value: FinalPage[] = [];
  for (let i = 0; i < drawn.length; i += CATS_PER_PAGE) value.push({ kind: 'cats', cats: drawn.slice(i, i + CATS_PER_PAGE) });
  for (const st of standings) if (st.rows.length) value.push({ kind: 'team', title: st.title, rows: st.rows.slice(0, TEAM_ROWS) });
  pagesMemo.set(drawn, { standings, value });
  return value;
}

/** The page a counter shows: the counter modulo the number of pages (0 with none). */
export function shownPage(counter: number, pages: number): number {
  if (!(pages > 0)) return 0;
  const c = Math.floor(Number.isFinite(counter) ? counter : 0);
  return ((c % pages) + pages) % pages;
}
