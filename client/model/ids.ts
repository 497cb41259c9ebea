// Identifiers made by the page: a letter, the time in base 36 and random base-36 characters,
// unique without coordination between devices.
import type { SexCode } from './documents';

const B36 = '0123456789abcdefghijklmnopqrstuvwxyz';

export function randomBase36(n: number): string {
  const bytes = new Uint8Array(n);
  crypto.getRandomValues(bytes);
  let out = '';
  // 252 is the largest multiple of 36 below 256: rejecting above it keeps every character equally likely.
  for (let i = 0; i < n; i++) {
    let b = bytes[i]!;
    while (b >= 252) b = crypto.getRandomValues(new Uint8Array(1))[0]!;
    out += B36[b % 36];
  }
  return out;
}

const stamp = (now: number): string => Math.floor(now).toString(36);

// Many athletes are made in one millisecond (an import, a quick run of entries): the random part
// alone would repeat now and then, so an identifier this page already gave out in the same
// millisecond is drawn again.
let givenAt = '';
const given = new Set<string>();
function fresh(head: string, n: number): string {
  if (head !== givenAt) {
    givenAt = head;
    given.clear();
  }
  for (;;) {
    const id = head + randomBase36(n);
    if (!given.has(id)) {
      given.add(id);
      return id;
    }
  }
}

export const newAthleteId = (now = Date.now()): string => fresh(`a${stamp(now)}`, 5);
export const newImportedAthleteId = (now = Date.now()): string => fresh(`a${stamp(now)}`, 7);
export const newSampleAthleteId = (index: number, now = Date.now()): string =>
  `a${stamp(now)}${randomBase36(5)}${index}`;
export const newHistoryId = (now = Date.now()): string => `a${stamp(now)}`;
export const newGroupId = (now = Date.now()): string => `g${stamp(now)}`;

/** `u13_m_66p`; the games' stages get `-s1` / `-s2`. */
export function categoryId(ageId: string, g: SexCode | string, weight: string, stage?: 1 | 2): string {
  const base = `${ageId}_${g}_${weight.replace(/\+/g, 'p')}`;
  return stage ? `${base}-s${stage}` : base;
}

/** Team matches appear to the mat screens as categories with this id; never stored. */
export const teamMatchCategoryId = (matchId: string): string => `kom-${matchId}`;

export const matDocId = (mat: number): string => `t${mat}`;

/** The mat number of a mat document id, or null for any other id. */
export function matOfDocId(id: string): number | null {
  const m = /^t(\d+)$/.exec(id);
  return m ? Number(m[1]) : null;
}
