// CSV cells for spreadsheets: ";" separated, CR LF, UTF-8 with a byte-order mark. A cell that a
// spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a carriage return)
// gets a leading apostrophe, so a name such as =HYPERLINK(…) is shown as text and never runs.
const FORMULA_START = /^[=+\-@\t\r]/;

export const BOM = '\uFEFF';
export const CRLF = '\r\n';

/** The text of a cell, defused when it would start a formula. */
export function cellText(v: unknown): string {
  const s = v === null || v === undefined ? '' : String(v);
  return FORMULA_START.test(s) ? `'${s}` : s;
}

/** Always in double quotes, inner quotes doubled. */
export function quotedCell(v: unknown): string {
  return `"${cellText(v).replace(/"/g, '""')}"`;
}

/** In double quotes only when it holds ";", a double quote or a line break. */
export function plainCell(v: unknown): string {
  const s = cellText(v);
  return /[;"\r\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

/** The whole file: the byte-order mark, then every line ended by CR LF. */
export function csvFile(lines: readonly (readonly unknown[])[], cell: (v: unknown) => string): string {
  return BOM + lines.map((l) => l.map(cell).join(';') + CRLF).join('');
}
