// Tournament copies and history entries: the summary of tournament data, the settings a copy
// may carry, and the reading of a copy file, checked document by document before anything of
// the current tournament is replaced.
import { isValidId } from '../../model/collections';
import type { Athlete, Category, Settings, SportId } from '../../model/documents';
import { resolver } from '../competition';
import type { TournamentData } from './rows';

export interface Summary {
  name: string;
  date: string;
  place: string;
  sport: string;
  n: number;
  cats: number;
  bouts: number;
}

const str = (v: unknown): string => (typeof v === 'string' ? v : '');

/** Athletes weighed in (all of them when nobody is), categories with bouts or "solo", bouts with a result. */
export function tournamentSummary(d: Partial<TournamentData> | null | undefined): Summary {
  const s = (d?.settings ?? {}) as Settings;
  const athletes = Object.values(d?.athletes ?? {});
  const ok = athletes.filter((a) => a && a.status === 'ok').length;
  let cats = 0;
  let bouts = 0;
  for (const c of Object.values(d?.cats ?? {})) {
    if (!c || typeof c !== 'object') continue;
    const matches = Array.isArray(c.matches) ? c.matches : [];
    if (matches.length > 0 || c.system === 'solo') cats++;
    for (const m of matches) if (m && m.res) bouts++;
  }
  return {
    name: str(s.name).trim() || 'Без названия',
    date: str(s.date),
    place: str(s.place),
    sport: str(s.sport) || 'judo',
    n: ok || athletes.length,
    cats,
    bouts,
  };
}

/** The settings that belong to the hall, not to a tournament: never in a history entry. */
export const HALL_FIELDS = ['adminId', 'adminPin', 'sound'] as const;

/** The settings without the hall's main computer, its PIN and the end-of-bout sound. */
export function withoutHallFields(s: Settings): Settings {
  const out: Settings = { ...s };
  for (const k of HALL_FIELDS) delete out[k];
  return out;
}

/** The settings without the main computer's PIN hash: what a copy file or an automatic copy keeps. */
export function withoutPin(s: Settings): Settings {
  const out: Settings = { ...s };
  delete out.adminPin;
  return out;
}

/** The settings of a loaded tournament in the current hall: its main computer, PIN and sound stay. */
export function hallSettings(loaded: Settings, current: Settings | null | undefined): Settings {
  const out = withoutHallFields(loaded);
  for (const k of HALL_FIELDS) if (current && current[k] !== undefined) (out as Record<string, unknown>)[k] = current[k];
  return out;
}

/** The text of a copy file: the three keys, indented by one space. */
export function copyText(d: TournamentData): string {
  return JSON.stringify({ settings: d.settings, athletes: d.athletes, cats: d.cats }, null, 1);
}

export const TEXT_COPY_BROKEN = 'Файл копии повреждён';
export const TEXT_NOT_A_COPY = 'Это не копия турнира';
/** Larger files are no copy of a tournament (the hall server takes no write above 16 MB). */
export const COPY_MAX_BYTES = 16 * 1024 * 1024;
export const TEXT_COPY_TOO_BIG = 'Файл слишком большой для копии турнира (больше 16 МБ)';
const SPORT_TITLE: Readonly<Record<SportId, string>> = { judo: 'Дзюдо', sambo: 'Самбо', games: 'Игры в борьбу' };
export const textOtherSport = (sport: SportId): string =>
  `Это копия турнира по виду «${SPORT_TITLE[sport]}». Откройте её в программе для этого вида спорта.`;

export type CopyReading = { ok: true; data: TournamentData } | { ok: false; error: string };

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const broken = (what: string): CopyReading => ({ ok: false, error: `${TEXT_COPY_BROKEN}: ${what}` });
const quote = (id: string): string => (id.length > 40 ? `${id.slice(0, 40)}…` : id);

