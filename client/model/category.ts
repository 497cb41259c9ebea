// A category document: its weight class, its draw and the bouts with their results.
import type { BoutResult } from './bout-state';
import type { SexCode } from './documents';

export type Stage =
  | 'main' | 'semi' | 'final' | 'bronze' | 'rep' | 'rr' | 'group' | 'bo3' | 'pen6' | 'lose2' | 'lose2g';

/** Who stands on one side of a bout. */
export type Ref =
  | { t: 's'; i: number }
  | { t: 'a'; id: string }
  | { t: 'w'; m: string }
  | { t: 'l'; m: string }
  | { t: 'ld'; qf: string; k: number }
  | { t: 'g'; g: string; p: number };

export interface Bout {
  id: string;
  stage: Stage;
  label: string;
  /** Brackets: 0-based main round, or "rep" for the repechage finals; points systems: 1-based round. */
  round?: number | 'rep';
  group?: string;
  a: Ref;
  b: Ref;
  placeW?: number;
  placeL?: number;
  cond?: 'bo3';
  dep?: string[];
  tb?: boolean;
  res: BoutResult | null;
  [k: string]: unknown;
}

export interface ByeRecord {
  round: number;
  id: string;
  group: string;
}

/** A category document. Bouts and draw fields are the competition engine's to interpret. */
export interface Category {
  id: string;
  base?: string;
  stage?: number | string;
  age?: string;
  g?: SexCode;
  w?: string;
  system?: string;
  sysChoice?: string;
  tatami?: number;
  order?: number;
  ath?: string[];
  /** Time of the draw, ms; absent or null before the first draw. */
  drawnAt?: number | null;
  seedsAt?: number;
  awarded?: number;
  matches?: Bout[];
  slots?: (string | null)[];
  groups?: Record<string, number[]> | null;
  pgroups?: Record<string, number[]> | null;
  byes?: ByeRecord[];
  /** Group key → athlete ids in the place order fixed by hand. */
  manualOrder?: Record<string, string[]>;
  seeds?: Record<string, number>;
  placeFix?: Record<string, number>;
  [k: string]: unknown;
}
