// Clearing the current tournament («Очистить турнир», and «Очистить и начать свой турнир» under a
// sample tournament): every athlete, category and live mat document goes, then the settings
// document, which brings back the start screen. History, devices and grants stay.
import { confirmDialog, navigate, state, store, ui, type Store } from '../../foundation';
import { forget } from './drafts';
import { turnirState } from './state';

export const CLEAR_QUESTION = 'Удалить всех участников, сетки и результаты этого турнира? Это нельзя отменить.';
export const SAVE_QUESTION =
  'Сохранить этот турнир в историю перед очисткой? Тогда его протокол и результаты останутся доступны во вкладке «История».';
export const CLEAR_LABEL = 'Очищаем';

/** Saves the current tournament to the history without a message; the history screen plugs it in. */
export type HistorySaver = () => Promise<unknown>;
let saveToHistory: HistorySaver | null = null;

/** Until the history exists, clearing does not offer to save the tournament there. */
export function setHistorySaver(fn: HistorySaver | null): void {
  saveToHistory = fn;
}

/** The writes that clear the tournament, settings last (the start screen follows from its absence). */
export function clearWrites(s: Store, replica: Pick<typeof state, 'athletes' | 'cats' | 'tatami' | 'settings'>): Array<() => unknown> {
  return [
    ...Object.keys(replica.athletes).map((id) => () => s.del('athletes', id)),
    ...Object.keys(replica.cats).map((id) => () => s.del('cats', id)),
    ...Object.keys(replica.tatami).map((id) => () => s.del('tatami', id)),
    ...(replica.settings ? [() => s.del('meta', 'settings')] : []),
  ];
}

/**
 * Asks, offers to save to the history first (when it exists and there are athletes), clears and
 * shows the start screen; false when the user declined.
 */
export async function clearTournament(): Promise<boolean> {
  if (!(await confirmDialog(CLEAR_QUESTION, 'Удалить'))) return false;
  if (saveToHistory && Object.keys(state.athletes).length > 0 && (await confirmDialog(SAVE_QUESTION, 'Сохранить в историю'))) {
    await saveToHistory();
  }
  const s = store();
  ui.cat = null;
  ui.edit = null;
  ui.sel.clear();
  forget(turnirState.get());
  await s.batch(CLEAR_LABEL, clearWrites(s, state));
  navigate('turnir');
  return true;
}
