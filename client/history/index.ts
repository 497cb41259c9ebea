// History of tournaments (`istoriya`), the tournament copy file, the automatic copies kept in
// the browser and the saving that clearing the tournament offers first.
import {
  confirmDialog,
  defineRoute,
  extendBridge,
  JE,
  navigate,
  newHistoryId,
  registerActions,
  registerPeriodic,
  render,
  saveFile,
  state,
  store,
  toast,
  withPrintFlag,
  type HistoryEntry,
  type WriteAction,
} from '../foundation';
import { chessDoc, printable, saveDocument } from '../documents';
import { registerTurnirSection, setHistorySaver } from '../registration/settings';
import { resultsProtocol, storedTournament } from '../results';
import { autoCopies, autoCopyNow, autoDl, autoLoad } from './auto-copies';
import { backup, pickJsonFile, readCopyFile, restore } from './copies';
import { currentEntry, historyEntries, isHistoryEntry } from './entries';
import { historyEntry, replaceTournament, saveToHistory } from './save';
import { copiesSection, historyScreen } from './screen';

export { saveToHistory, replaceTournament } from './save';

export const TEXT_NO_CHESS = 'В этом турнире нет круговых систем, шахматок нет';

function entryOf(id: unknown): HistoryEntry | null {
  const d = typeof id === 'string' ? state.archive[id] : undefined;
  return typeof id === 'string' && isHistoryEntry(id, d) ? d : null;
}

/** "date" of the entry's files, or its id when it has no date. */
const fileKey = (e: HistoryEntry): string => (String(e.date ?? '').trim() || e.id).replace(/[^\p{L}\p{N}_.-]/gu, '_');

async function histOpen(id: unknown): Promise<void> {
  const e = entryOf(id);
  if (!e) return;
  const cur = currentEntry();
  if (Object.keys(state.athletes).length > 0 && cur?.id !== e.id) {
    const save = await confirmDialog(
      `Сохранить текущий турнир в историю перед тем, как открыть «${e.name}»? Иначе текущие участники и результаты будут заменены.`,
      'Сохранить и открыть',
    );
    if (save) await saveToHistory(true);
    else if (!(await confirmDialog(`Открыть «${e.name}» без сохранения текущего турнира? Текущие данные будут заменены.`, 'Открыть без сохранения'))) return;
  }
  const data = e.data;
  await replaceTournament({ settings: { ...data.settings, archId: e.id }, athletes: data.athletes ?? {}, cats: data.cats ?? {} }, 'Открываем');
  toast('Турнир открыт. После изменений обновите запись в истории.');
  navigate('itogi');
}

async function histImport(): Promise<void> {
  const file = await pickJsonFile();
  if (!file) return;
  const d = await readCopyFile(file);
  if (!d) return;
  const id = newHistoryId();
  if (!store().set('archive', id, historyEntry(id, d)).applied) return;
  toast('Турнир добавлен в историю');
}

async function histClear(): Promise<void> {
  const list = historyEntries();
  if (!list.length) return;
  const q = `Удалить из истории все турниры (${list.length})? Текущий открытый турнир не изменится. Скачайте копии, если они могут понадобиться. Удаление нельзя отменить.`;
  if (!(await confirmDialog(q, 'Удалить всё'))) return;
  const st = store();
  const writes: WriteAction[] = list.map((e) => () => st.del('archive', e.id));
  const s = state.settings;
  if (s && s.archId !== undefined) {
    const next = { ...s };
    delete next.archId;
    writes.push(() => st.set('meta', 'settings', next));
  }
  await st.batch('Очищаем историю', writes);
  toast('История очищена');
}

export function installHistory(): void {
  defineRoute({ id: 'istoriya', title: 'История', nav: 160, screen: historyScreen });
  registerTurnirSection(copiesSection);
  setHistorySaver(() => saveToHistory(true));
  // A new copy shows at once in the list of the tournament screen.
  const copyNow = (): boolean => {
    const made = autoCopyNow();
    if (made) render();
    return made;
  };
  registerPeriodic('autoCopy', () => void copyNow());
  registerActions({
    backup: () => backup(),
    restore: () => restore(),
    autoLoad: (d) => autoLoad(d.at),
    autoDl: (d) => autoDl(d.at),
    histSave: () => saveToHistory(false),
    histProto: async (d) => {
      const e = entryOf(d.id);
      if (!e) return;
      const t = storedTournament(e.data);
      await saveDocument(`protokol-${fileKey(e)}.html`, withPrintFlag(() => resultsProtocol(t)));
    },
    histChess: async (d) => {
      const e = entryOf(d.id);
      if (!e) return;
      const t = storedTournament(e.data);
      const cats = JE().categoryList(t.athletes, t.cats, t.settings).filter((c) => printable(c));
      if (!cats.length) {
        toast(TEXT_NO_CHESS);
        return;
      }
      await saveDocument(`shakhmatki-${fileKey(e)}.html`, withPrintFlag(() => chessDoc(cats, { s: t.settings, athletes: t.athletes, blank: false })));
    },
    histOpen: (d) => histOpen(d.id),
    histFile: async (d) => {
      const e = entryOf(d.id);
      if (!e) return;
      await saveFile(`turnir-${fileKey(e)}.json`, JE().copyText(e.data));
    },
    histDel: async (d) => {
      const e = entryOf(d.id);
      if (!e) return;
      const q = `Удалить «${e.name}» из истории? Скачайте копию, если она может понадобиться. Удаление нельзя отменить.`;
      if (!(await confirmDialog(q, 'Удалить'))) return;
      if (store().del('archive', e.id).applied) toast('Удалено из истории');
    },
    histClear: () => histClear(),
    histImport: () => histImport(),
  });
  extendBridge({ history: { autoCopyNow: copyNow, autoCopies } });
}
