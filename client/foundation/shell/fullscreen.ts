// Full screen for the panels and boards.
import { toast } from './toast';

export const TEXT_FS_REFUSED = 'Браузер не разрешил полный экран';
/** Routes whose page carries `fsmode` while in full screen. */
export const FS_MODE_ROUTES: readonly string[] = ['tatami', 'glavsud', 'nagrada', 'vesy', 'ruk'];
/** Routes that re-render when full screen is entered or left. */
export const FS_RENDER_ROUTES: readonly string[] = [...FS_MODE_ROUTES, 'tablo'];

export function isFullscreen(): boolean {
  return !!document.fullscreenElement;
}

/** The button the panels show. */
export function fullscreenButton(): string {
  const on = isFullscreen();
  return `<button type="button" class="btn fsbtn" data-act="fsToggle" title="Развернуть пульт на весь экран (выход — Esc)">${
    on ? '⤡ Свернуть' : '⛶ На весь экран'
  }</button>`;
}

export async function enterFullscreen(): Promise<void> {
  try {
    if (!document.fullscreenElement) await document.documentElement.requestFullscreen();
  } catch {
    toast(TEXT_FS_REFUSED);
  }
}

export async function toggleFullscreen(): Promise<void> {
  if (document.fullscreenElement) {
    try {
      await document.exitFullscreen();
    } catch {
      /* already left */
    }
    return;
  }
  await enterFullscreen();
}
