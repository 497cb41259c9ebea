// Saving the current tournament to the history and replacing the current tournament by stored
// data (opening an entry, restoring a copy, going back to an automatic copy).
import { JE, newHistoryId, state, store, toast, ui, type Athlete, type Category, type HistoryEntry, type Settings, type WriteAction } from '../foundation';
import { currentEntry } from './entries';

export const TEXT_NOTHING_TO_SAVE = 'Нечего сохранять: в турнире нет участников';
export const TEXT_SAVED = 'Турнир сохранён в истории';

export interface Data {
  settings: Settings;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
}

/** A history entry of tournament data under an id: the summary, the time and the data without the hall's fields. */
export function historyEntry(id: string, d: Data, now = Date.now()): HistoryEntry {
  const J = JE();
  const settings = { ...J.withoutHallFields(d.settings), archId: id };
  const data = { settings, athletes: d.athletes as Record<string, Athlete>, cats: d.cats as Record<string, Category> };
  return { ...J.tournamentSummary(data), id, savedAt: now, data };
}

/** Saves (or updates) the current tournament's entry; false when there was nothing to save. */
export async function saveToHistory(quiet = false): Promise<boolean> {
  const s = state.settings;
  if (!s || Object.keys(state.athletes).length === 0) {
    if (!quiet) toast(TEXT_NOTHING_TO_SAVE);
    return false;
  }
  const id = currentEntry()?.id ?? newHistoryId();
  const st = store();
  const settings = s.archId === id ? s : { ...s, archId: id };
  if (settings !== s && !st.set('meta', 'settings', settings).applied) return false;
  const w = st.set('archive', id, historyEntry(id, { settings, athletes: state.athletes, cats: state.cats }));
  if (!w.applied) return false;
  await w;
  if (!quiet) toast(TEXT_SAVED);
  return true;
}

/**
 * Replaces the current tournament by the data: athletes and categories it lacks go, every live
 * mat document goes, then the settings (with this hall's main computer, PIN and sound) and every
 * athlete and category of the data are written, in one batch under the progress label.
 */
export async function replaceTournament(d: Data, label: string): Promise<void> {
  const st = store();
  const settings = JE().hallSettings(d.settings, state.settings);
  const writes: WriteAction[] = [
    ...Object.keys(state.athletes).filter((id) => !(id in d.athletes)).map((id) => () => st.del('athletes', id)),
    ...Object.keys(state.cats).filter((id) => !(id in d.cats)).map((id) => () => st.del('cats', id)),
    ...Object.keys(state.tatami).map((id) => () => st.del('tatami', id)),
    () => st.set('meta', 'settings', settings),
    ...Object.entries(d.athletes).map(([id, a]) => () => st.set('athletes', id, a)),
    ...Object.entries(d.cats).map(([id, c]) => () => st.set('cats', id, c)),
  ];
  await st.batch(label, writes);
  ui.sel.clear();
  ui.cat = null;
}
