// What the hall server tells every page besides the data: that it cannot save the data file
// (its answers carry `save` while that lasts), and what it found in the data file at start
// (`recovered`: the file was damaged and moved aside, an automatic copy was loaded instead).
import { isPlainObject } from './types';

export interface SaveProblem {
  /** Why the server cannot write the file ("No space left on device"). */
  error: string;
  /** Server time of the first failed attempt in a row. */
  since: number;
}

export interface Recovery {
  /** The data file's name. */
  file: string;
  /** The data file could not be read at all (else only some records in it were not documents). */
  damaged: boolean;
  /** Where the damaged file was put (null: it could not be moved and is left untouched). */
  aside: string | null;
  /** The automatic copy loaded instead, or null. */
  copy: string | null;
  /** Documents left out because they were not documents at all. */
  dropped: number;
}

export interface HallNotices {
  save: SaveProblem | null;
  recovered: Recovery | null;
}

export const NO_NOTICES: HallNotices = { save: null, recovered: null };

const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);

export function readSave(body: unknown): SaveProblem | null {
  if (!isPlainObject(body) || !isPlainObject(body.save) || body.save.ok !== false) return null;
  return {
    error: text(body.save.error) ?? '',
    since: typeof body.save.since === 'number' ? body.save.since : 0,
  };
}

export function readRecovered(body: unknown): Recovery | null {
  if (!isPlainObject(body) || !isPlainObject(body.recovered)) return null;
  const r = body.recovered;
  return {
    file: text(r.file) ?? '',
    damaged: r.damaged === true,
    aside: text(r.aside),
    copy: text(r.copy),
    dropped: typeof r.dropped === 'number' ? r.dropped : 0,
  };
}

/** The notices of a whole answer of the feed or of the ping. */
export function readNotices(body: unknown): HallNotices {
  return { save: readSave(body), recovered: readRecovered(body) };
}

export function sameNotices(a: HallNotices, b: HallNotices): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}
