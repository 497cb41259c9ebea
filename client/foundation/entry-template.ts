// The entry-form template: the build puts the file's bytes into the page (base64). The connection
// screen packs it into the hall-network archive, the athletes screen offers it for download.
const TEMPLATE_B64 = '__ENTRY_TEMPLATE__';

export const TEMPLATE_NAME = 'shablon-zayavki.xlsx';
export const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

/** The template's bytes, or null in a page built without it. */
export function templateBytes(): Uint8Array | null {
  if (!/^[A-Za-z0-9+/]+=*$/.test(TEMPLATE_B64) || TEMPLATE_B64.startsWith('__')) return null;
  const bin = atob(TEMPLATE_B64);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}
