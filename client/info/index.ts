// The hall's overview screens: the information board (`info`, "#info-K") for the spectators and
// the head judge's screen (`glavsud`). Both only read the store, except the crew edits of the head
// judge. An interlude (advertising) may take the board's page turns (`setInfoPageTurn`).
import { closeModal, defineRoute, html, infoBoardMats, navigate, openModal, registerActions, registerPeriodic, render, screenContext, setInfoBoardPicker, ui, words } from '../foundation';
import { judgesState } from '../judges';
import { infoScreen, infoState, infoTick } from './board';
import { installCrewHold } from './crew-hold';
import { glavsudFigures, glavsudScreen, glavsudTick } from './glavsud';
import { interludeAtPageTurn } from './interlude';

export { setInfoPageTurn, interludeAtPageTurn } from './interlude';
export type { InfoPageTurn } from './interlude';

/** "Какое инфотабло открыть?": one button per board of the hall. */
function pickBoard(): boolean {
  const boards = infoBoardMats(screenContext().settings);
  if (boards.length < 2) return false;
  const mat = words().mat;
  const label = (m: readonly number[], k: number) => `Инфотабло ${k} · ${mat} ${m.length > 1 ? `${m[0]}–${m[m.length - 1]}` : `${m[0] ?? ''}`}`;
  openModal(
    html`<h2>Какое инфотабло открыть?</h2><p>В зале ${boards.length} инфотабло, у каждого свои ${words().matsNom}.</p><div class="col inf-pick">${boards.map(
      (m, i) => html`<button type="button" class="btn" data-act="infoPick" data-k="${i + 1}">${label(m, i + 1)}</button>`,
    )}<button type="button" class="btn" data-act="close">Отмена</button></div>`,
  );
  return true;
}

export function installInfo(): void {
  defineRoute({
    id: 'info',
    title: 'Инфотабло',
    nav: 100,
    board: true,
    full: true,
    display: true,
    live: 'always',
    alwaysRender: true,
    want: true,
    screen: infoScreen,
    slice: infoState,
    tick: infoTick,
    afterRender: infoTick,
  });
  defineRoute({ id: 'glavsud', title: 'Главный судья', nav: 80, headJudge: true, alwaysRender: true, want: true, fullscreen: 'mode', screen: glavsudScreen, tick: glavsudTick, afterRender: glavsudFigures });
  setInfoBoardPicker(pickBoard);
  registerActions({
    infoPick: (d) => {
      closeModal();
      ui.infoBoard = Math.min(4, Math.max(1, Math.floor(Number(d.k)) || 1));
      navigate('info');
    },
  });
  // The page turns every 12 s while the board is shown, unless an interlude holds it.
  registerPeriodic('infoPage', () => {
    if (ui.route !== 'info') return;
    const ctx = screenContext();
    if (interludeAtPageTurn(ctx)) return;
    infoState.set({ page: infoState.get().page + 1 });
    render();
  });
  installCrewHold(() => judgesState.get().hot);
}
