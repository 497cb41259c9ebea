// The hall-network archive: one folder with the server, its scripts, the page and the data.
// Stored entries (no compression: the server program is already compact and the archive opens
// everywhere), UTF-8 names, made on Unix with the modes the files need.
import { zipSync, type Zippable } from 'fflate';

export interface ArchiveFile {
  name: string;
  data: Uint8Array;
  executable: boolean;
}

const UNIX = 3;
const DOS_DIRECTORY = 0x10;
export const MODE_DIR = 0o040755;
export const MODE_EXEC = 0o100755;
export const MODE_FILE = 0o100644;
const UTF8_NAMES = 0x0800;
const LOCAL_SIG = 0x04034b50;
const CENTRAL_SIG = 0x02014b50;

/** `.bat` and `.command` scripts and the server program are run directly. */
export function isExecutable(name: string): boolean {
  return /\.(bat|command|exe)$/i.test(name);
}

/** Marks every entry's name as UTF-8 in the general-purpose flags, local and central headers. */
function markUtf8(zip: Uint8Array): void {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  let p = 0;
  while (p + 30 <= zip.length && view.getUint32(p, true) === LOCAL_SIG) {
    view.setUint16(p + 6, view.getUint16(p + 6, true) | UTF8_NAMES, true);
    const size = view.getUint32(p + 18, true);
    p += 30 + view.getUint16(p + 26, true) + view.getUint16(p + 28, true) + size;
  }
  while (p + 46 <= zip.length && view.getUint32(p, true) === CENTRAL_SIG) {
    view.setUint16(p + 8, view.getUint16(p + 8, true) | UTF8_NAMES, true);
    p += 46 + view.getUint16(p + 28, true) + view.getUint16(p + 30, true) + view.getUint16(p + 32, true);
  }
}

/**
 * `<dir>/`, the files sorted by name as given, and the empty folders; every entry dated `now`.
 */
export function buildHallArchive(dir: string, files: ArchiveFile[], folders: string[], now: Date): Uint8Array {
  const opts = (mode: number, dos = 0) => ({ level: 0 as const, os: UNIX, attrs: ((mode << 16) | dos) >>> 0, mtime: now });
  const input: Zippable = {};
  input[`${dir}/`] = [new Uint8Array(0), opts(MODE_DIR, DOS_DIRECTORY)];
  for (const f of files) input[`${dir}/${f.name}`] = [f.data, opts(f.executable ? MODE_EXEC : MODE_FILE)];
  for (const folder of folders) input[`${dir}/${folder}/`] = [new Uint8Array(0), opts(MODE_DIR, DOS_DIRECTORY)];
  const zip = zipSync(input);
  markUtf8(zip);
  return zip;
}
