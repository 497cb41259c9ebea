// What a mat's scoreboard shows while no bout is on it can come from elsewhere (advertising):
// a part of the page registers a view here, and the waiting screen gives way to it.
//
// How advertising plugs in (`import { setFreeMatView, tabloSituation } from '../mat/boards'`):
// - `setFreeMatView(fn)`: `fn` is asked on every render of a `tablo` page whose screen is the
//   waiting screen (no bout, or the ended bout's 10 s are over), never while a pair is called or a
//   bout is on. It gets the mat, its next pair and the waiting screen's own markup (to keep as a
//   bottom bar, say) and returns markup to show instead, or null to keep the waiting screen. A
//   throwing view is ignored. The page is morphed in place: give a playing <video> a `data-key` so
//   it survives renders, and drive the playback from the advertising's own timer, not the render.
//   The choice is made again every 150 ms, so a called pair replaces the view at once.
// - `tabloSituation(ctx)`: for moments other than the free mat (a layer over the final
//   scoreboard some seconds after `endAt`, the break switch): the mat's situation ("free",
//   "ready", "end", "on" — "on" must never be covered), the hall clock, when the bout ended, the
//   mat's name and its next pair.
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
