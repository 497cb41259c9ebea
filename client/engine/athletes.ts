// Registration rules of the engine: dates and years, sex codes, weight texts, age groups and
// weight categories, and the regrouping of athletes after the groups change.
// Pure functions: nothing here writes to the store or changes its inputs.
import type { AgeGroup, Athlete, SexCode, Settings } from '../model/documents';

export const FIRST_YEAR = 1920;

export const LEVELS: Readonly<Record<'new' | 'exp', string>> = Object.freeze({ new: 'Новичок', exp: 'Опытный' });

function validDate(y: number, m: number, d: number): boolean {
  if (y < FIRST_YEAR || m < 1 || m > 12 || d < 1) return false;
  const dt = new Date(Date.UTC(y, m - 1, d));
  return dt.getUTCFullYear() === y && dt.getUTCMonth() === m - 1 && dt.getUTCDate() === d;
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** `YYYY-M-D`, `D.M.YYYY`, `D/M/YYYY` or `D-M-YYYY` → "YYYY-MM-DD"; null when it is no real date from 1920 on. */
export function parseDob(text: unknown): string | null {
  const s = String(text ?? '').trim();
  let y: number;
  let m: number;
  let d: number;
  let r = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(s);
  if (r) {
    y = Number(r[1]);
    m = Number(r[2]);
    d = Number(r[3]);
  } else {
    r = /^(\d{1,2})([./-])(\d{1,2})\2(\d{4})$/.exec(s);
    if (!r) return null;
    d = Number(r[1]);
    m = Number(r[3]);
    y = Number(r[4]);
  }
  return validDate(y, m, d) ? `${y}-${pad2(m)}-${pad2(d)}` : null;
}

/** Exactly four digits forming a year from 1920 to `maxYear` (the current year when absent); else 0. */
export function parseYear(text: unknown, maxYear?: number): number {
  const s = String(text ?? '').trim();
  if (!/^\d{4}$/.test(s)) return 0;
  const y = Number(s);
  const max = maxYear ?? new Date().getFullYear();
  return y >= FIRST_YEAR && y <= max ? y : 0;
}

/** The sex code of an entry text ("мужской", "ж", "юниорки", "Mix", "БС" …), or null. */
export function genderOf(text: unknown): SexCode | null {
  const s = String(text ?? '').trimStart().toLowerCase();
  if (!s) return null;
  if (/^(mix|микс|смеш)/.test(s) || /^[xх](?![a-zа-яё0-9])/.test(s)) return 'x';
  if (/^(б|bs|боев|combat)/.test(s)) return 'b';
  if (/^[ждf]/.test(s) || s.includes('юниорк')) return 'f';
  if (/^[мюm]/.test(s)) return 'm';
  return null;
}

/** "до 46 кг" → "46", "св. 71" → "71+", "46,50" → "46.5"; "" without a number. */
export function normWeight(text: unknown): string {
  const s = String(text ?? '');
  const m = /\d+(?:[.,]\d+)?/.exec(s);
  if (!m) return '';
  const n = String(Number(m[0].replace(',', '.')));
  return /\+|св/i.test(s) ? `${n}+` : n;
}

/** The first group in list order that holds the birth year (by its birth years, else by ages in `year`). */
export function ageGroupFor(settings: Pick<Settings, 'ages'>, birthYear: number, year: number): string | null {
  if (!Number.isFinite(birthYear) || birthYear <= 0) return null;
  for (const g of settings.ages ?? []) {
    if (typeof g.y1 === 'number' && typeof g.y2 === 'number') {
      if (birthYear >= Math.min(g.y1, g.y2) && birthYear <= Math.max(g.y1, g.y2)) return g.id;
    } else if (typeof g.min === 'number' && typeof g.max === 'number') {
      const age = year - birthYear;
      if (age >= g.min && age <= g.max) return g.id;
    }
  }
  return null;
}

/** The weight list of a group for a sex: Mix and combat sambo fall back to the men's list. */
export function weightList(group: AgeGroup, sex: SexCode | string): string[] {
  const own = (l: unknown): string[] => (Array.isArray(l) ? l.map(String) : []);
  if (sex === 'f') return own(group.f);
  if (sex === 'x' || sex === 'b') {
    const l = own(group[sex]);
    return l.length > 0 ? l : own(group.m);
  }
  return own(group.m);
}

/** The weight category for a measured weight: the smallest closed limit ≥ kg, else the open one. */
export function weightFor(settings: Pick<Settings, 'ages'>, ageId: string | null | undefined, sex: SexCode | string, kg: number | null | undefined): string | null {
  if (typeof kg !== 'number' || !Number.isFinite(kg) || !ageId) return null;
  const group = (settings.ages ?? []).find((g) => g.id === ageId);
  if (!group) return null;
  let best: number | null = null;
  let open: string | null = null;
  for (const item of weightList(group, sex)) {
    const w = normWeight(item);
    if (!w) continue;
    if (w.endsWith('+')) {
      if (open === null) open = w;
      continue;
    }
    const limit = Number(w);
    if (limit >= kg && (best === null || limit < best)) best = limit;
  }
  if (best !== null) return String(best);
  return open;
}

/** "до 46 кг", "св. 71 кг"; "" for no weight. */
export function weightLabel(w: unknown): string {
  const s = String(w ?? '').trim();
  if (!s) return '';
  const n = s.replace('+', '').replace(',', '.');
  return s.endsWith('+') ? `св. ${n} кг` : `до ${n} кг`;
}

/** `u13_m_66p`: age, sex and weight with the open `+` written as `p`. */
export function catId(age: string, sex: string, w: string): string {
  return `${age}_${sex}_${String(w).replace(/\+/g, 'p')}`;
}

/** "Иванов И." — surname and the first name's initial; a single word stays as it is. */
export function shortName(name: unknown): string {
  const words = String(name ?? '').trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '';
  if (words.length === 1) return words[0]!;
  return `${words[0]} ${Array.from(words[1]!)[0]}.`;
}

/** DD.MM.YYYY, else the birth year, else "". */
export function fmtDob(a: Pick<Athlete, 'dob' | 'by'> | null | undefined): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(a?.dob ?? ''));
  if (m) return `${m[3]}.${m[2]}.${m[1]}`;
  return a?.by ? String(a.by) : '';
}

