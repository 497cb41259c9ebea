// Shapes the board engine reads besides the stored bout state (which is the model's).
export type {
  AthleteSnapshot, BoardSport, BoardTime, BoutResult, BoutResultLog, BoutState, LogEntry, PainHolds, Phase, Score, Side, Stopwatch,
} from '../../model/bout-state';

/** A bout-record mark: drawn plain, in a circle, in a square, or as a penalty or medical sign. */
export interface BoutMark {
  text: string;
  kind: 'plain' | 'circle' | 'square' | 'penalty' | 'med';
  at: number;
  crossed?: boolean;
}

/** What a bout is made from: the category and bout records and the age group, as far as read here. */
export interface BoardCategory {
  id: string;
  stage?: unknown;
  [k: string]: unknown;
}
export interface BoardBout {
  id: string;
  stage?: unknown;
  label?: unknown;
  [k: string]: unknown;
}
export interface BoardAgeGroup {
  time?: unknown;
  gs?: unknown;
  [k: string]: unknown;
}
