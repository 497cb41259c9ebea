// Sport presets: the age groups, weight lists and default settings a new tournament starts from.
// Pure data and functions: every call returns fresh objects, so callers may change what they get.
import type { AgeGroup, CirclePoints, SamboDiscipline, Settings, SportId } from '../model/documents';

interface PresetRow {
  id: string;
  name: string;
  min: number;
  max: number;
  time: number;
  m: string[];
  f?: string[];
  x?: string[];
  b?: string[];
}

const list = (text: string): string[] => text.split(',').map((w) => w.trim());

const JUDO: PresetRow[] = [
  { id: 'u7', name: 'До 7 лет', min: 5, max: 6, time: 60, m: list('18, 20, 22, 24, 27, 30, 30+') },
  { id: 'u9', name: 'До 9 лет', min: 7, max: 8, time: 90, m: list('22, 24, 26, 28, 30, 33, 36, 40, 40+') },
  {
    id: 'u11', name: 'До 11 лет', min: 9, max: 10, time: 120,
    m: list('26, 28, 30, 33, 36, 40, 45, 50, 50+'), f: list('24, 26, 28, 30, 33, 36, 40, 45, 45+'),
  },
  {
    id: 'u13', name: 'До 13 лет', min: 11, max: 12, time: 120,
    m: list('31, 34, 38, 42, 46, 50, 55, 60, 66, 66+'), f: list('27, 30, 33, 36, 40, 44, 48, 52, 57, 57+'),
  },
  {
    id: 'u15', name: 'До 15 лет', min: 13, max: 14, time: 180,
    m: list('38, 42, 46, 50, 55, 60, 66, 73, 73+'), f: list('33, 36, 40, 44, 48, 52, 57, 63, 63+'),
  },
  {
    id: 'u18', name: 'До 18 лет', min: 15, max: 17, time: 240,
    m: list('46, 50, 55, 60, 66, 73, 81, 90, 90+'), f: list('40, 44, 48, 52, 57, 63, 70, 70+'),
  },
  {
    id: 'u21', name: 'До 21 года', min: 18, max: 20, time: 240,
    m: list('55, 60, 66, 73, 81, 90, 100, 100+'), f: list('44, 48, 52, 57, 63, 70, 78, 78+'),
  },
  {
    id: 'u23', name: 'До 23 лет', min: 21, max: 22, time: 240,
    m: list('60, 66, 73, 81, 90, 100, 100+'), f: list('48, 52, 57, 63, 70, 78, 78+'),
  },
  {
    id: 'sen', name: 'Мужчины и женщины', min: 23, max: 99, time: 240,
    m: list('60, 66, 73, 81, 90, 100, 100+'), f: list('48, 52, 57, 63, 70, 78, 78+'),
  },
];

const W1 = '46, 49, 53, 58, 64, 71, 79, 88, 88+';
const W2 = '53, 58, 64, 71, 79, 88, 98, 98+';
const W3 = '58, 64, 71, 79, 88, 98, 98+';

const SAMBO_SPORT: PresetRow[] = [
  { id: 's5', name: '4–5 лет', min: 4, max: 5, time: 120, m: list('18, 20, 22, 24, 27, 30, 30+') },
  { id: 's7', name: '6–7 лет', min: 6, max: 7, time: 120, m: list('22, 24, 26, 28, 30, 33, 36, 40, 40+') },
  {
    id: 's10', name: '8–10 лет', min: 8, max: 10, time: 120,
    m: list('26, 28, 30, 33, 36, 40, 45, 50, 50+'), f: list('24, 26, 28, 30, 33, 36, 40, 45, 45+'),
  },
  {
    id: 's11', name: '9–11 лет', min: 9, max: 11, time: 180,
    m: list('30, 33, 36, 40, 45, 50, 55, 60, 60+'), f: list('28, 31, 34, 37, 40, 44, 48, 52, 52+'),
  },
  {
    id: 's12', name: '12–14 лет', min: 12, max: 14, time: 180,
    m: list('35, 38, 42, 46, 50, 54, 59, 65, 71, 71+'), f: list('34, 37, 40, 43, 47, 51, 55, 59, 65, 65+'),
  },
  {
    id: 's14', name: '14–16 лет', min: 14, max: 16, time: 240,
    m: list('42, 46, 49, 53, 58, 64, 71, 79, 88, 88+'), f: list('37, 41, 44, 47, 50, 54, 59, 65, 72, 72+'),
    b: list(W1),
  },
  {
    id: 's16', name: '16–18 лет', min: 16, max: 18, time: 240,
    m: list('49, 53, 58, 64, 71, 79, 88, 98, 98+'), f: list('44, 47, 50, 54, 59, 65, 72, 80, 80+'), b: list(W2),
  },
  {
    id: 's18', name: '18–20 лет', min: 18, max: 20, time: 300,
    m: list('53, 58, 64, 71, 79, 88, 98, 98+'), f: list('47, 50, 54, 59, 65, 72, 80, 80+'), b: list(W3),
  },
  {
    id: 's24', name: '18–23 года', min: 18, max: 23, time: 300,
    m: list('53, 58, 64, 71, 79, 88, 98, 98+'), f: list('50, 54, 59, 65, 72, 80, 80+'), b: list(W3),
  },
  {
    id: 'sen', name: 'Мужчины и женщины', min: 18, max: 99, time: 300,
    m: list('53, 58, 64, 71, 79, 88, 98, 98+'), f: list('50, 54, 59, 65, 72, 80, 80+'), b: list(W3),
  },
];

