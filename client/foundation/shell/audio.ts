// Browsers allow sound only after a user gesture: the first press on the page opens the audio.
import { ui } from '../app-context';

let ctx: AudioContext | null = null;

/** The page's audio output, or null before the first gesture or when the browser has none. */
export function audioContext(): AudioContext | null {
  return ctx;
}

export function unlockAudio(): void {
  if (!ui.sound) return;
  try {
    if (!ctx) {
      const Ctor = globalThis.AudioContext ?? (globalThis as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
      if (!Ctor) return;
      ctx = new Ctor();
    }
    if (ctx.state === 'suspended') void ctx.resume().catch(() => {});
  } catch {
    ctx = null;
  }
}

export function installAudioUnlock(): void {
  const once = (): void => unlockAudio();
  // Captured before other handlers, so a press that also starts a sound finds the output ready.
  document.addEventListener('pointerdown', once, true);
  document.addEventListener('keydown', once, true);
}
