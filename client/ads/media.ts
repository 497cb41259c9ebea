// Where the file of an advertising item lives, by the store's mode: the hall server's media
// folder, the host database (pictures only, as a scaled JPEG data URL in an archive document),
// or this browser's own database. Addresses are cached per item.
import { deviceKey, state, store, type EngineApi } from '../foundation';
import { deleteLocal, getLocal, putLocal } from './local-media';

export type AdItem = ReturnType<EngineApi['readAds']>['items'][number];

export const TEXT_NO_VIDEO_DB = 'Видео в программе по ссылке не загрузить — установите сеть зала.';
export const textTooBig = (name: string): string => `«${name}» слишком большая картинка.`;
export const textNotLoaded = (name: string): string => `Не удалось загрузить «${name}»`;

/** A failure whose text the user is shown. */
export class MediaError extends Error {}

const MAX_SIDE = 1920;
const MAX_DATA_URL = 900_000;

const archiveId = (id: string): string => `media-${id}`;

function loadImage(file: Blob): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      resolve(img);
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('image'));
    };
    img.src = url;
  });
}

/** The picture scaled to at most 1920 px on its longer side, as a JPEG data URL of quality 0.82. */
async function scaledDataUrl(file: Blob): Promise<string> {
  const img = await loadImage(file);
  const k = Math.min(1, MAX_SIDE / Math.max(img.naturalWidth, img.naturalHeight, 1));
  const c = document.createElement('canvas');
  c.width = Math.max(1, Math.round(img.naturalWidth * k));
  c.height = Math.max(1, Math.round(img.naturalHeight * k));
  const g = c.getContext('2d');
  if (!g) throw new Error('canvas');
  g.fillStyle = '#000';
  g.fillRect(0, 0, c.width, c.height);
  g.drawImage(img, 0, 0, c.width, c.height);
  return c.toDataURL('image/jpeg', 0.82);
}

async function hallPost(query: string, body?: Blob): Promise<void> {
  const res = await fetch(`/api/media?${query}`, { method: 'POST', headers: { 'X-Device': deviceKey() }, body: body ?? '', cache: 'no-store' });
  const answer = (await res.json().catch(() => null)) as { ok?: unknown } | null;
  if (!res.ok || answer?.ok !== true) throw new Error(`HTTP ${res.status}`);
}

/** Stores the file of a new item; a MediaError carries what to tell the user. */
export async function saveMedia(it: AdItem, file: Blob): Promise<void> {
  const mode = store().mode;
  try {
    if (mode === 'hall') await hallPost(`id=${encodeURIComponent(it.id)}&ext=${encodeURIComponent(it.ext)}`, file);
    else if (mode === 'db') {
      if (it.type === 'video') throw new MediaError(TEXT_NO_VIDEO_DB);
      const url = await scaledDataUrl(file);
      if (url.length > MAX_DATA_URL) throw new MediaError(textTooBig(it.name));
      const w = store().set('archive', archiveId(it.id), { media: 1, url });
      if (!w.applied) throw new Error('refused');
      await w;
    } else await putLocal(it.id, file);
  } catch (e) {
    if (e instanceof MediaError) throw e;
    throw new MediaError(textNotLoaded(it.name));
  }
}

/** Removes the file of a deleted item; failures are ignored (the item is gone from the list already). */
export async function removeMedia(it: AdItem): Promise<void> {
  const mode = store().mode;
  forget(it.id);
  try {
    if (mode === 'hall') await hallPost(`id=${encodeURIComponent(it.id)}&delete=1`);
    else if (mode === 'db') await store().del('archive', archiveId(it.id));
    else await deleteLocal(it.id);
  } catch {
    /* the file stays behind; nothing shows it any more */
  }
}

const local = new Map<string, Promise<string | null>>();
const localDone = new Map<string, string | null>();

function forget(id: string): void {
  const url = localDone.get(id);
  if (url) URL.revokeObjectURL(url);
  local.delete(id);
  localDone.delete(id);
}

/**
 * The address the item plays from: a string at once, a promise while the browser's database is
 * read, or null when there is no file.
 */
export function mediaAddress(it: AdItem): string | null | Promise<string | null> {
  const mode = store().mode;
  if (mode === 'hall') return `/media/${encodeURIComponent(it.id)}`;
  if (mode === 'db') {
    const doc = state.archive[archiveId(it.id)] as { media?: unknown; url?: unknown } | undefined;
    // Only a picture's data URL is played from a stored document.
    return doc?.media === 1 && typeof doc.url === 'string' && doc.url.startsWith('data:image/') ? doc.url : null;
  }
  if (localDone.has(it.id)) return localDone.get(it.id) ?? null;
  let p = local.get(it.id);
  if (!p) {
    p = getLocal(it.id)
      .then((b) => (b ? URL.createObjectURL(b) : null))
      .catch(() => null)
      .then((url) => {
        localDone.set(it.id, url);
        return url;
      });
    local.set(it.id, p);
  }
  return p;
}

/** The address if it is known now (thumbnails draw without waiting). */
export function mediaAddressNow(it: AdItem): string | null {
  const a = mediaAddress(it);
  return typeof a === 'string' ? a : null;
}
