// Shapes of the draw and of the bouts as the competition engine reads and writes them.
import type { Bout, ByeRecord, Category, Ref, Stage } from '../../model/category';

export type { Bout, ByeRecord, Category, Ref, Stage };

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

/** One entry of the derived category list. */
export interface CategoryEntry extends Category {
  roster: string[];
  stale: boolean;
  title: string;
  /** Team-match pseudo-categories carry their match id here. */
  kom?: string;
}

/** Random source: uniform numbers in [0, 1). */
export type RandomSource = () => number;
