// Loading entry lists from files and pasted lines, and the entry-form template.
import {
  JE,
  TEMPLATE_NAME,
  XLSX_TYPE,
  closeModal,
  referenceYear,
  registerActions,
  registerChanges,
  registerSubmits,
  saveFile,
  settings,
  state,
  templateBytes,
  toast,
} from '../../foundation';
import { loadParsed, loadRosterText } from './load';
import { importState } from './state';

export { importPanelHtml } from './panel';

export const ACCEPT = '.xlsx,.xls,.csv,.txt';
export const TEXT_XLS = 'Старый формат .xls не читается. Сохраните таблицу как .xlsx и загрузите снова.';
export const textUnreadable = (name: string): string => `Не удалось прочитать файл ${name}. Сохраните таблицу как .xlsx и загрузите снова.`;

async function loadFile(file: File): Promise<void> {
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    toast(textUnreadable(file.name), 9000);
    return;
  }
  const r = JE().rosterFromFile(file.name, bytes, settings(), referenceYear(state.settings));
  if (!r.ok) {
    toast(r.reason === 'xls' ? TEXT_XLS : textUnreadable(file.name), 9000);
    return;
  }
  await loadParsed(r);
}

function rosterFile(input: HTMLInputElement): Promise<void> | undefined {
  const file = input.files?.[0];
  // Reset first, so that choosing the same file again loads it again.
  input.value = '';
  return file ? loadFile(file) : undefined;
}

/**
 * The file chooser lives outside the view: a change arriving from another device while the
 * chooser is open re-renders the view, and a chooser inside it would lose the chosen file.
 */
let chooser: HTMLInputElement | null = null;
function pickRosterFile(): void {
  if (!chooser) {
    chooser = document.createElement('input');
    chooser.type = 'file';
    chooser.accept = ACCEPT;
    chooser.addEventListener('change', () => void rosterFile(chooser!));
  }
  chooser.value = '';
  chooser.click();
}

export function installImport(): void {
  registerChanges({
    rosterDraft: (el) => {
      importState.set({ roster: el.value });
    },
    rosterFile: (el) => rosterFile(el as HTMLInputElement),
  });

  registerSubmits({
    importRoster: async (form) => {
      const area = form.querySelector<HTMLTextAreaElement>('textarea[name="roster"]');
      if (!area) return;
      importState.set({ roster: area.value });
      if (await loadRosterText(area.value)) {
        area.value = '';
        importState.set({ roster: '' });
      }
    },
  });

  registerActions({
    tplDownload: () => {
      const bytes = templateBytes();
      if (!bytes) {
        toast('Шаблон заявки не вошёл в эту сборку программы');
        return undefined;
      }
      return saveFile(TEMPLATE_NAME, bytes, XLSX_TYPE);
    },
    closeLoadReport: () => closeModal(),
    rosterPick: () => pickRosterFile(),
  });
}
