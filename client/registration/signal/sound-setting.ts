// The end-of-bout signal as every player reads it: one setting for all devices of the hall.
import type { SoundSetting, SoundType } from '../../foundation';

export const SOUND_TYPES: readonly SoundType[] = ['gong', 'svistok', 'kvinta', 'kristall', 'custom'];
export const BUILT_IN: readonly Exclude<SoundType, 'custom'>[] = ['gong', 'svistok', 'kvinta', 'kristall'];

export const SOUND_NAMES: Readonly<Record<SoundType, string>> = {
  gong: 'Гонг',
  svistok: 'Свисток судьи',
  kvinta: 'Гудок-квинта',
  kristall: 'Кристальный',
  custom: 'Свой звук из файла',
};

export const DEFAULT_SOUND: Readonly<SoundSetting> = Object.freeze({ type: 'gong', vol: 0.8, len: 4 });

/** Files larger than this are refused: a signal is a short sound, and it lives in the settings document. */
export const MAX_SOUND_BYTES = 300_000;

const clamp = (n: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, n));

/** Only sound files are ever handed to the audio decoder. */
export function isAudioDataUrl(data: unknown): data is string {
  return typeof data === 'string' && /^data:audio\/[a-z0-9.+-]+[;,]/i.test(data);
}

/** The stored signal with the defaults filled in and the values within their ranges. */
export function effectiveSound(stored: unknown): SoundSetting {
  const s = (stored && typeof stored === 'object' ? stored : {}) as Partial<SoundSetting>;
  const type = SOUND_TYPES.includes(s.type as SoundType) ? (s.type as SoundType) : 'gong';
  const vol = typeof s.vol === 'number' && Number.isFinite(s.vol) ? clamp(s.vol, 0.1, 1) : DEFAULT_SOUND.vol;
  const len = typeof s.len === 'number' && Number.isFinite(s.len) ? clamp(s.len, 0.5, 5) : DEFAULT_SOUND.len;
  const out: SoundSetting = { ...s, type, vol, len };
  if (typeof s.data !== 'string') delete out.data;
  return out;
}

/** What actually sounds: volume 0–1, length 0.3–5 s. */
export function playLimits(s: Pick<SoundSetting, 'vol' | 'len'>): { vol: number; len: number } {
  const vol = Number.isFinite(s.vol) ? clamp(s.vol, 0, 1) : DEFAULT_SOUND.vol;
  const len = Number.isFinite(s.len) ? clamp(s.len, 0.3, 5) : DEFAULT_SOUND.len;
  return { vol, len };
}
