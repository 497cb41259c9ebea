// Group letters are stored in Latin and shown in Cyrillic.
const CYR: Readonly<Record<string, string>> = { A: 'А', B: 'Б', C: 'В', D: 'Г', E: 'Д', F: 'Е', G: 'Ж', H: 'З', I: 'И', K: 'К' };

/** The letter of a group key as people see it (A → А, B → Б, …); other keys unchanged. */
export function groupLetter(key: unknown): string {
  const k = String(key ?? '');
  return CYR[k] ?? k;
}

/** A text with "Группа X" or "гр. X" (X a Latin capital A–K) shown with the Cyrillic letter. */
export function cyrGroups(text: unknown): string {
  return String(text ?? '').replace(/(Группа |гр\. )([A-K])(?![A-Za-z0-9])/g, (_, p: string, l: string) => p + (CYR[l] ?? l));
}
