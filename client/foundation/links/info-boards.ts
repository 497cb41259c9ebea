// Which mats each information board of the hall shows.
import type { EffectiveSettings } from '../../model/documents';

/** The mats of each of the first `infoN` boards, consecutive, as configured or split evenly. */
export function infoBoardMats(s: Pick<EffectiveSettings, 'tatami' | 'infoN' | 'infoCut'>): number[][] {
  const mats = Math.max(1, Math.floor(Number(s.tatami) || 1));
  const boards = Math.min(4, Math.max(1, Math.floor(Number(s.infoN) || 1)));
  const cut = Array.isArray(s.infoCut) ? s.infoCut : [];
  let counts = Array.from({ length: boards }, (_, i) => Math.max(0, Math.floor(Number(cut[i]) || 0)));
  const sum = counts.reduce((a, b) => a + b, 0);
  if (sum === 0 || sum > mats || counts.some((c) => c === 0)) {
    counts = Array.from({ length: boards }, (_, i) => Math.floor(mats / boards) + (i < mats % boards ? 1 : 0));
  } else if (sum < mats) {
    counts[boards - 1]! += mats - sum;
  }
  const out: number[][] = [];
  let next = 1;
  for (const c of counts) {
    out.push(Array.from({ length: c }, (_, i) => next + i));
    next += c;
  }
  return out;
}

/** "татами 1–2", "татами 3"; "ковры 1–2", "ковёр 3" in sambo and the games. */
export function matRangeText(mats: readonly number[], sport: unknown): string {
  if (mats.length === 0) return '';
  const judo = sport === 'judo';
  if (mats.length === 1) return `${judo ? 'татами' : 'ковёр'} ${mats[0]}`;
  return `${judo ? 'татами' : 'ковры'} ${mats[0]}–${mats[mats.length - 1]}`;
}
