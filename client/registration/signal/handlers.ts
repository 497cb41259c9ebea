// The controls of the signal block: every change is saved into `sound` at once.
import { audioContext, render, settings, store, toast } from '../../foundation';
import type { SoundSetting, SoundType } from '../../foundation';
import type { Action, ChangeHandler } from '../../foundation';
import { TEXT_LOADED, TEXT_TOO_BIG, TEXT_UNPLAYABLE, audioTypeOf, toDataUrl, tooBig } from './custom-file';
import { playSignal } from './play';
import { decodeSound } from './player';
import { BUILT_IN, SOUND_NAMES, SOUND_TYPES, effectiveSound } from './sound-setting';

export const TEXT_LOAD_FIRST = 'Сначала загрузите файл со звуком';

const clamp = (n: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, n));

/** Writes the settings with a new signal, starting from the effective values. */
async function saveSound(change: Partial<SoundSetting>): Promise<SoundSetting> {
  const s = JSON.parse(JSON.stringify(settings())) as ReturnType<typeof settings>;
  const sound: SoundSetting = { ...effectiveSound(s.sound), ...change };
  s.sound = sound;
  await store().set('meta', 'settings', s);
  return sound;
}

async function decodes(dataUrl: string): Promise<boolean> {
  // Decoding needs no speakers: without an unlocked output an offline context decodes as well.
  const ctx: BaseAudioContext | null = audioContext() ?? (typeof OfflineAudioContext === 'function' ? new OfflineAudioContext(1, 1, 44100) : null);
  if (!ctx) return false;
  return (await decodeSound(ctx, dataUrl)) !== null;
}

export const signalChanges: Record<string, ChangeHandler> = {
  sndType: async (el) => {
    const type = el.value as SoundType;
    if (!SOUND_TYPES.includes(type)) return;
    const cur = effectiveSound(settings().sound);
    if (type === 'custom' && typeof cur.data !== 'string') {
      toast(TEXT_LOAD_FIRST, 4000);
      render();
      return;
    }
    const sound = await saveSound({ type });
    void playSignal(sound);
  },
  sndVol: async (el) => {
    const vol = Number(el.value);
    if (!Number.isFinite(vol)) return;
    const sound = await saveSound({ vol: clamp(Math.round(vol * 10) / 10, 0.1, 1) });
    void playSignal(sound);
  },
  sndLen: async (el) => {
    const len = Number(String(el.value).replace(',', '.'));
    if (!Number.isFinite(len) || String(el.value).trim() === '') {
      render();
      return;
    }
    await saveSound({ len: clamp(Math.round(len * 2) / 2, 0.5, 5) });
  },
  sndFile: async (el) => {
    const input = el as HTMLInputElement;
    const file = input.files?.[0];
    input.value = '';
    if (!file) return;
    if (tooBig(file.size)) {
      toast(TEXT_TOO_BIG);
      return;
    }
    let bytes: Uint8Array;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      toast(TEXT_UNPLAYABLE);
      return;
    }
    const data = toDataUrl(bytes, audioTypeOf(file.name, file.type));
    if (!(await decodes(data))) {
      toast(TEXT_UNPLAYABLE, 6000);
      return;
    }
    const sound = await saveSound({ type: 'custom', data });
    toast(TEXT_LOADED);
    void playSignal(sound);
  },
};

export const signalActions: Record<string, Action> = {
  sndTry: async (d, _el, ev) => {
    const type = d.k as SoundType;
    if (!(BUILT_IN as readonly string[]).includes(type)) return;
    // The second press of a double click selects the variant the first one played.
    if ((ev as MouseEvent).detail >= 2) {
      await saveSound({ type });
      toast(`Выбран сигнал: ${SOUND_NAMES[type]}`);
      return;
    }
    void playSignal({ ...effectiveSound(settings().sound), type });
  },
  sndTest: () => {
    void playSignal();
  },
};
