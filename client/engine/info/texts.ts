// Short texts of the overview screens: the weights fought on a mat and a side's score in one line.
import type { BoutState, Side } from '../../model/bout-state';
import { cnt, gamesPts, penLabel, samboPts } from '../board/points';
import { GENDER_SHORT } from '../competition/categories';

/** A weight as a sort key: "100+" right after "100". */
function weightKey(w: string): number {
  const n = parseFloat(w);
  return (Number.isFinite(n) ? n : 1e6) + (w.trim().endsWith('+') ? 0.5 : 0);
}

/**
 * "60, 66, 73 кг"; with several genders "М 60, 66 · Ж 52, 57 кг". `cats` are the mat's categories
 * with at least two athletes (team meets left out by the caller).
 */
export function matWeightText(cats: readonly { w?: unknown; g?: unknown }[]): string {
  const groups = new Map<string, Set<string>>();
  for (const c of cats) {
    const w = String(c.w ?? '').replace(/^до\s+/, '').replace(/\s*кг$/, '').trim();
    if (!w) continue;
    const g = GENDER_SHORT[String(c.g)] ?? String(c.g ?? '');
    let set = groups.get(g);
    if (!set) groups.set(g, (set = new Set()));
    set.add(w);
  }
  if (!groups.size) return '';
  const list = (s: Set<string>) => [...s].sort((x, y) => weightKey(x) - weightKey(y)).join(', ');
  const text = groups.size === 1 ? list([...groups.values()][0]!) : [...groups].map(([g, s]) => `${g} ${list(s)}`).join(' · ');
  return `${text} кг`;
}

/** Judo "1 0 2 ш1"; sambo "4 П-1"; games "3 Н". */
export function sideScoreText(s: BoutState, side: Side): string {
  const sc = s.score?.[side];
  if (s.sport === 'sambo') {
    const w = cnt(sc, 'w');
    return `${samboPts(s, side)}${w ? ` П-${w}` : ''}`;
  }
  if (s.sport === 'games') {
    const w = cnt(sc, 'w');
    return `${gamesPts(s, side)}${w ? ` ${penLabel(w)}` : ''}`;
  }
  const shido = cnt(sc, 's');
  return `${cnt(sc, 'i')} ${cnt(sc, 'w')} ${cnt(sc, 'y')}${shido ? ` ш${shido}` : ''}`;
}
