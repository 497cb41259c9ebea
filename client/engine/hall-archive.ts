// The hall-network archive: one folder with the server, its scripts, the page and the data. Pure,
// so it is the engine's: the page carries the zip writer once.
// Stored entries (no compression: the server program is already compact and the archive opens
// everywhere), UTF-8 names, made on Unix with the modes the files need.
import { storedZip, type ZipEntryOptions } from './xlsx-writer';

export interface ArchiveFile {
  name: string;
  data: Uint8Array;
  executable: boolean;
}

const DOS_DIRECTORY = 0x10;
export const MODE_DIR = 0o040755;
export const MODE_EXEC = 0o100755;
export const MODE_FILE = 0o100644;

/** `.bat` and `.command` scripts and the server program are run directly. */
export function isExecutable(name: string): boolean {
  return /\.(bat|command|exe)$/i.test(name);
}

/**
 * `<dir>/`, the files sorted by name as given, and the empty folders; every entry dated `now`.
 */
export function buildHallArchive(dir: string, files: ArchiveFile[], folders: string[], now: Date): Uint8Array {
  const opts = (mode: number, dos = 0): ZipEntryOptions => ({ unixMode: mode, dosAttrs: dos, mtime: now, utf8: true });
  const empty = new Uint8Array(0);
  return storedZip([
    [`${dir}/`, empty, opts(MODE_DIR, DOS_DIRECTORY)],
    ...files.map((f): [string, Uint8Array, ZipEntryOptions] => [`${dir}/${f.name}`, f.data, opts(f.executable ? MODE_EXEC : MODE_FILE)]),
    ...folders.map((folder): [string, Uint8Array, ZipEntryOptions] => [`${dir}/${folder}/`, empty, opts(MODE_DIR, DOS_DIRECTORY)]),
  ]);
}