function athleteProblem(id: string, a: unknown): string | null {
  if (!isValidId(id)) return `недопустимый номер участника «${quote(id)}»`;
  if (!isObject(a)) return `участник «${quote(id)}» записан не как объект`;
  if (a.id !== undefined && a.id !== id) return `у участника «${quote(id)}» другой номер внутри записи`;
  if (a.name !== undefined && typeof a.name !== 'string') return `у участника «${quote(id)}» имя не текстом`;
  for (const k of ['club', 'dob', 'cat', 'age', 'status', 'g']) {
    const v = a[k];
    if (v !== undefined && v !== null && typeof v !== 'string') return `у участника «${quote(id)}» поле «${k}» не текстом`;
  }
  return null;
}

function categoryProblem(id: string, c: unknown): string | null {
  if (!isValidId(id)) return `недопустимый номер категории «${quote(id)}»`;
  if (!isObject(c)) return `категория «${quote(id)}» записана не как объект`;
  if (c.id !== undefined && c.id !== id) return `у категории «${quote(id)}» другой номер внутри записи`;
  if (c.matches !== undefined && c.matches !== null) {
    if (!Array.isArray(c.matches)) return `у категории «${quote(id)}» схватки записаны не списком`;
    for (const m of c.matches) {
      if (!isObject(m) || typeof m.id !== 'string') return `в категории «${quote(id)}» схватка записана неверно`;
      if (m.res !== undefined && m.res !== null && !isObject(m.res)) return `в категории «${quote(id)}» результат схватки записан неверно`;
    }
  }
  if (c.slots !== undefined && c.slots !== null && !Array.isArray(c.slots)) return `у категории «${quote(id)}» жеребьёвка записана неверно`;
  if (c.groups !== undefined && c.groups !== null && !isObject(c.groups)) return `у категории «${quote(id)}» группы записаны неверно`;
  return null;
}

/**
 * Reads a copy file: a tournament copy, a history file of the hall server (its `_archive` is
 * ignored) or a snapshot of the server's data file (settings under `meta`). Every athlete and
 * category is checked; the first problem is named. A copy of another sport than the build's is
 * refused. Extra keys are ignored.
 */
export function readCopy(textOrBytes: string, buildSport: SportId | null): CopyReading {
  if (textOrBytes.length > COPY_MAX_BYTES) return { ok: false, error: TEXT_COPY_TOO_BIG };
  let v: unknown;
  try {
    v = JSON.parse(textOrBytes.replace(/^\uFEFF/, ''));
  } catch {
    return { ok: false, error: TEXT_COPY_BROKEN };
  }
  if (!isObject(v)) return { ok: false, error: TEXT_NOT_A_COPY };
  let settings = v.settings;
  if (settings === undefined && isObject(v.meta) && isObject(v.meta.settings)) settings = v.meta.settings;
  if (settings === undefined || v.athletes === undefined || v.cats === undefined) return { ok: false, error: TEXT_NOT_A_COPY };
  if (!isObject(settings)) return broken('настройки турнира записаны не как объект');
  if (!isObject(v.athletes)) return broken('участники записаны не как объект');
  if (!isObject(v.cats)) return broken('категории записаны не как объект');
  const sport = settings.sport;
  if (sport !== undefined && sport !== 'judo' && sport !== 'sambo' && sport !== 'games') return broken('неизвестный вид спорта');
  if (settings.ages !== undefined && !Array.isArray(settings.ages)) return broken('возрастные группы записаны не списком');
  if (buildSport && (sport ?? 'judo') !== buildSport) return { ok: false, error: textOtherSport((sport ?? 'judo') as SportId) };
  const athletes: Record<string, Athlete> = {};
  for (const [id, a] of Object.entries(v.athletes)) {
    const p = athleteProblem(id, a);
    if (p) return broken(p);
    athletes[id] = { ...(a as Athlete), id };
  }
  const cats: Record<string, Category> = {};
  for (const [id, c] of Object.entries(v.cats)) {
    const p = categoryProblem(id, c);
    if (p) return broken(p);
    const cat = { ...(c as Category), id };
    try {
      resolver(cat, settings as Settings);
    } catch {
      return broken(`схватки категории «${quote(id)}» не читаются`);
    }
    cats[id] = cat;
  }
  return { ok: true, data: { settings: withoutPin(settings as Settings), athletes, cats } };
}
