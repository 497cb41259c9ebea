// The distribution of categories over the mats ("Распределить по татами"), the reservation of a
// mat for one gender and the mat of one category set by hand.
import type { SexCode, Settings } from '../../model/documents';
import { categoryForSave, GENDER_SHORT } from '../competition/categories';
import { STAGES } from '../competition/systems';
import { isTeamCategory } from '../competition/team-standings';
import type { Category } from '../competition/types';
import { sportWords } from '../sports';
import { athletesOf, estimateBouts, type ScheduleCategory } from './estimate';
import { matCount } from './rules';

const FIRST_STAGE = STAGES[0]!.key;
/** A later games stage runs after every first stage of its mat. */
const LATER_STAGE_ORDER = 1000;

const matOf = (c: { tatami?: unknown }): number => {
  const m = Number(c.tatami);
  return Number.isInteger(m) && m > 0 ? m : 0;
};

/** The mat was chosen by hand: the distribution keeps it. */
export function isMatByHand(cat: { matHand?: unknown; tatami?: unknown }, settings?: Pick<Settings, 'tatami'> | null): boolean {
  const m = matOf(cat);
  return cat.matHand === true && m > 0 && m <= matCount(settings);
}

/** Bouts a category brings to its mat: its estimate when it has at least two athletes. */
const boutsOf = (c: ScheduleCategory, settings: Settings): number => (athletesOf(c).length >= 2 || c.kom ? estimateBouts(c, settings).all : 0);

export interface SpreadPlan {
  /** The categories whose mat or running order changed, ready to write through the batch writer. */
  docs: Category[];
  /** Bouts per mat (index 0 is mat 1) after the distribution. */
  totals: number[];
  /** "Татами: схваток 12 / 10 / 8". */
  message: string;
}

/**
 * The distribution: groups of categories (in the games the stages of one weight together),
 * biggest first, each to the least loaded of the mats reserved for its gender (else the mats
 * reserved for nobody, else any). Categories whose mat was set by hand keep it and load it first;
 * team pseudo-categories keep theirs (team competitions own them). Categories without bouts lose
 * their mat.
 */
export function spread(list: readonly ScheduleCategory[], settings: Settings): SpreadPlan {
  const mats = matCount(settings);
  const reserved = settings?.matG && typeof settings.matG === 'object' ? (settings.matG as Record<string, unknown>) : {};
  const games = settings?.sport === 'games';
  const load = new Array<number>(mats).fill(0);
  const next = new Map<ScheduleCategory, { tatami: number; order?: number }>();
  const groups = new Map<string, { cats: { c: ScheduleCategory; index: number }[]; bouts: number; first: number }>();

  list.forEach((c, index) => {
    if (!c || isTeamCategory(c)) return;
    if (isMatByHand(c, settings)) {
      load[matOf(c) - 1]! += boutsOf(c, settings);
      return;
    }
    const key = games ? (typeof c.base === 'string' && c.base ? c.base : String(c.id).replace(/-s\d+$/, '')) : `#${index}`;
    let g = groups.get(key);
    if (!g) groups.set(key, (g = { cats: [], bouts: 0, first: index }));
    g.cats.push({ c, index });
    g.bouts += boutsOf(c, settings);
  });

  const all = Array.from({ length: mats }, (_, i) => i + 1);
  const free = all.filter((m) => !reserved[String(m)]);
  const ordered = [...groups.values()].sort((x, y) => y.bouts - x.bouts || x.first - y.first);
  for (const g of ordered) {
    if (g.bouts <= 0) {
      for (const { c } of g.cats) if (matOf(c)) next.set(c, { tatami: 0 });
      continue;
    }
    const gender = g.cats[0]!.c.g;
    const own = all.filter((m) => reserved[String(m)] === gender);
    const candidates = own.length ? own : free.length ? free : all;
    let best = candidates[0]!;
    for (const m of candidates) if (load[m - 1]! < load[best - 1]!) best = m;
    load[best - 1]! += g.bouts;
    for (const { c, index } of g.cats) {
      const later = c.stage !== undefined && c.stage !== null && c.stage !== '' && c.stage !== FIRST_STAGE;
      next.set(c, { tatami: best, order: index + (later ? LATER_STAGE_ORDER : 0) });
    }
  }

  const docs: Category[] = [];
  for (const [c, v] of next) {
    const order = v.order ?? c.order;
    // A hand mark on a mat that no longer exists goes with the mat the distribution gives.
    if (matOf(c) === v.tatami && c.order === order && c.matHand === undefined) continue;
    const doc = { ...c, tatami: v.tatami, order } as Category;
    delete doc.matHand;
    const saved = categoryForSave(doc, settings);
    if (saved) docs.push(saved);
  }
  const word = sportWords(settings?.sport).mats;
  return { docs, totals: load, message: `${word[0]!.toUpperCase()}${word.slice(1)}: схваток ${load.join(' / ')}` };
}

/** The mat of one category chosen by hand (0 = none): the document to save; null for a team bout. */
export function setCategoryMat(cat: ScheduleCategory, mat: number, settings?: Settings | null): Category | null {
  if (!cat || isTeamCategory(cat)) return null;
  const m = Number.isInteger(mat) && mat > 0 ? mat : 0;
  const doc = { ...cat, tatami: m } as Category & { matHand?: boolean };
  if (m) doc.matHand = true;
  else delete doc.matHand;
  return categoryForSave(doc, settings);
}

/** The reservation selector of a mat: "любые", "М", "Ж", "Mix", and "БС" in sambo. */
export function matReserveOptions(sport: unknown): { value: '' | SexCode; label: string }[] {
  const codes: SexCode[] = sport === 'sambo' ? ['m', 'f', 'x', 'b'] : ['m', 'f', 'x'];
  return [{ value: '', label: 'любые' }, ...codes.map((value) => ({ value, label: GENDER_SHORT[value]! }))];
}

/** The gender a mat is reserved for, '' for any. */
export function matReserve(settings: Pick<Settings, 'matG'> | null | undefined, mat: number): '' | SexCode {
  const v = settings?.matG && typeof settings.matG === 'object' ? (settings.matG as Record<string, unknown>)[String(mat)] : undefined;
  return v === 'm' || v === 'f' || v === 'x' || v === 'b' ? v : '';
}

/** Reserving a mat: the settings document to write; "любые" (or anything unknown) removes the entry. */
export function setMatReserve<T extends Settings>(settings: T, mat: number, gender: unknown): T {
  const matG = { ...(settings?.matG && typeof settings.matG === 'object' ? settings.matG : {}) } as Record<string, SexCode>;
  if (gender === 'm' || gender === 'f' || gender === 'x' || gender === 'b') matG[String(mat)] = gender;
  else delete matG[String(mat)];
  const doc: Settings = { ...settings, matG };
  if (!Object.keys(matG).length) delete doc.matG;
  return doc as T;
}
