// Documents of the wrong shape (a number or a list where a document belongs, from a damaged
// file or an older program) are treated as absent: one bad record must not take the screens
// that read its collection down. The user is told once per page.
import type { Doc } from '../../model/documents';
import { isPlainObject } from './types';

export const TEXT_DAMAGED = 'Часть записей турнира повреждена и пропущена:';

/** The documents of a collection map, without what is not a document; the others go to dropped as "col/id". */
export function documentsOnly(col: string, map: Record<string, unknown>, dropped: string[]): Record<string, Doc> {
  let clean: Record<string, Doc> | null = null;
  for (const [id, v] of Object.entries(map)) {
    if (isPlainObject(v)) continue;
    // Copied only when something is wrong: a good map keeps its identity.
    clean ??= { ...(map as Record<string, Doc>) };
    delete clean[id];
    dropped.push(`${col}/${id}`);
  }
  return clean ?? (map as Record<string, Doc>);
}

let told = false;

/** Says once per page which records were left out. */
export function tellDamaged(dropped: readonly string[], toast: (text: string, ms?: number) => void): void {
  if (told || dropped.length === 0) return;
  told = true;
  const shown = dropped.slice(0, 5).join(', ') + (dropped.length > 5 ? ` и ещё ${dropped.length - 5}` : '');
  toast(`${TEXT_DAMAGED} ${shown}`, 8000);
}

/** Tests: the next damaged record is told again. */
export function forgetTold(): void {
  told = false;
}
