// Which screen a mat's scoreboard shows: the waiting screen, the called pair's splash, or the
// scoreboard of the bout. `readyAt` and `endAt` are hall-clock stamps of the panel, so every
// board of the mat switches at the same moment.
import type { BoutState } from '../../model/bout-state';

/** The called pair stays on the splash this long after `readyAt`, while the bout has not started. */
export const READY_SPLASH_MS = 5_000;
/** An ended bout keeps its final scoreboard this long after `endAt`. */
export const END_SHOW_MS = 10_000;

export type BoardScreen = 'waiting' | 'ready' | 'board';

export interface BoardChoice {
  screen: BoardScreen;
  /** Hall-clock time at which the choice changes by itself, null when only new data change it. */
  until: number | null;
}

const isNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** A stored mat document that is a bout: an absent one, or one without `time`, is a free mat. */
export function boutOf(doc: BoutState | null | undefined): BoutState | null {
  return doc && typeof doc === 'object' && doc.time && typeof doc.time === 'object' ? doc : null;
}

/**
 * The scoreboard's screen at the hall clock `hall`. `endSeen` stands in for a missing `endAt`
 * (the moment this page first saw the bout ended).
 */
export function boardChoice(doc: BoutState | null | undefined, hall: number, endSeen?: number | null): BoardChoice {
  const s = boutOf(doc);
  if (!s) return { screen: 'waiting', until: null };
  if (s.phase === 'end') {
    const endAt = isNum(s.endAt) ? s.endAt : isNum(endSeen) ? endSeen : hall;
    const until = endAt + END_SHOW_MS;
    return hall >= until ? { screen: 'waiting', until: null } : { screen: 'board', until };
  }
  // The splash belongs to the called pair only: once the bout has started, the scoreboard shows it.
  if (s.phase === 'ready' && isNum(s.readyAt)) {
    const until = s.readyAt + READY_SPLASH_MS;
    if (hall < until) return { screen: 'ready', until };
  }
  return { screen: 'board', until: null };
}

/** What a display may put over the scoreboard of a mat: nothing while a bout is on. */
export type MatSituation = 'free' | 'ready' | 'end' | 'on';

export function matSituation(doc: BoutState | null | undefined): MatSituation {
  const s = boutOf(doc);
  if (!s) return 'free';
  if (s.phase === 'ready') return 'ready';
  if (s.phase === 'end') return 'end';
  return 'on';
}
