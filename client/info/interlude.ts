// The information board's page turns can give way to an interlude (advertising): another part of
// the page registers a hook here and draws the interlude itself, over the board.
import type { ScreenContext } from '../foundation';

/** Asked on every page turn of an information board; true while an interlude runs (the turn is skipped). */
export type InfoPageTurn = (ctx: ScreenContext) => boolean;

let hook: InfoPageTurn | null = null;

export function setInfoPageTurn(fn: InfoPageTurn | null): void {
  hook = fn;
}

/** The board's page turn: false when it may turn the page. A throwing hook never stops the board. */
export function interludeAtPageTurn(ctx: ScreenContext): boolean {
  if (!hook) return false;
  try {
    return hook(ctx) === true;
  } catch {
    return false;
  }
}
