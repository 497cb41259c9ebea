// The draw and protocols screen (`setki`): categories, the draw, brackets with results by hand,
// places, and the mats' schedule. The protocol and plan documents register their own actions.
import { defineRoute, registerActions, registerChanges, registerSubmits, render } from '../foundation';
import { catSel, catSys, catTat, drawAll, drawOne, swap, swapCancel } from './draw-actions';
import { fixPlacesDialog, manualOrder, resetPlaces, saveOrder, savePlaces, tie } from './places-dialogs';
import { clearRes, openMatch, saveManual } from './result-dialog';
import { finalsHold, finalsOpenNow, matGsel, spread } from './schedule-actions';
import { setkiScreen } from './screen';
import { seedsClear, seedsEdit, seedsSave } from './seeds-dialog';
import { setkiState } from './state';

export { protocolBody, rosterText, soloText } from './view/body';
export { viewCtx, liveBouts, type CategoryEntry, type ViewCtx, type ViewOptions } from './view/context';
export { placesList } from './view/places';
export { boutBox } from './view/bout-box';
export { scoreText, timeText, originText } from './view/texts';
export { redrawAll, shownVersions, versioned } from './view/versioned';

function reveal(): void {
  const st = setkiState.get();
  if (!st.reveal) return;
  st.reveal = false;
  // In the next frame, before it is drawn: the layout read here is the frame's own, not an extra one.
  requestAnimationFrame(() => {
    const card = document.getElementById('catView');
    if (!card) return;
    // Just below the sticky header, whatever its height on this screen.
    const header = document.getElementById('top')?.getBoundingClientRect().height ?? 0;
    const top = card.getBoundingClientRect().top;
    if (Math.abs(top - header - 8) > 2) window.scrollTo({ top: top + window.scrollY - header - 8 });
  });
}

/** A touched selector of the category list gets all its options before it opens. */
function warm(ev: Event): void {
  const el = (ev.target as Element | null)?.closest?.('select[data-lazy]');
  const id = el instanceof HTMLElement ? el.dataset.id : undefined;
  const st = setkiState.get();
  if (!id || st.hot === id) return;
  st.hot = id;
  render();
}

export function installCompetition(): void {
  defineRoute({
    id: 'setki',
    title: (s) => (s.mode === 'kom' ? 'Жеребьёвка и командные встречи' : 'Жеребьёвка и протоколы'),
    nav: 50,
    headJudge: true,
    screen: setkiScreen,
    slice: setkiState,
    afterRender: reveal,
  });
  registerActions({
    catSel: (d) => catSel(d.id),
    drawOne: (d) => drawOne(d.id),
    drawAll: () => drawAll(),
    swap: (d) => swap(d.id, Number(d.i)),
    swapCancel: () => swapCancel(),
    seedsEdit: (d) => seedsEdit(d.id),
    seedsClear: (_d, el) => seedsClear(el),
    seedsApply: (_d, el) => seedsSave(el.closest('form'), true),
    openMatch: (d) => openMatch(d.id, d.m),
    clearRes: (d) => clearRes(d.id, d.m),
    tie: (d) => tie(d.id, d.g, d.a, d.b),
    manualOrder: (d) => manualOrder(d.id, d.g),
    fixPlaces: (d) => fixPlacesDialog(d.id),
    resetPlaces: (d) => resetPlaces(d.id),
    spread: () => spread(),
    finalsOpenNow: () => finalsOpenNow(),
    finalsHold: () => finalsHold(),
    planFold: () => {
      const st = setkiState.get();
      st.planFolded = !st.planFolded;
      render();
    },
  });
  registerChanges({
    catSys: (el) => catSys(el),
    catTat: (el) => catTat(el),
    matGsel: (el) => matGsel(el),
    setkiAge: (el) => {
      setkiState.get().age = el.value;
      render();
    },
    setkiG: (el) => {
      setkiState.get().g = el.value;
      render();
    },
  });
  document.addEventListener('pointerdown', warm, true);
  document.addEventListener('focusin', warm, true);
  registerSubmits({
    saveManual: (form) => saveManual(form),
    seedsSave: (form) => seedsSave(form, false),
    saveOrder: (form) => saveOrder(form),
    savePlaces: (form) => savePlaces(form),
  });
}
