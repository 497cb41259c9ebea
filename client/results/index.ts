// Results: the results screen (`itogi`) with the results protocol and table, and the site screen
// (`sayt`) with the site's files, the federation's spreadsheet and publication to the results
// archive (by hand, or by itself after a rendering once everything is finished).
import {
  defineRoute,
  deviceAccess,
  extendBridge,
  JE,
  registerActions,
  registerAfterRender,
  registerChanges,
  registerSubmits,
  render,
  saveFile,
  state,
  store,
  toast,
  withPrintFlag,
  type FieldElement,
} from '../foundation';
import { saveDocument } from '../documents';
import { setAccessKey, setArchiveAddresses } from './archive-config';
import { liveTournament, siteDataOf, storedTournament, type Tournament } from './data';
import { itogiScreen, itogiState } from './itogi';
import { FILE_PROTOCOL, resultsProtocol } from './protocol-doc';
import { autoSend, sendManually, sendState } from './publish';
import { saytScreen, TEXT_NO_RESULTS } from './sayt';

export { resultsProtocol, FILE_PROTOCOL } from './protocol-doc';
export { storedTournament, liveTournament } from './data';
export type { Tournament } from './data';

export const FILE_RESULTS = 'rezultaty.csv';
export const FILE_SITE_CSV = 'itogi-dlya-sayta.csv';
export const FILE_SITE_JSON = 'itogi-dlya-sayta.json';
export const TEXT_FED_NONE = 'Отчёт появится, когда будут призовые места.';
export const TEXT_FED_SAVED = 'Отчёт Федерации сохранён. Загрузите его на сайте Федерации самбо Москвы.';
export const TEXT_AUTO_ON = 'Итоги будут отправлены в архив автоматически, когда соревнование завершится';

/** Saves a tournament's results protocol as a file. */
export async function saveProtocol(t: Tournament, fileName = FILE_PROTOCOL): Promise<boolean> {
  const doc = withPrintFlag(() => resultsProtocol(t));
  return saveDocument(fileName, doc);
}

function fedFileName(date: unknown): string {
  const d = typeof date === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(date) ? date : JE().localDate(new Date());
  return `otchet-federaciya-sambo-${d}.xlsx`;
}

export function installResults(): void {
  defineRoute({ id: 'itogi', title: 'Итоги', nav: 110, headJudge: true, award: true, screen: itogiScreen, slice: itogiState });
  defineRoute({ id: 'sayt', title: 'Отправка на сайт', nav: 130, headJudge: true, screen: saytScreen });
  registerActions({
    protocol: () => saveProtocol(liveTournament()),
    csv: () => {
      const t = liveTournament();
      return saveFile(FILE_RESULTS, JE().resultsCsv(t, t.settings));
    },
    siteCsv: async () => {
      const data = siteDataOf(liveTournament());
      if (!data.rows.length) return toast(TEXT_NO_RESULTS);
      if (await saveFile(FILE_SITE_CSV, JE().siteCsv(data))) toast('Файл итогов для сайта сохранён');
    },
    siteJson: async () => {
      const data = siteDataOf(liveTournament());
      if (!data.rows.length) return toast(TEXT_NO_RESULTS);
      if (await saveFile(FILE_SITE_JSON, JSON.stringify(data, null, 2))) toast('Файл данных сохранён');
    },
    siteArchive: () => sendManually(),
    itogiMore: (d) => {
      const open = itogiState.get().open;
      if (open.has(d.id!)) open.delete(d.id!);
      else open.add(d.id!);
      render();
    },
    fedXlsx: async () => {
      const t = liveTournament();
      const table = JE().fedTable(t, t.settings);
      if (!table) return toast(TEXT_FED_NONE);
      if (await saveFile(fedFileName(t.settings.date), JE().fedXlsx(table))) toast(TEXT_FED_SAVED, 6000);
    },
  });
  registerChanges({
    siteAuto: (el: FieldElement) => {
      const s = state.settings;
      const on = (el as HTMLInputElement).checked;
      if (!s) return;
      const next = { ...s, arhivAuto: on };
      if (!store().set('meta', 'settings', next).applied) {
        render();
        return;
      }
      if (on) toast(TEXT_AUTO_ON, 6000);
    },
  });
  registerSubmits({
    archSetup: (form: HTMLFormElement) => {
      if (!deviceAccess.isMain()) return;
      const addrs = (form.elements.namedItem('addrs') as HTMLTextAreaElement | null)?.value ?? '';
      const key = (form.elements.namedItem('key') as HTMLInputElement | null)?.value ?? '';
      const r = setArchiveAddresses(addrs);
      if (!r.ok) {
        toast(r.error, 8000);
        return;
      }
      if (key.trim()) setAccessKey(key);
      toast('Настройки архива сохранены на этом компьютере');
      render();
    },
  });
  registerAfterRender('autoSend', (ctx) => autoSend(ctx));
  extendBridge({ results: { send: sendState, stored: storedTournament } });
}
