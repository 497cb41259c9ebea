// The mat's display screens: the scoreboard on the television (`tablo`), the mat supervisor's
// screen (`ruk`) and the participants' board (`uchtablo`). They only read the bout states and the
// categories; the supervisor's note is the one thing they write, and not into a bout state.
import {
  JE,
  defineRoute,
  extendBridge,
  matRead,
  screenContext,
  serverClock,
  registerActions,
  registerResize,
  render,
  ui,
  unlockAudio,
} from '../../foundation';
import { hallNow, matNow } from './clock';
import { fitText } from './fit';
import { rukScreen, rukTick } from './ruk';
import { NOTE_ID, noteTyped } from './ruk-note';
import { loadSound, setSound } from './sound';
import { tabloSituation } from './situation';
import { tabloAfterRender, tabloScreen, tabloTick } from './tablo';
import { uchState, uchtabloScreen } from './uchtablo';

export { setFreeMatView } from './free-mat';
export type { FreeMat, FreeMatView } from './free-mat';
export { tabloSituation } from './situation';
// The overview screens (the information board, the head judge's) read the mats the same way.
export { hallNow, matNow } from './clock';
export { categories, clubLine, pairOfBout, pairOfItem, upcoming } from './data';
export type { Pair, PairSide, QueueItem } from './data';

export function installBoards(): void {
  loadSound();
  defineRoute({
    id: 'tablo',
    name: 'Табло',
    mat: true,
    full: true,
    display: true,
    live: 'always',
    want: true,
    fullscreen: 'render',
    reads: matRead,
    screen: tabloScreen,
    tick: tabloTick,
    afterRender: tabloAfterRender,
  });
  defineRoute({
    id: 'ruk',
    name: 'Пульт руководителя',
    mat: true,
    display: true,
    live: 'typing',
    fullscreen: 'mode',
    reads: matRead,
    screen: rukScreen,
    tick: rukTick,
  });
  defineRoute({ id: 'uchtablo', name: 'Табло для участников', full: true, display: true, want: true, screen: uchtabloScreen, slice: uchState });

  registerActions({
    tbSound: () => {
      setSound(!ui.sound);
      // This very press lets the browser sound from now on.
      if (ui.sound) unlockAudio();
      render();
    },
    uchCat: (d) => {
      uchState.set({ cat: d.id ?? '' });
      render();
      window.scrollTo(0, 0);
    },
  });

  registerResize(() => {
    if (ui.route === 'tablo') fitText(document.getElementById('tablo'));
  });
  // What the boards read, for a layer over the scoreboard and for the tests of the hall.
  extendBridge({
    boards: {
      offset: () => serverClock.offset,
      hallNow,
      situation: () => tabloSituation(screenContext()),
      /** The figures of mat `mat` now, with the moment they were read (ms since the epoch, by the monotonic timer). */
      figures: (mat: number) => {
        const s = JE().boutOf(screenContext().state.tatami[`t${mat}`]);
        const at = performance.timeOrigin + performance.now();
        return s ? { ...JE().boardFigures(s, matNow(mat)), at } : null;
      },
    },
  });
  document.addEventListener('input', (ev) => {
    const el = ev.target;
    if (el instanceof HTMLTextAreaElement && el.id === NOTE_ID) noteTyped(el);
  });
}
