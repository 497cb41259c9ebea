// Shapes of the draw and of the bouts as the competition engine reads and writes them.
import type { Category } from '../../foundation/model/documents';
import type { BoutResult } from './external';

/** No athlete will ever come to this side: a bye. */
export const EMPTY = '__empty';
/** Not known yet: an earlier bout or group decides it. */
export const UNK = '__unk';
export type Marker = typeof EMPTY | typeof UNK;
/** An athlete id, or one of the two markers. */
export type Participant = string;

export type SystemKey = 'auto' | 'rr' | 'groups' | 'fours' | 'pen6' | 'lose2' | 'ko' | 'repf' | 'repfin' | 'bo3' | 'repq';
/** What a category is actually drawn as. */
export type DrawnSystem = Exclude<SystemKey, 'auto' | 'repq'> | 'solo';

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

export type BoutStatus = 'pending' | 'void' | 'bye' | 'done' | 'ready';

export interface ResolvedBout {
  status: BoutStatus;
  a: Participant;
  b: Participant;
  /** The athlete once done or a bye; EMPTY when void; UNK before. */
  winner: Participant;
  /** The athlete once done; EMPTY for a bye or void; UNK before. */
  loser: Participant;
}

export interface ByeRecord {
  round: number;
  id: string;
  group: string;
}

export interface DrawEntry {
  id: string;
  club?: string;
  coach?: string;
  /** Leader number 1..8; 0 or absent for none. */
  seed?: number;
}

export interface Draw {
  system: DrawnSystem;
  slots: (string | null)[];
  matches: Bout[];
  groups: Record<string, number[]> | null;
  pgroups?: Record<string, number[]>;
  byes?: ByeRecord[];
}

/** A category as the engine reads it: the stored document, typed in the parts the engine owns. */
export interface CompCategory extends Category {
  matches?: Bout[];
  slots?: (string | null)[];
  groups?: Record<string, number[]> | null;
  pgroups?: Record<string, number[]> | null;
  byes?: ByeRecord[];
  manualOrder?: Record<string, string[]>;
  seeds?: Record<string, number>;
  placeFix?: Record<string, number>;
}

/** One entry of the derived category list. */
export interface CategoryEntry extends CompCategory {
  roster: string[];
  stale: boolean;
  title: string;
  /** Team-match pseudo-categories carry their match id here. */
  kom?: string;
}

/** Random source: uniform numbers in [0, 1). */
export type RandomSource = () => number;
