// Shapes of the team competition: what the settings keep (edited on the main computer only) and
// the team-match documents of `cats`, which the mat panels write as well.
//
// Stored data:
// - settings `teams`: `sys`, `age`, `g`, `w`, `list`, `draw` (the draw of teams without results)
//   and `tat` (team match → mat). Older tournaments also hold `lines` and results in `draw`;
//   they are read while no team-match document stands for that match.
// - `cats` / "komv-" + draw time (base 36) + "-" + match id: one document per team match of one
//   draw, { kom, teamDraw, lines, res }. A new draw names new documents, so a late result of an
//   earlier draw can never land in a match of the new one.
import type { Athlete, BoutResult } from '../../model/documents';
import type { Draw, ResolvedBout } from '../competition/types';
import type { Bout } from '../../model/category';

export type TeamSystem = 'ko' | 'repf' | 'repfin';
export type WinKind = 'clean' | 'sub' | 'adv' | 'pts' | 'pen' | 'fusen';
export type Side = 'a' | 'b';

export interface Team {
  id: string;
  name: string;
  club: string;
}

export interface TeamDraw extends Draw {
  drawnAt: number;
}

/** The team data of the settings as it is read: every field present and of its type. */
export interface TeamSettings {
  sys: TeamSystem;
  age: string;
  g: 'm' | 'f';
  /** Chosen weight texts; empty = every weight of the age group and gender. */
  w: string[];
  list: Team[];
  draw: TeamDraw | null;
  tat: Record<string, number>;
}

/** One individual bout of a team match, as stored. */
export interface LineRecord {
  aId?: string;
  bId?: string;
  win?: Side;
  kind?: WinKind;
  res?: BoutResult;
  [k: string]: unknown;
}

export interface TeamScore {
  p4: number;
  p2: 0;
  p1: 0;
  w: 0;
  s: 0;
  act: 0;
}

/** The result of a team match, as stored (the resolver reads `aId`, `bId`, `win`). */
export interface TeamResult {
  aId: string;
  bId: string;
  win: Side;
  type: 'pts';
  at: number;
  why?: string;
  score: { a: TeamScore; b: TeamScore };
  [k: string]: unknown;
}

/** The stored document of one team match. */
export interface TeamMatchDoc {
  id: string;
  kom: string;
  teamDraw: number;
  lines: (LineRecord | null)[];
  res: TeamResult | null;
  [k: string]: unknown;
}

/** One weight line of a team match as the screens read it. */
export interface LineView {
  index: number;
  /** Weight text ("66", "100+") and its label. */
  w: string;
  label: string;
  /** Chosen (or picked automatically) athletes. */
  aId: string | null;
  bId: string | null;
  /** Eligible athletes of each team, main ones first, then by weight. */
  eligA: readonly Athlete[];
  eligB: readonly Athlete[];
  /** Walk-over computed now ("a"/"b") or no athletes at all ("none"); null when fought or open. */
  auto: Side | 'none' | null;
  /** The bout's winner: stored, or the walk-over. */
  win: Side | null;
  kind: WinKind | null;
  res: BoutResult | null;
  /** Quality points of the winner; 0 without a winner. */
  quality: number;
  techA: number;
  techB: number;
  /** Bout time, s (0 for a walk-over or a win by hand). */
  sec: number;
  /** The winner was set by hand, not fought on a mat. */
  byHand: boolean;
}

export interface SideTotals {
  wins: number;
  quality: number;
  clean: number;
  cleanSec: number;
  tech: number;
}

export interface Decision {
  win: Side | null;
  /** The tie-break that decided; null when the bout wins did, or without a winner. */
  why: string | null;
}

/** One team match of the draw as the screens read it. */
export interface TeamMatchView {
  id: string;
  /** The number of the match in the draw ("встреча № …"). */
  no: number;
  label: string;
  bout: Bout;
  st: ResolvedBout;
  /** Team ids once known. */
  a: string | null;
  b: string | null;
  /** Neither bye nor void. */
  playable: boolean;
  /** Position in the order of play (0-based), −1 when not playable. */
  pos: number;
  mat: number;
  lines: readonly LineView[];
  totals: { a: SideTotals; b: SideTotals };
  decision: Decision;
  /** The stored result, when it names the two teams now known. */
  res: TeamResult | null;
  /** Every weight line has a winner or no athletes. */
  complete: boolean;
  /** The stored document (or null while the match has none). */
  doc: TeamMatchDoc | null;
  /** The stored lines: the document's, or those older tournaments kept in the settings. */
  stored: readonly (LineRecord | null)[];
}
