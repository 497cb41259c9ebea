// When a bout recording starts and stops: from the first "Hajime" through every pause to a few
// seconds after the end. A pure step over the bout state of the recorded mat, run every 700 ms
// and at every bout event of this panel.
import type { BoutState } from '../../foundation';

/** A bout that ended keeps recording this long. */
export const END_TAIL_MS = 3000;
/** A bout started again this soon after its recording stopped does not start a second file. */
export const RESTART_GAP_MS = 4000;

export const boutKey = (s: Pick<BoutState, 'catId' | 'matchId'>): string => `${s.catId}/${s.matchId}`;

export interface ControlInput {
  now: number;
  /** The recording in progress. */
  current: { key: string; manual: boolean } | null;
  /** The bout on the recorded mat, null when the mat is free. */
  board: BoutState | null;
  /** The newest finished recording. */
  last: { key: string; end: number } | null;
  /** When the recorded bout was first seen ended, 0 otherwise. */
  endT: number;
}

export interface ControlStep {
  action: 'none' | 'start' | 'stop';
  endT: number;
}

export function controlStep(i: ControlInput): ControlStep {
  const B = i.board;
  const cur = i.current;
  if (cur && !cur.manual) {
    // The pair left the mat, or another was called: the file ends at once.
    if (!B || boutKey(B) !== cur.key) return { action: 'stop', endT: 0 };
    if (B.phase !== 'end') return { action: 'none', endT: 0 };
    const endT = i.endT || i.now;
    return i.now - endT >= END_TAIL_MS ? { action: 'stop', endT: 0 } : { action: 'none', endT };
  }
  if (!cur && B && B.phase === 'live') {
    const key = boutKey(B);
    if (i.last && i.last.key === key && i.now - i.last.end < RESTART_GAP_MS) return { action: 'none', endT: i.endT };
    return { action: 'start', endT: 0 };
  }
  return { action: 'none', endT: cur ? i.endT : 0 };
}
