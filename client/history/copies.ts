// The tournament copy file: saved with the current data (never the PIN hash), read back only
// after every document of it has been checked, and loaded in place of the current tournament
// after the user's consent.
import { buildSport, confirmDialog, JE, saveFile, state, toast } from '../foundation';
import { replaceTournament, type Data } from './save';

export const FILE_COPY = 'turnir-kopiya.json';
export const TEXT_RESTORED = 'Копия восстановлена';
export const textReplace = (n: number): string => `Заменить текущие данные копией? Участников в копии: ${n}`;

/** The current tournament's data as a copy keeps it. */
export function currentData(): Data | null {
  const s = state.settings;
  if (!s) return null;
  return { settings: JE().withoutPin(s), athletes: state.athletes, cats: state.cats };
}

/** "Сохранить копию". */
export async function backup(): Promise<void> {
  const d = currentData();
  if (!d) {
    toast('Нечего сохранять: турнир ещё не создан');
    return;
  }
  await saveFile(FILE_COPY, JE().copyText(d));
}

/** Lets the user pick one .json file; null when none was picked. */
export function pickJsonFile(): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.json,application/json';
    input.style.display = 'none';
    input.addEventListener('change', () => {
      resolve(input.files?.[0] ?? null);
      input.remove();
    });
    input.addEventListener('cancel', () => {
      resolve(null);
      input.remove();
    });
    document.body.appendChild(input);
    input.click();
  });
}

/** Reads and checks a copy file; says what is wrong and gives null when it is no good copy. */
export async function readCopyFile(file: File): Promise<Data | null> {
  const J = JE();
  if (file.size > J.COPY_MAX_BYTES) {
    toast(J.TEXT_COPY_TOO_BIG, 8000);
    return null;
  }
  let text: string;
  try {
    text = await file.text();
  } catch {
    toast(J.TEXT_COPY_BROKEN);
    return null;
  }
  const r = J.readCopy(text, buildSport());
  if (!r.ok) {
    toast(r.error, 8000);
    return null;
  }
  return r.data;
}

/** "Восстановить из копии". */
export async function restore(): Promise<void> {
  const file = await pickJsonFile();
  if (!file) return;
  const d = await readCopyFile(file);
  if (!d) return;
  if (!(await confirmDialog(textReplace(Object.keys(d.athletes).length), 'Заменить'))) return;
  await replaceTournament(d, 'Восстанавливаем');
  toast(TEXT_RESTORED);
}