const SAMBO_COMBAT: PresetRow[] = [
  { id: 'c14', name: '14–16 лет', min: 14, max: 15, time: 240, m: list(W1), f: list(W1), b: list(W1) },
  { id: 'c16', name: '16–18 лет', min: 16, max: 17, time: 240, m: list(W2), f: list(W2), b: list(W2) },
  { id: 'c18', name: 'Юниоры 18–20 лет', min: 18, max: 20, time: 300, m: list(W3), f: list(W3), b: list(W3) },
  {
    id: 'csen', name: 'Мужчины и женщины 18 лет и старше', min: 18, max: 99, time: 300,
    m: list(W3), f: list(W3), b: list(W3),
  },
];

const SAMBO_BEACH: PresetRow[] = [
  {
    id: 'b18', name: 'Мужчины и женщины 18 лет и старше', min: 18, max: 99, time: 180,
    m: list('58, 71, 88, 88+'), f: list('50, 59, 72, 72+'), b: list('58, 71, 88, 88+'),
  },
];

const GAMES_ROWS: PresetRow[] = [
  { id: 'u7', name: 'До 8 лет', min: 6, max: 7, time: 120, m: list('18, 20, 22, 24, 26, 28, 30, 32, 32+') },
  { id: 'u9', name: 'До 10 лет', min: 8, max: 9, time: 120, m: list('20, 22, 24, 26, 28, 30, 32, 34, 34+') },
  {
    id: 'u11', name: 'До 12 лет', min: 10, max: 11, time: 120,
    m: list('26, 28, 30, 33, 36, 40, 45, 50, 50+'), f: list('24, 26, 28, 30, 33, 36, 40, 45, 45+'),
  },
];

/** Games entries are mixed, so each group carries the Mix list (the boys' list). */
function gamesRow(row: PresetRow): PresetRow {
  return { ...row, x: row.m };
}

function toGroup(row: PresetRow, year?: number): AgeGroup {
  const g: AgeGroup = {
    id: row.id,
    name: row.name,
    min: row.min,
    max: row.max,
    time: row.time,
    gs: 0,
    m: [...row.m],
    f: [...(row.f ?? row.m)],
  };
  if (row.x) g.x = [...row.x];
  if (row.b) g.b = [...row.b];
  if (year !== undefined) {
    g.y1 = year - row.max;
    g.y2 = year - row.min;
  }
  return g;
}

export const SPORT_IDS: readonly SportId[] = ['judo', 'sambo', 'games'];

/** Only the three known sports count; anything else reads as judo. */
export function normSport(sport: unknown): SportId {
  return sport === 'sambo' || sport === 'games' ? sport : 'judo';
}

export function normDisc(disc: unknown): SamboDiscipline {
  return disc === 'combat' || disc === 'both' || disc === 'beach' ? disc : 'sport';
}

/** The preset age groups of a sport (sambo: of a discipline), with birth years when a year is given. */
export function presetAges(sport: SportId, year?: number, disc: SamboDiscipline = 'sport'): AgeGroup[] {
  if (sport === 'games') return GAMES_ROWS.slice(0, 1).map((r) => toGroup(gamesRow(r), year));
  if (sport === 'judo') return JUDO.map((r) => toGroup(r, year));
  if (disc === 'combat') return SAMBO_COMBAT.map((r) => toGroup(r, year));
  if (disc === 'beach') return SAMBO_BEACH.map((r) => toGroup(r, year));
  // `sport` and `both` share one list; its older groups carry the combat weights.
  return SAMBO_SPORT.map((r) => toGroup(r, year));
}

