// What the screen "Реклама" does: uploads one after another and one write of the settings after
// them, slides added as pictures, switches, order, seconds, moments and the break switch. Every
// change is written into the settings document at once.
import { JE, TEXT_NO_ACCESS, confirmDialog, render, settings, state, store, toast, type FieldElement, type Settings } from '../foundation';
import { MediaError, removeMedia, saveMedia, type AdItem } from './media';
import { startPreview } from './showing';
import { slideJpeg } from './slide-draw';

export const TEXT_BREAK_ON = 'Реклама идёт на всех табло, где нет схватки';
export const TEXT_BREAK_OFF = 'Реклама на табло остановлена';
export const TEXT_STD_FAILED = 'Не удалось добавить заставку';
export const TEXT_DELETE = 'Удалить файл рекламы?';

const B36 = '0123456789abcdefghijklmnopqrstuvwxyz';
export function newAdId(now = Date.now()): string {
  let tail = '';
  const r = crypto.getRandomValues(new Uint8Array(4));
  for (const b of r) tail += B36[b % 36];
  return `m${now.toString(36)}${tail}`;
}

type AdsDoc = { items?: unknown[]; when?: Record<string, unknown>; breakOn?: boolean; [k: string]: unknown };

/** The stored `ads` (the settings as stored, the effective ones before the first save). */
function storedAds(): AdsDoc {
  const s = (state.settings ?? settings()) as Settings;
  const a = s.ads;
  return a && typeof a === 'object' ? (a as AdsDoc) : {};
}

function storedItems(): AdItem[] {
  return [...JE().readAds(storedAds()).items];
}

/** Writes the new `ads` into the settings; false (and said) when refused. */
function writeAds(next: AdsDoc): boolean {
  const s = (state.settings ?? settings()) as Settings;
  const w = store().set('meta', 'settings', { ...s, ads: next });
  if (!w.applied) {
    toast(TEXT_NO_ACCESS, 6000);
    render();
  }
  return w.applied;
}

const writeItems = (items: AdItem[]): boolean => writeAds({ ...storedAds(), items });

function extOf(file: File): string {
  const m = /\.([a-z0-9]{1,8})$/i.exec(file.name);
  if (m) return `.${m[1]!.toLowerCase()}`;
  const sub = file.type.split('/')[1] ?? '';
  return sub === 'jpeg' ? '.jpg' : sub ? `.${sub}` : '';
}

async function uploadFiles(el: FieldElement): Promise<void> {
  const input = el as HTMLInputElement;
  const files = [...(input.files ?? [])];
  // Cleared, so that choosing the same files again uploads them again.
  input.value = '';
  const added: AdItem[] = [];
  for (const file of files) {
    const type = file.type.startsWith('video/') ? 'video' : file.type.startsWith('image/') ? 'image' : null;
    if (!type) {
      toast(`«${file.name}» — не картинка и не видео`, 6000);
      continue;
    }
    toast(`Загружаем «${file.name}»…`, 60_000);
    const it: AdItem = { id: newAdId(), name: file.name, type, ext: extOf(file), size: file.size, on: true };
    try {
      await saveMedia(it, file);
      added.push(it);
    } catch (e) {
      toast(e instanceof MediaError ? e.message : `Не удалось загрузить «${file.name}»`, 8000);
    }
  }
  if (!added.length) return;
  if (writeItems([...storedItems(), ...added])) toast(`Загружено файлов: ${added.length}`);
}

async function addSlide(key: string): Promise<void> {
  const def = JE().slideDef(key);
  if (!def) return;
  try {
    const jpeg = await slideJpeg(key);
    const it: AdItem = { id: newAdId(), name: `${def.title}.jpg`, type: 'image', ext: '.jpg', size: jpeg.size, on: true, std: key };
    await saveMedia(it, jpeg);
    if (writeItems([...storedItems(), it])) toast(`Добавлено: ${def.title}`);
  } catch {
    toast(TEXT_STD_FAILED, 6000);
  }
}

function changeItem(id: string | undefined, fn: (it: AdItem) => AdItem): void {
  const items = storedItems();
  const i = items.findIndex((x) => x.id === id);
  if (i < 0) return;
  items[i] = fn(items[i]!);
  writeItems(items);
}

export const adActions = {
  adPreview: () => startPreview(),
  adBreak: () => {
    const on = !JE().readAds(storedAds()).breakOn;
    if (writeAds({ ...storedAds(), breakOn: on })) toast(on ? TEXT_BREAK_ON : TEXT_BREAK_OFF);
  },
  adStdAdd: (d: DOMStringMap) => addSlide(d.id ?? ''),
  adMove: (d: DOMStringMap) => {
    const items = storedItems();
    const i = items.findIndex((x) => x.id === d.id);
    const j = i + (Number(d.d) < 0 ? -1 : 1);
    if (i < 0 || j < 0 || j >= items.length) return;
    [items[i], items[j]] = [items[j]!, items[i]!];
    writeItems(items);
  },
  adDel: async (d: DOMStringMap) => {
    const it = storedItems().find((x) => x.id === d.id);
    if (!it || !(await confirmDialog(TEXT_DELETE, 'Удалить'))) return;
    if (!writeItems(storedItems().filter((x) => x.id !== it.id))) return;
    await removeMedia(it);
  },
};

export const adChanges = {
  adFiles: (el: FieldElement) => uploadFiles(el),
  adSec: (el: FieldElement) => changeItem(el.dataset.id, (it) => ({ ...it, sec: JE().pictureSecEntry(el.value) })),
  adOn: (el: FieldElement) => changeItem(el.dataset.id, (it) => ({ ...it, on: (el as HTMLInputElement).checked })),
  adWhen: (el: FieldElement) => {
    const key = el.dataset.k;
    if (!key) return;
    const value = el instanceof HTMLInputElement && el.type === 'checkbox' ? el.checked : JE().momentEntry(el.value);
    const a = storedAds();
    writeAds({ ...a, when: { ...(a.when ?? {}), [key]: value } });
  },
};
