// Shapes of the stored documents, as far as more than one screen relies on them.
// One type per stored document: categories and bout states have files of their own.
import type { Category } from './category';
// Every document may carry further fields: editors copy a document, change their own fields and
// write the whole copy back, so the index signatures keep what a reader does not know.

export type SportId = 'judo' | 'sambo' | 'games';
export type SamboDiscipline = 'sport' | 'combat' | 'both' | 'beach';
/** `lich` is the older personal mode and reads like `lk` except where a rule names `kom`. */
export type TournamentMode = 'lk' | 'kom' | 'lich';
export type SexCode = 'm' | 'f' | 'x' | 'b';

export type Json = null | boolean | number | string | Json[] | { [k: string]: Json };
/** Any stored document: a JSON object. */
export interface Doc {
  [k: string]: unknown;
}

export interface AgeGroup {
  id: string;
  name: string;
  min?: number;
  max?: number;
  y1?: number;
  y2?: number;
  /** Bout duration, seconds. */
  time: number;
  /** Golden-score limit, seconds; 0 means unlimited. */
  gs: number;
  m: string[];
  f: string[];
  x?: string[];
  b?: string[];
  /** "HH:MM" or "". */
  start?: string;
  [k: string]: unknown;
}

export interface JudgeRecord {
  name: string;
  role: string;
  cat: string;
  city: string;
  org: string;
  [k: string]: unknown;
}

export type SoundType = 'gong' | 'svistok' | 'kvinta' | 'kristall' | 'custom';
export interface SoundSetting {
  type: SoundType;
  vol: number;
  len: number;
  data?: string;
  [k: string]: unknown;
}

export interface CirclePoints {
  clean: [number, number];
  pts: [number, number];
  ptsNo: [number, number];
  min: [number, number];
}

export interface MatCrew {
  chief?: string[];
  ref?: string[];
  side?: string[];
  sec?: string[];
  [k: string]: unknown;
}

export interface Settings {
  name?: string;
  date?: string;
  place?: string;
  address?: string;
  venueRep?: string;
  orgName?: string;
  orgRep?: string;
  days?: number;
  judge?: string;
  deputy?: string;
  secretary?: string;
  judges?: JudgeRecord[];
  matCrew?: Record<string, MatCrew>;
  finalRefs?: Record<string, string[]>;
  sport?: SportId;
  disc?: SamboDiscipline;
  mode?: TournamentMode;
  tatami?: number;
  tatamiSet?: boolean;
  infoN?: number;
  infoCut?: number[];
  rrMax?: number;
  minRest?: number;
  gap?: number;
  pts?: { ippon: number; waza: number; yuko: number };
  circle?: Partial<CirclePoints>;
  teamPts?: string;
  ages?: AgeGroup[];
  matOrder?: 'rounds' | 'cats';
  reglament?: 'during' | 'bronze_during' | 'end_both';
  finalsOpen?: boolean;
  matG?: Record<string, SexCode>;
  teams?: Doc;
  act?: Doc;
  reportNote?: unknown;
  mainRep?: unknown;
  arhiv?: Doc;
  arhivAuto?: boolean;
  archId?: string;
  ads?: Doc;
  diploma?: Doc;
  sound?: SoundSetting;
  demo?: boolean;
  adminId?: string;
  adminPin?: string;
  [k: string]: unknown;
}

/** Settings as every screen reads them: corrected, with the sport's defaults filled in. */
export interface EffectiveSettings extends Settings {
  sport: SportId;
  tatami: number;
  teamPts: string;
  ages: AgeGroup[];
  mode: TournamentMode;
}

export type AthleteStatus = 'reg' | 'ok' | 'out';

export interface Athlete {
  id: string;
  name: string;
  dob: string;
  by: number;
  g: SexCode;
  decl: string;
  club: string;
  region: string;
  coach: string;
  rank: string;
  ias: string;
  level: 'new' | 'exp' | '';
  age: string | null;
  ageManual?: boolean;
  kg: number | null;
  cat: string | null;
  status: AthleteStatus;
  late?: boolean;
  [k: string]: unknown;
}

export interface DeviceDoc {
  label: string;
  beat: number;
  want: string;
  route: string;
  w: string;
  [k: string]: unknown;
}

export interface GrantDoc {
  role: string;
  extra?: string[];
  revoked?: boolean;
  at?: number;
  [k: string]: unknown;
}

export interface HistoryEntry {
  id: string;
  name: string;
  date: string;
  place: string;
  sport: string;
  n: number;
  cats: number;
  bouts: number;
  savedAt: number;
  data: { settings: Settings; athletes: Record<string, Athlete>; cats: Record<string, Category> };
  [k: string]: unknown;
}

/** A picture stored in `archive` in shared-database mode; never shown as history. */
export interface StoredPicture {
  media: 1;
  url: string;
  [k: string]: unknown;
}

export type { Bout, ByeRecord, Category, Ref, Stage } from './category';
export type { BoutResult, BoutState, Side } from './bout-state';