/** The two further groups offered when adding groups in the children's games. */
export function GAMES_EXTRA(): AgeGroup[] {
  return GAMES_ROWS.slice(1).map((r) => toGroup(gamesRow(r)));
}

/** The children's games allow at most this many age groups. */
export const GAMES_MAX_AGES = 3;

/**
 * The groups a new tournament starts with: judo `u9`; sambo `s12` (or the discipline's first
 * group when it has none); the games their one preset group.
 */
export function startingAges(sport: unknown, year?: number, disc?: unknown): AgeGroup[] {
  const sp = normSport(sport);
  const all = presetAges(sp, year, normDisc(disc));
  if (sp === 'games') return all;
  const wanted = sp === 'judo' ? 'u9' : 's12';
  const g = all.find((a) => a.id === wanted) ?? all[0];
  return g ? [g] : [];
}

/** The preset groups that may be added to a tournament (the games: `GAMES_EXTRA()`), in preset order. */
export function addablePresets(sport: unknown, year?: number, disc?: unknown): AgeGroup[] {
  const sp = normSport(sport);
  if (sp === 'games') {
    return GAMES_EXTRA().map((g) => (year === undefined ? g : { ...g, y1: year - g.max!, y2: year - g.min! }));
  }
  return presetAges(sp, year, normDisc(disc));
}

/** Sambo round-robin points: [points to the winner, points to the loser]. */
export const SAMBO_CIRCLE: Readonly<CirclePoints> = Object.freeze({
  clean: Object.freeze([4, 0]),
  pts: Object.freeze([3, 1]),
  ptsNo: Object.freeze([3, 0]),
  min: Object.freeze([2, 0]),
}) as unknown as Readonly<CirclePoints>;

export const CIRCLE_KEYS = ['clean', 'pts', 'ptsNo', 'min'] as const;
export type CircleKey = (typeof CIRCLE_KEYS)[number];

/** The four round-robin results: `pts` and `ptsNo` differ by whether the loser has technical points. */
export const CIRCLE_LABELS: Readonly<Record<CircleKey, string>> = {
  clean: 'Чистая победа',
  pts: 'Победа по баллам',
  ptsNo: 'Победа по баллам',
  min: 'Минимальное преимущество',
};

/**
 * The sambo round-robin points as the rules read them: the defaults for missing or unreadable
 * pairs, and a pair stored the wrong way round (loser above winner) swapped.
 */
export function circlePoints(circle: unknown): CirclePoints {
  const stored = (circle && typeof circle === 'object' ? circle : {}) as Record<string, unknown>;
  const out = {} as CirclePoints;
  for (const k of CIRCLE_KEYS) {
    const v = stored[k];
    const d = SAMBO_CIRCLE[k];
    let w = Array.isArray(v) && Number.isFinite(v[0]) ? Number(v[0]) : d[0];
    let l = Array.isArray(v) && Number.isFinite(v[1]) ? Number(v[1]) : d[1];
    if (w < l) [w, l] = [l, w];
    out[k] = [w, l];
  }
  return out;
}

export const DEFAULT_TEAM_PTS = '1:7, 2:5, 3:3, 5:1';

export function DEFAULT_SETTINGS(year?: number, sport?: unknown): Settings {
  const sp = normSport(sport);
  const s: Settings = {
    name: '',
    date: '',
    place: '',
    judge: '',
    secretary: '',
    tatami: 3,
    rrMax: 5,
    minRest: 10,
    gap: 0.5,
    mode: 'lk',
    pts: { ippon: 10, waza: 7, yuko: 5 },
    teamPts: DEFAULT_TEAM_PTS,
    sport: sp,
    ages: presetAges(sp, year),
  };
  if (sp === 'games') {
    s.tatami = 2;
    s.minRest = 3;
    s.gap = 0.5;
  }
  return s;
}

/** A group's display name from its birth years (or from its ages in the given year). */
export function groupName(group: Pick<AgeGroup, 'y1' | 'y2' | 'min' | 'max' | 'name'>, year: number): string {
  let y1 = group.y1;
  let y2 = group.y2;
  if (typeof y1 !== 'number' || typeof y2 !== 'number') {
    if (typeof group.min !== 'number' || typeof group.max !== 'number') return group.name ?? '';
    y1 = year - group.max;
    y2 = year - group.min;
  }
  if (y1 > y2) [y1, y2] = [y2, y1];
  if (y2 - y1 >= 40) return `${y2} г.р. и старше`;
  if (y1 === y2) return `${y1} г.р.`;
  return `${y1}–${y2} г.р.`;
}
