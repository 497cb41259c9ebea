// Win kinds of a team bout, and what a won bout is worth: quality points and technical points.
import type { BoutResult, Score } from '../../model/bout-state';
import type { Settings } from '../../model/documents';
import { cnt, techPts } from '../board/points';
import { GAMES_PEN, SAMBO_PEN } from '../board/constants';
import { circlePoints } from '../presets';
import type { Side, WinKind } from './types';

export const WIN_KINDS: Readonly<Record<WinKind, string>> = Object.freeze({
  clean: 'чистая победа',
  sub: 'болевой приём',
  adv: 'с преимуществом',
  pts: 'по баллам',
  pen: 'по снятию',
  fusen: 'неявка',
});

export const CLEAN_KINDS: ReadonlySet<WinKind> = new Set<WinKind>(['clean', 'sub', 'fusen']);

const KIND_OF: Readonly<Record<string, WinKind>> = {
  chist: 'clean', sub: 'sub', ippon: 'clean', awasete: 'clean',
  adv: 'adv', waza: 'adv',
  points: 'pts', act: 'pts', warn: 'pts', hantei: 'pts', yuko: 'pts',
  snyat: 'pen', hansoku: 'pen',
  fusen: 'fusen', kiken: 'fusen',
};

/** The kind of a bout result's win type; anything unknown is a win on points. */
export function kindOfWin(type: unknown): WinKind {
  return (typeof type === 'string' && Object.prototype.hasOwnProperty.call(KIND_OF, type) ? KIND_OF[type] : undefined) ?? 'pts';
}

export function isWinKind(k: unknown): k is WinKind {
  return typeof k === 'string' && Object.prototype.hasOwnProperty.call(WIN_KINDS, k);
}

const byCount = (table: readonly number[], n: number): number => table[Math.min(table.length - 1, Math.max(0, Math.floor(n)))]!;

/**
 * Technical points of one side of a fought bout, from the counters of the result as the board
 * counts them: sambo actions, holds and the opponent's warnings; games points and the opponent's
 * penalties; judo ippon, waza-ari and yuko by the tournament's values, plus throw points.
 */
export function techPoints(res: Pick<BoutResult, 'a' | 'b'> | null | undefined, side: Side, settings: Pick<Settings, 'sport' | 'pts'>): number {
  if (!res) return 0;
  const own: Score | undefined = res[side];
  const opp: Score | undefined = res[side === 'a' ? 'b' : 'a'];
  if (settings.sport === 'sambo') return techPts(own) + byCount(SAMBO_PEN, cnt(opp, 'w'));
  if (settings.sport === 'games') return cnt(own, 'p') + byCount(GAMES_PEN, cnt(opp, 'w'));
  const p = settings.pts ?? { ippon: 10, waza: 7, yuko: 5 };
  return cnt(own, 'i') * (p.ippon ?? 10) + cnt(own, 'w') * (p.waza ?? 7) + cnt(own, 'y') * (p.yuko ?? 5) + techPts(own);
}

/**
 * Quality points of a won bout. Sambo: the round-robin table (a win on points its `pts` value, or
 * its `min` value when both sides' technical points are equal; any other win the `clean` value).
 * Other sports: ippon for a clean win, a submission or a walk-over, waza-ari for an advantage,
 * yuko for points, 1 for a win by disqualification.
 */
export function qualityPoints(kind: WinKind, techWinner: number, techLoser: number, settings: Pick<Settings, 'sport' | 'pts' | 'circle'>): number {
  if (settings.sport === 'sambo') {
    const c = circlePoints(settings.circle);
    if (kind === 'pts') return techWinner === techLoser ? c.min[0] : c.pts[0];
    return c.clean[0];
  }
  const p = settings.pts ?? { ippon: 10, waza: 7, yuko: 5 };
  if (kind === 'adv') return p.waza ?? 7;
  if (kind === 'pts') return p.yuko ?? 5;
  if (kind === 'pen') return 1;
  return p.ippon ?? 10;
}
