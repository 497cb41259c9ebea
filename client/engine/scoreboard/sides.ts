// One side of a bout as the scoreboards show it: the name in words, the points and the penalty
// cards of the sport.
import type { BoutState, Side } from '../../model/bout-state';
import { cnt } from '../board/points';
import { gamesPts, leadSide, penLabel, samboPts } from '../board/points';
import { SAMBO_WARN_OUT, SHIDO_OUT } from '../board/constants';

export interface NameWord {
  text: string;
  /** Font scale: a word longer than 10 characters is shrunk to fit. */
  scale: number;
}

/** The short name (surname and given name), one word per line, in capitals. */
export function nameWords(name: unknown): NameWord[] {
  const words = String(name ?? '').trim().split(/\s+/).filter(Boolean).slice(0, 2);
  return words.map((w) => {
    const len = Array.from(w).length;
    return { text: w.toLocaleUpperCase('ru-RU'), scale: len > 10 ? 10 / len : 1 };
  });
}

/** The waiting screen's pair text scale: long names with their clubs are set smaller. */
export function pairScale(name: string, club: string): number {
  const n = Array.from(name).length + Array.from(club).length / 2;
  return n > 0 ? Math.min(1, 18 / n) : 1;
}

/** The points of a side: judo ippon, waza-ari, yuko; sambo and the games one total. */
export function sidePoints(s: BoutState, side: Side): number[] {
  if (s.sport === 'sambo') return [samboPts(s, side)];
  if (s.sport === 'games') return [gamesPts(s, side)];
  const sc = s.score?.[side];
  return [cnt(sc, 'i'), cnt(sc, 'w'), cnt(sc, 'y')];
}

export type SideCards =
  /** Judo: two yellow cards lit for the first and second shido, or one red card. */
  | { sport: 'judo'; yellow: number; red: boolean }
  /** Sambo: a yellow bar per warning up to 3, or at 4 warnings the red card; "А" for activity. */
  | { sport: 'sambo'; bars: number; red: boolean; activity: boolean }
  /** Games: the penalty label in a yellow circle ('' for none). */
  | { sport: 'games'; label: string };

export function sideCards(s: BoutState, side: Side): SideCards {
  const sc = s.score?.[side];
  if (s.sport === 'sambo') {
    const w = cnt(sc, 'w');
    const red = w >= SAMBO_WARN_OUT;
    return { sport: 'sambo', bars: red ? 0 : Math.min(3, w), red, activity: s.activity === side };
  }
  if (s.sport === 'games') return { sport: 'games', label: penLabel(cnt(sc, 'w')) };
  const shido = cnt(sc, 's');
  const red = cnt(sc, 'h') > 0 || shido >= SHIDO_OUT;
  return { sport: 'judo', yellow: red ? 0 : Math.min(2, shido), red };
}

/** The side to mark "ЛИДИРУЕТ": only while the bout has no winner and has not ended. */
export function leaderMark(s: BoutState): Side | null {
  if (s.phase === 'end' || s.winner === 'a' || s.winner === 'b') return null;
  return leadSide(s);
}

/** The winner of an ended bout, else null. */
export function winnerOf(s: BoutState): Side | null {
  return s.phase === 'end' && (s.winner === 'a' || s.winner === 'b') ? s.winner : null;
}
