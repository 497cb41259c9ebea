// A sound file the user loads as the signal: small, and only when the browser can play it.
import { MAX_SOUND_BYTES } from './sound-setting';

export const TEXT_TOO_BIG = 'Файл больше 300 КБ. Возьмите короткий звук (1–3 секунды).';
export const TEXT_UNPLAYABLE = 'Этот файл не получается воспроизвести как звук. Возьмите другой файл (mp3, wav).';
export const TEXT_LOADED = 'Свой звук загружен';

const BY_EXTENSION: Record<string, string> = {
  mp3: 'audio/mpeg',
  mpeg: 'audio/mpeg',
  wav: 'audio/wav',
  wave: 'audio/wav',
  ogg: 'audio/ogg',
  oga: 'audio/ogg',
  opus: 'audio/ogg',
  m4a: 'audio/mp4',
  aac: 'audio/aac',
  flac: 'audio/flac',
  webm: 'audio/webm',
};

/** The media type to label the file with: its own when it is a sound type, else by its extension. */
export function audioTypeOf(name: string, type: string): string {
  const t = type.trim().toLowerCase();
  if (/^audio\/[a-z0-9.+-]+$/.test(t)) return t;
  const ext = /\.([a-z0-9]+)$/i.exec(name)?.[1]?.toLowerCase() ?? '';
  return BY_EXTENSION[ext] ?? 'audio/mpeg';
}

export function tooBig(size: number): boolean {
  return size > MAX_SOUND_BYTES;
}

export function toDataUrl(bytes: Uint8Array, type: string): string {
  let bin = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) bin += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return `data:${type};base64,${btoa(bin)}`;
}
