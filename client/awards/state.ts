// What the award group's screen keeps on this device: the chosen category, the selected field,
// the print choices per athlete, and the scan of an empty blank (in the browser's storage when it
// takes it, else in memory).
import { defineSlice } from '../foundation';
import type { FieldKey } from './model';

export const SCAN_KEY = 'zt-dip-bg';

export interface AwardsState {
  cat: string;
  sel: FieldKey;
  /** category id + ":" + athlete id → print a diploma. */
  picks: Map<string, boolean>;
  withScan: boolean;
}

export const awardsState = defineSlice<AwardsState>('awards', () => ({ cat: '', sel: 'name', picks: new Map(), withScan: false }));

let memoryScan: string | null = null;

export function scan(): string | null {
  if (memoryScan) return memoryScan;
  try {
    return localStorage.getItem(SCAN_KEY);
  } catch {
    return null;
  }
}

/** Stores the scan; kept in memory when the storage refuses it (too big, private mode). */
export function setScan(dataUrl: string | null): void {
  memoryScan = null;
  try {
    if (dataUrl) localStorage.setItem(SCAN_KEY, dataUrl);
    else localStorage.removeItem(SCAN_KEY);
  } catch {
    memoryScan = dataUrl;
  }
}

/** Whether an athlete gets a diploma: the choice made, else places 1–3. */
export function picked(st: AwardsState, catId: string, athleteId: string, place: number): boolean {
  return st.picks.get(`${catId}:${athleteId}`) ?? place <= 3;
}
