// The score of a stored result as bout boxes, group tables and protocols write it.
import type { Settings } from '../../model/documents';
import { GAMES_PEN, SAMBO_PEN, techPts, type BoutResult } from './external';

type Score = Record<string, number | undefined> | null | undefined;

const cnt = (s: Score, k: string): number => {
  const v = s ? s[k] : undefined;
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
};
const byCount = (table: readonly number[], n: number): number => table[Math.min(table.length - 1, Math.max(0, Math.floor(n)))]!;

function judoSide(s: Score): string {
  const parts: string[] = [];
  if (cnt(s, 'i') > 0) parts.push('I');
  const w = cnt(s, 'w');
  if (w > 0) parts.push(`${w > 1 ? w : ''}W`);
  const y = cnt(s, 'y');
  if (y > 0) parts.push(`${y > 1 ? y : ''}Y`);
  return parts.length ? parts.join(' ') : '0';
}

function sideText(sport: string, own: Score, opp: Score): string {
  if (sport === 'sambo') return String(techPts(own) + byCount(SAMBO_PEN, cnt(opp, 'w')));
  if (sport === 'games') return String(cnt(own, 'p') + byCount(GAMES_PEN, cnt(opp, 'w')));
  return judoSide(own);
}

/**
 * "I : 0", "W 2Y : Y", "5 : 2": the given side first (the winner when none is given), the two
 * sides joined by " : ". A result without score objects has no score text.
 */
export function scoreText(res: Pick<BoutResult, 'a' | 'b' | 'win'> | null | undefined, settings?: Pick<Settings, 'sport'> | null, side?: 'a' | 'b'): string {
  if (!res || typeof res !== 'object') return '';
  const a = res.a && typeof res.a === 'object' ? (res.a as Score) : null;
  const b = res.b && typeof res.b === 'object' ? (res.b as Score) : null;
  if (!a && !b) return '';
  const first = side ?? (res.win === 'b' ? 'b' : 'a');
  const sport = settings?.sport === 'sambo' || settings?.sport === 'games' ? settings.sport : 'judo';
  const [own, opp] = first === 'a' ? [a, b] : [b, a];
  return `${sideText(sport, own, opp)} : ${sideText(sport, opp, own)}`;
}

/** Seconds as m:ss ("" for none). */
export function mmss(sec: unknown): string {
  const s = typeof sec === 'number' && Number.isFinite(sec) && sec > 0 ? Math.round(sec) : 0;
  if (!s) return '';
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}
