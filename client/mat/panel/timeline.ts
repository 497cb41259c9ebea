// Where the marks of the bout record stand on the time scale of the bout: positions in per cent,
// rows so that close marks do not overlap, and the ruler.
import type { EngineApi } from '../../foundation';
import { fmtNearest } from './words';

export type BoutMark = ReturnType<EngineApi['boutMarks']>['a'][number];

export interface PlacedMark {
  mark: BoutMark;
  /** Left edge in per cent of the width, 1–98. */
  pos: number;
  /** Row 0–3. */
  row: number;
  /** m:ss under the mark. */
  time: string;
}

export interface Timeline {
  scaleMs: number;
  marks: PlacedMark[];
  rows: number;
  ticks: Array<{ pos: number; label: string }>;
}

const STEP_MS = 30_000;
const MIN_GAP = 9;
export const TIMELINE_ROWS = 4;

/** The scale all rows of one bout share: the regular time, the bout time or the latest mark + 1 s, in whole 30 s. */
export function timelineScale(limitMs: number, boutMs: number, latestMarkMs: number): number {
  const span = Math.max(limitMs || 0, boutMs || 0, latestMarkMs > 0 ? latestMarkMs + 1000 : 0, STEP_MS);
  return Math.ceil(span / STEP_MS) * STEP_MS;
}

export function placeMarks(marks: readonly BoutMark[], scaleMs: number): { marks: PlacedMark[]; rows: number } {
  const last: number[] = [];
  const out: PlacedMark[] = [];
  for (const m of marks) {
    const at = Number.isFinite(m.at) ? Math.max(0, m.at) : 0;
    const pos = Math.min(98, Math.max(1, (at / scaleMs) * 100));
    let row = 0;
    while (row < TIMELINE_ROWS - 1 && last[row] !== undefined && pos - last[row]! < MIN_GAP) row++;
    last[row] = pos;
    out.push({ mark: m, pos, row, time: fmtNearest(at) });
  }
  return { marks: out, rows: Math.max(1, last.length) };
}

export function ruler(scaleMs: number): Array<{ pos: number; label: string }> {
  const step = scaleMs <= 240_000 ? 30_000 : 60_000;
  const out: Array<{ pos: number; label: string }> = [];
  for (let t = 0; t <= scaleMs; t += step) out.push({ pos: (t / scaleMs) * 100, label: fmtNearest(t) });
  return out;
}