/**
 * The key by which a loaded row counts as already entered: the name in lower case with white
 * space reduced, the date and the year of birth (namesakes known only by different years differ).
 */
export function duplicateKey(a: Pick<Athlete, 'name' | 'dob' | 'by'>): string {
  const name = String(a.name ?? '').toLowerCase().replace(/\s+/g, ' ').trim();
  return `${name}|${a.dob ?? ''}|${a.by ?? ''}`;
}

/**
 * The athletes whose group or category changes after the age groups changed, as new documents.
 * Hand-chosen groups stay unless `resetManual` (a change of sport), which also drops the mark.
 */
export function regroupAthletes(
  settings: Pick<Settings, 'ages'>,
  athletes: readonly Athlete[],
  year: number,
  resetManual = false,
): Athlete[] {
  const out: Athlete[] = [];
  for (const a of athletes) {
    const manual = !!a.ageManual && !resetManual;
    const age = manual ? a.age : ageGroupFor(settings, Number(a.by), year);
    const cat = typeof a.kg === 'number' ? weightFor(settings, age, a.g, a.kg) : null;
    const dropMark = !!a.ageManual && resetManual;
    if (age === a.age && cat === (a.cat ?? null) && !dropMark) continue;
    const next: Athlete = { ...a, age: age ?? null, cat };
    if (dropMark) delete next.ageManual;
    next.status = a.status === 'out' ? 'out' : cat ? 'ok' : 'reg';
    out.push(next);
  }
  return out;
}
