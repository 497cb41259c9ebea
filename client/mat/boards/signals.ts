// The scoreboard's signals: the end signal when a state of its mat arrives with another `bell`,
// the short beep when `beep` changes. The first state seen after opening (or of a newly called
// pair) only sets the reference.
import { ui, type BoutState } from '../../foundation';
import { playBeep, playSignal } from '../../registration/signal';

interface Seen {
  bout: string;
  bell: number;
  beep: number;
}

const seen = new Map<number, Seen>();

const count = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** Compares the mat's state with the last one seen and sounds what changed. */
export function checkSignals(mat: number, s: BoutState | null | undefined): void {
  if (!s || typeof s !== 'object') return;
  const now: Seen = { bout: `${String(s.catId)}|${String(s.matchId)}`, bell: count(s.bell), beep: count(s.beep) };
  const last = seen.get(mat);
  seen.set(mat, now);
  // A newly called pair starts its counters afresh: that is no signal.
  if (!last || last.bout !== now.bout || !ui.sound) return;
  try {
    if (now.bell !== last.bell) void playSignal();
    if (now.beep !== last.beep) playBeep();
  } catch {
    // A failed sound never disturbs the board.
  }
}
