// Names on screens are short (surname and given name); printed documents carry the whole name.
let printing = 0;

/** True while a print action runs. */
export function printFlag(): boolean {
  return printing > 0;
}

/** Runs `fn` with the print flag set; the flag is cleared afterwards even if `fn` fails. */
export function withPrintFlag<T>(fn: () => T): T {
  printing++;
  let result: T;
  try {
    result = fn();
  } catch (e) {
    printing--;
    throw e;
  }
  if (result instanceof Promise) {
    return result.finally(() => {
      printing--;
    }) as T;
  }
  printing--;
  return result;
}

export function displayName(fullName: unknown): string {
  const words = String(fullName ?? '').trim().split(/\s+/).filter(Boolean);
  return printing > 0 ? words.join(' ') : words.slice(0, 2).join(' ');
}

/** Actions whose names begin so produce documents for printing: they show full names. */
export const PRINT_ACTION_PREFIXES: readonly string[] = [
  'print', 'chess', 'award', 'report', 'doc', 'dip', 'sec', 'chiefNote', 'finalsPrint',
  'crewPrint', 'actEdPrint', 'siteCsv', 'siteJson', 'siteArchive', 'startProto', 'startProtoGo',
];

export function isPrintAction(name: string): boolean {
  return PRINT_ACTION_PREFIXES.some((p) => name.startsWith(p));
}
