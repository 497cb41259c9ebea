// The tournament screen: start screen, settings, age groups and the hall's screens.
import { defineRoute, referenceYear, registerActions, registerChanges, registerSubmits, state } from '../../foundation';
import { ageAdd, ageDel, ageDelSel, ageTick, navInfo, openB, openT, saveAges, saveTurnir, setDisc, setSport, startNew } from './actions';
import { agesNowText } from './ages';
import { AGES_FORM } from './ages-table';
import { recordEdit } from './drafts';
import { REG_FORM } from './regulations-form';
import { turnirScreen } from './screen';
import { turnirState } from './state';
import { clearTournament } from './clear';

export { registerTurnirSection } from './sections';
/** The clearing of the tournament (action `clearAll`), and where the history plugs in its saving. */
export { clearTournament, setHistorySaver, type HistorySaver } from './clear';

export function installSettings(): void {
  defineRoute({ id: 'turnir', title: 'Турнир', nav: 10, want: 'full', screen: turnirScreen, slice: turnirState });
  registerActions({ startNew, ageAdd, ageDel, ageDelSel, openT, openB, navInfo, clearAll: () => clearTournament() });
  registerChanges({ setSport, setDisc, ageTick });
  registerSubmits({ saveTurnir, saveAges });
  document.addEventListener('input', onEdit);
  document.addEventListener('change', onEdit);
}

/** Keeps unsaved edits, and updates what follows from them on the spot (no re-render under the user's hands). */
function onEdit(ev: Event): void {
  const el = ev.target;
  const form = recordEdit(turnirState.get(), el);
  if (!form || !(el instanceof HTMLInputElement || el instanceof HTMLSelectElement)) return;
  const f = el.form;
  if (!f) return;
  if (form === AGES_FORM && el.dataset.years) {
    const id = el.dataset.years;
    const value = (n: string): number | null => {
      const v = (f.elements.namedItem(`${n}_${id}`) as HTMLInputElement | null)?.value ?? '';
      return /^\d{4}$/.test(v.trim()) ? Number(v) : null;
    };
    const cell = document.getElementById(`agesnow_${id}`);
    if (cell) cell.textContent = agesNowText(value('y1'), value('y2'), referenceYear(state.settings));
  }
  if (form === REG_FORM && el.name === 'infoN') {
    const n = Number(el.value) || 1;
    for (const input of f.querySelectorAll<HTMLInputElement>('input[data-board]')) {
      const off = Number(input.dataset.board) > n;
      input.disabled = off;
      input.closest('.field')?.classList.toggle('off', off);
    }
  }
}

