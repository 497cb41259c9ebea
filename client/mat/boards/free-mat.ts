// What a mat's scoreboard shows while no bout is on it can come from elsewhere (advertising):
// a part of the page registers a view here, and the waiting screen gives way to it.
import type { SafeHtml, ScreenContext } from '../../foundation';
import type { Pair } from './data';

export interface FreeMat {
  mat: number;
  /** The mat's next pair, if its queue has one. */
  next: Pair | null;
  /** The waiting screen as the scoreboard would draw it. */
  waiting: SafeHtml;
}

/** Markup for the free mat instead of the waiting screen, or null to keep the waiting screen. */
export type FreeMatView = (ctx: ScreenContext, free: FreeMat) => SafeHtml | null;

let view: FreeMatView | null = null;

export function setFreeMatView(fn: FreeMatView | null): void {
  view = fn;
}

export function freeMatView(ctx: ScreenContext, free: FreeMat): SafeHtml {
  if (!view) return free.waiting;
  try {
    return view(ctx, free) ?? free.waiting;
  } catch {
    // A broken view must never leave the television blank.
    return free.waiting;
  }
}
