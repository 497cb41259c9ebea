// The editable texts of the report set as stored in the settings: the head judge's wording
// (`mainRep`), the remarks (`reportNote`) and the venue act (`act`: explanations and a hand-edited
// copy). Read defensively: any stored shape gives usable texts.
import type { Settings } from '../foundation';

export const DEFAULT_LEVEL = 'Турнир прошёл на высоком организационном уровне.';
export const DEFAULT_VIOL = 'Нарушений отмечено не было.';
export const DEFAULT_JUDGES = 'Судейская коллегия справилась с возложенными на неё обязанностями.';
export const BRIG_MAX = 50;

export interface MainRep {
  level: string;
  viol: string;
  judges: string;
  /** Number of doctors' teams, "" when not given. */
  brig: string;
  prizes: boolean;
}

const str = (v: unknown): string => (typeof v === 'string' ? v : v === null || v === undefined ? '' : String(v)).trim();
const obj = (v: unknown): Record<string, unknown> => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {});

/** A number of teams 0..50, or "" for anything else. */
export function readBrig(v: unknown): string {
  const t = str(v);
  if (!/^\d{1,2}$/.test(t)) return '';
  const n = Number(t);
  return n <= BRIG_MAX ? String(n) : '';
}

/** The head judge's wording; an emptied text falls back to the default. */
export function mainRep(s: Settings): MainRep {
  const m = obj(s.mainRep);
  return {
    level: str(m.level) || DEFAULT_LEVEL,
    viol: str(m.viol) || DEFAULT_VIOL,
    judges: str(m.judges) || DEFAULT_JUDGES,
    brig: readBrig(m.brig),
    prizes: m.prizes === true,
  };
}

export const reportNote = (s: Settings): string => str(s.reportNote);

export interface ActTexts {
  note: string;
  /** The hand-edited act as stored (cleaned again whenever it is printed), "" for none. */
  custom: string;
}

export function actTexts(s: Settings): ActTexts {
  const a = obj(s.act);
  return { note: typeof a.note === 'string' ? a.note : '', custom: typeof a.custom === 'string' ? a.custom : '' };
}
