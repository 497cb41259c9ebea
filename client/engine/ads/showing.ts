// When advertising is shown on a device: the mat scoreboard's rules by its situation, and the
// information board's interludes counted on its page turns. Pure: the caller keeps the state.
import type { AdsReading } from './moments';

export type AdMatSituation = 'free' | 'ready' | 'end' | 'on';

export interface AdMatMoment {
  situation: AdMatSituation;
  /** Hall clock now, ms. */
  hall: number;
  /** When the ended bout ended by the hall clock (null unless ended). */
  endAt: number | null;
}

/** Whether a mat scoreboard shows advertising now. A bout on the mat is never covered. */
export function tabloAdShown(r: AdsReading, m: AdMatMoment): boolean {
  if (!r.shown.length) return false;
  switch (m.situation) {
    case 'free':
      return r.breakOn || r.when.idle;
    case 'ready':
      return r.breakOn;
    case 'end': {
      if (r.breakOn) return true;
      if (!r.when.after || m.endAt === null) return false;
      const from = m.endAt + r.when.afterSec * 1000;
      return m.hall >= from && m.hall < from + r.when.showSec * 1000;
    }
    default:
      return false;
  }
}

/** The information board's page counter and the end of the running interlude (device clock, ms). */
export interface Interlude {
  pages: number;
  until: number;
}

export const NO_INTERLUDE: Interlude = Object.freeze({ pages: 0, until: 0 });

/**
 * A page turn of the information board: the counter grows while interludes are on and items are
 * shown; on reaching `infoEvery` it starts over and an interlude of `showSec` begins. `skip` is
 * true when the board must not turn its page (an interlude runs).
 */
export function infoPageTurn(r: AdsReading, st: Interlude, now: number): { state: Interlude; skip: boolean } {
  if (now < st.until) return { state: st, skip: true };
  if (!r.when.info || !r.shown.length) return { state: st, skip: false };
  const pages = st.pages + 1;
  if (pages >= r.when.infoEvery) return { state: { pages: 0, until: now + r.when.showSec * 1000 }, skip: true };
  return { state: { pages, until: st.until }, skip: false };
}

/** Whether the information board shows advertising now: the break switch, or an interlude running. */
export function infoAdShown(r: AdsReading, st: Interlude, now: number): boolean {
  return r.shown.length > 0 && (r.breakOn || now < st.until);
}
