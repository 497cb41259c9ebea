// The bout state of one mat (document "t" + mat number of `tatami`) and the result record a bout
// leaves in its category. Field names and values are stored and read by every screen of the hall.

export type Side = 'a' | 'b';
export type BoardSport = 'judo' | 'sambo' | 'games';
export type Phase = 'ready' | 'live' | 'paused' | 'decision' | 'end';

/**
 * One side's counters. judo: `i` ippon, `w` waza-ari, `y` yuko, `s` shido, `h` hansoku-make;
 * sambo: `p4`, `p2`, `p1` technical actions, `w` warnings, `h4`, `h2` holds, `hold` hold points;
 * games: `p` points, `w` penalties. A missing counter reads as 0.
 */
export interface Score {
  [kind: string]: number | undefined;
}

export interface AthleteSnapshot {
  id: string;
  name: string;
  club: string;
  region: string;
}

export interface BoardTime {
  /** Regular bout time, ms. */
  limit: number;
  /** Regular time left as of the last stop, ms. */
  remain: number;
  running: boolean;
  /** Clock reading at the last start. */
  since: number;
  /** Golden-score time as of the last stop, ms. */
  gsMs: number;
}

export interface LogEntry {
  e: string;
  /** Bout time (ms) when the entry was written; stamped by the write path. */
  at?: number;
  side?: Side;
  kind?: string;
  delta?: number;
  ms?: number;
  type?: string;
}

/** A stopwatch: `acc` ms accumulated before, `start` the reading when started (0 while stopped). */
export interface Stopwatch {
  acc: number;
  start: number;
  /** No-show only: penalties already given for this no-show. */
  pen?: number;
}

/** Pain holds: the reading at which each side's hold began, 0 when none (older form: `side`, `since`). */
export interface PainHolds {
  a?: number;
  b?: number;
  side?: Side | null;
  since?: number;
}

export interface BoutState {
  v: 1;
  sport: BoardSport;
  stage?: string;
  tatami: number;
  catId: string;
  matchId: string;
  label: string;
  catName: string;
  no: string;
  a: AthleteSnapshot;
  b: AthleteSnapshot;
  score: { a: Score; b: Score };
  time: BoardTime;
  gs: boolean;
  /** Golden-score limit, s: 0 unlimited, −1 no golden score. */
  gsLimit: number;
  osae: { side: Side | null; since: number };
  pain?: PainHolds;
  activity?: Side | null;
  actUsed?: boolean;
  phase: Phase;
  winner: Side | null;
  winType: string | null;
  log: LogEntry[];
  seq: number;
  bell: number;
  beep?: number;
  readyAt?: number;
  endAt?: number;
  off?: number;
  ns?: Partial<Record<Side, Stopwatch>>;
  med?: Partial<Record<Side, Stopwatch>>;
  note?: string;
  [k: string]: unknown;
}

export interface BoutResultLog {
  a: Array<[number, string]>;
  b: Array<[number, string]>;
  /** Total medical time per side, ms. */
  medA: number;
  medB: number;
}

/** The result record a bout leaves as `res` of its bout in the category. */
export interface BoutResult {
  aId: string;
  bId: string;
  win: Side;
  type: string;
  a: Score;
  b: Score;
  /** Duration, whole seconds. */
  sec: number;
  gs: boolean;
  at: number;
  tatami: number;
  log?: BoutResultLog;
  note?: string;
  /** Entered by hand from the bracket. */
  manual?: boolean;
  [k: string]: unknown;
}
