// The weight lines of one team match, their totals and who takes the match.
import type { Athlete, Settings } from '../../model/documents';
import { weightLabel } from '../athletes';
import { CLEAN_KINDS, isWinKind, kindOfWin, qualityPoints, techPoints } from './kinds';
import { autoPick, eligible } from './lineup';
import type { Decision, LineRecord, LineView, Side, SideTotals, Team, WinKind } from './types';

type Athletes = Readonly<Record<string, Athlete | undefined>>;

export const WHY_QUALITY = 'по очкам за качество побед';
export const WHY_CLEAN = 'по числу чистых побед';
export const WHY_TIME = 'по времени, затраченному на чистые победы';
export const WHY_TECH = 'по сумме технических баллов';
export const WHY_HEAVIEST = 'по победе в самой тяжёлой весовой категории';

const NONE: readonly Athlete[] = Object.freeze([]);
const isSide = (v: unknown): v is Side => v === 'a' || v === 'b';
const text = (v: unknown): string | null => (typeof v === 'string' && v ? v : null);

/**
 * The lines of a team match, one per weight, lightest first. Walk-overs are computed here, on
 * every reading, and only once both teams are known: a weight where one team has no eligible
 * athlete goes to the other by "неявка"; one where neither has counts for nobody ("none").
 */
export function lineViews(
  weights: readonly string[],
  teamA: Team | null,
  teamB: Team | null,
  stored: readonly (LineRecord | null | undefined)[],
  athletes: Athletes,
  settings: Settings,
): LineView[] {
  const known = !!teamA && !!teamB;
  return weights.map((w, index) => {
    const rec: LineRecord = (stored[index] && typeof stored[index] === 'object' ? stored[index] : {}) as LineRecord;
    const eligA = teamA ? eligible(athletes, settings, teamA.club, w) : NONE;
    const eligB = teamB ? eligible(athletes, settings, teamB.club, w) : NONE;
    const aId = autoPick(text(rec.aId), eligA);
    const bId = autoPick(text(rec.bId), eligB);
    const res = rec.res && typeof rec.res === 'object' && isSide(rec.res.win) ? rec.res : null;
    let win: Side | null = isSide(rec.win) ? rec.win : null;
    let kind: WinKind | null = win ? (isWinKind(rec.kind) ? rec.kind : res ? kindOfWin(res.type) : 'pts') : null;
    let auto: LineView['auto'] = null;
    if (!win && known) {
      const hasA = !!aId || eligA.length > 0;
      const hasB = !!bId || eligB.length > 0;
      if (!hasA && !hasB) auto = 'none';
      else if (!hasA || !hasB) {
        auto = hasA ? 'a' : 'b';
        win = auto;
        kind = 'fusen';
      }
    }
    const fought = res && win === res.win ? res : null;
    const techA = techPoints(fought, 'a', settings);
    const techB = techPoints(fought, 'b', settings);
    const quality = win && kind ? qualityPoints(kind, win === 'a' ? techA : techB, win === 'a' ? techB : techA, settings) : 0;
    const sec = fought && typeof fought.sec === 'number' && Number.isFinite(fought.sec) ? fought.sec : 0;
    return { index, w, label: weightLabel(w), aId, bId, eligA, eligB, auto, win, kind, res: fought, quality, techA, techB, sec, byHand: !!win && !auto && !fought };
  });
}

export function totalsOf(lines: readonly LineView[], side: Side): SideTotals {
  const t: SideTotals = { wins: 0, quality: 0, clean: 0, cleanSec: 0, tech: 0 };
  for (const l of lines) {
    t.tech += side === 'a' ? l.techA : l.techB;
    if (l.win !== side) continue;
    t.wins++;
    t.quality += l.quality;
    if (l.kind && CLEAN_KINDS.has(l.kind)) {
      t.clean++;
      t.cleanSec += l.sec;
    }
  }
  return t;
}

/**
 * Who takes the match: more bout wins; then more quality points; more clean wins; less time
 * spent on the clean wins (when there is any); more technical points; the win in the heaviest
 * weight that has a winner. Without any won bout there is no winner.
 */
export function decide(lines: readonly LineView[], a: SideTotals = totalsOf(lines, 'a'), b: SideTotals = totalsOf(lines, 'b')): Decision {
  if (a.wins + b.wins === 0) return { win: null, why: null };
  const more = (x: number, y: number): Side | null => (x > y ? 'a' : y > x ? 'b' : null);
  const byWins = more(a.wins, b.wins);
  if (byWins) return { win: byWins, why: null };
  const steps: [Side | null, string][] = [
    [more(a.quality, b.quality), WHY_QUALITY],
    [more(a.clean, b.clean), WHY_CLEAN],
    [a.clean + b.clean > 0 ? more(b.cleanSec, a.cleanSec) : null, WHY_TIME],
    [more(a.tech, b.tech), WHY_TECH],
  ];
  for (const [win, why] of steps) if (win) return { win, why };
  for (let i = lines.length - 1; i >= 0; i--) {
    const w = lines[i]!.win;
    if (w) return { win: w, why: WHY_HEAVIEST };
  }
  return { win: null, why: null };
}

/** Every line has a winner or no athletes on either side. */
export function isComplete(lines: readonly LineView[]): boolean {
  return lines.length > 0 && lines.every((l) => !!l.win || l.auto === 'none');
}
