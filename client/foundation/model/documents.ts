// Shapes of the stored documents, as far as more than one screen relies on them.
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

/** A category document, top level only; bouts and draw details belong to the engine. */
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
  matches?: Doc[];
  slots?: unknown[];
  ath?: string[];
  /** Time of the draw, ms; absent or null before the first draw. */
  drawnAt?: number | null;
  /** Group key → athlete ids in the place order fixed by hand. */
  manualOrder?: Record<string, string[]>;
  seeds?: unknown;
  seedsAt?: number;
  placeFix?: unknown;
  awarded?: number;
  byes?: unknown;
  groups?: unknown;
  [k: string]: unknown;
}

/** The bout state of one mat, top level only; its rules belong to the engine. */
export interface MatDoc {
  v?: number;
  sport?: string;
  stage?: unknown;
  tatami?: number;
  catId?: string;
  matchId?: string;
  label?: string;
  catName?: string;
  no?: unknown;
  a?: unknown;
  b?: unknown;
  score?: unknown;
  time?: { limit?: number; remain?: number; running?: boolean; since?: number; gsMs?: number };
  phase?: string;
  winner?: unknown;
  winType?: unknown;
  log?: unknown[];
  /** Raised by every writer; the newer of two copies of the same bout has the higher value. */
  seq?: number;
  /** The clock offset of the writer, ms. */
  off?: number;
  endAt?: number;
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
