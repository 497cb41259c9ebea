// Where a finished recording goes: to the hall server's video folder (a panel on the server
// computer), into the folder chosen on this device, or to the browser's downloads.
import { saveFile } from '../../foundation';
import type { Recording } from './library';
import { dayOf } from './names';

export const UPLOAD_TRIES = 3;
export const RETRY_MS = 3000;

/** Sends the file once; resolves with the stored path, rejects on any failure (never reported as sent). */
export function uploadOnce(r: Recording, progress: (share: number) => void): Promise<string> {
  return new Promise((resolve, reject) => {
    const x = new XMLHttpRequest();
    x.open('POST', `/api/video?name=${encodeURIComponent(r.file)}`);
    x.setRequestHeader('Content-Type', r.mime.split(';')[0] || 'video/webm');
    x.upload.onprogress = (e) => {
      if (e.lengthComputable && e.total > 0) progress(e.loaded / e.total);
    };
    x.onload = () => {
      let body: { ok?: unknown; file?: unknown } | null = null;
      try {
        body = JSON.parse(x.responseText) as { ok?: unknown; file?: unknown };
      } catch {
        body = null;
      }
      if (x.status === 200 && body?.ok === true && typeof body.file === 'string') resolve(body.file);
      else reject(new Error(`HTTP ${x.status}`));
    };
    x.onerror = () => reject(new Error('network'));
    x.onabort = () => reject(new Error('abort'));
    x.send(r.blob);
  });
}

/** Sends with two more tries 3 s apart; resolves with the stored path or null after the last failure. */
export async function uploadWithRetry(r: Recording, progress: (share: number) => void, wait = (ms: number) => new Promise((f) => setTimeout(f, ms))): Promise<string | null> {
  for (let n = 1; n <= UPLOAD_TRIES; n++) {
    try {
      return await uploadOnce(r, progress);
    } catch {
      if (n < UPLOAD_TRIES) await wait(RETRY_MS);
    }
  }
  return null;
}

// The chosen folder is kept as a handle in the browser's database.
const DB = 'zt-viddir';
const STORE = 'h';
const KEY = 'dir';

type Permissioned = FileSystemDirectoryHandle & {
  queryPermission?(o: { mode: 'readwrite' }): Promise<PermissionState>;
  requestPermission?(o: { mode: 'readwrite' }): Promise<PermissionState>;
};

function database(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const rq = indexedDB.open(DB, 1);
    rq.onupgradeneeded = () => rq.result.createObjectStore(STORE);
    rq.onsuccess = () => resolve(rq.result);
    rq.onerror = () => reject(rq.error ?? new Error('indexedDB'));
  });
}

export async function loadFolder(): Promise<FileSystemDirectoryHandle | null> {
  try {
    const db = await database();
    return await new Promise((resolve) => {
      const rq = db.transaction(STORE).objectStore(STORE).get(KEY);
      rq.onsuccess = () => resolve((rq.result as FileSystemDirectoryHandle | undefined) ?? null);
      rq.onerror = () => resolve(null);
    });
  } catch {
    return null;
  }
}

async function storeFolder(h: FileSystemDirectoryHandle): Promise<void> {
  const db = await database();
  await new Promise<void>((resolve, reject) => {
    const tx = db.transaction(STORE, 'readwrite');
    tx.objectStore(STORE).put(h, KEY);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error('indexedDB'));
  });
}

export const canPickFolder = (): boolean => typeof (window as { showDirectoryPicker?: unknown }).showDirectoryPicker === 'function';

/** Opens the folder picker; the chosen folder, or null when the user cancelled. */
export async function pickFolder(): Promise<FileSystemDirectoryHandle | null> {
  const pick = (window as unknown as { showDirectoryPicker(o: object): Promise<FileSystemDirectoryHandle> }).showDirectoryPicker;
  try {
    const h = await pick({ id: 'zt-video', mode: 'readwrite' });
    await storeFolder(h).catch(() => {});
    return h;
  } catch {
    return null;
  }
}

async function writable(h: Permissioned): Promise<boolean> {
  try {
    if (!h.queryPermission) return true;
    if ((await h.queryPermission({ mode: 'readwrite' })) === 'granted') return true;
    return (await h.requestPermission?.({ mode: 'readwrite' })) === 'granted';
  } catch {
    return false;
  }
}

/**
 * Saves the file on this device: into the day's subfolder of the chosen folder when it may be
 * written, else as a download. Returns where it went ("folder/day", or '' for the downloads).
 */
export async function saveLocally(r: Recording, folder: FileSystemDirectoryHandle | null): Promise<string> {
  if (folder && (await writable(folder as Permissioned))) {
    try {
      const day = dayOf(r.start);
      const dir = await folder.getDirectoryHandle(day, { create: true });
      const fh = await dir.getFileHandle(r.file, { create: true });
      // The browser writes a temporary file and puts it in place when it is closed.
      const w = await fh.createWritable();
      await w.write(r.blob);
      await w.close();
      return `${folder.name}/${day}`;
    } catch {
      // The folder went away or refused the file: the download below still keeps the video.
    }
  }
  await saveFile(r.file, r.blob, r.mime.split(';')[0] || 'video/webm');
  return '';
}
