// The clocks of the mat's display screens. Every reading comes from the mat binding, which turns
// this device's clock into the bout state's time base with its own offset to the hall server and
// the offset the state carries, so every screen of a mat shows the same time.
import { matBoards } from '../board-binding';

/** The clock reading of a mat in its bout state's time base (what the bout's figures are read at). */
export function matNow(mat: number): number {
  return matBoards.matNow(mat);
}

/** The hall server's clock by this device's estimate: `readyAt` and `endAt` are stamped in it. */
export function hallNow(): number {
  return matBoards.hallNow();
}

const endSeen = new Map<string, number>();

/**
 * When this page first saw a bout ended: stands in for `endAt` on a state written without one.
 * Remembered per mat and bout, so a page opened later still counts from its first sight.
 */
export function endSeenAt(mat: number, catId: unknown, matchId: unknown, hall: number): number {
  const key = `${mat}|${String(catId)}|${String(matchId)}`;
  let t = endSeen.get(key);
  if (t === undefined) {
    t = hall;
    endSeen.set(key, t);
    if (endSeen.size > 64) endSeen.delete(endSeen.keys().next().value!);
  }
  return t;
}
