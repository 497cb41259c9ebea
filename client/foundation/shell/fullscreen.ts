// Full screen for the panels and boards.
import { withGlyphs } from '../kit/glyphs';
import { html, type SafeHtml } from '../kit/html';
import { toast } from './toast';

export const TEXT_FS_REFUSED = 'Браузер не разрешил полный экран';

export function isFullscreen(): boolean {
  return !!document.fullscreenElement;
}

/** The button the panels show. */
export function fullscreenButton(): SafeHtml {
  const on = isFullscreen();
  return html`<button type="button" class="btn fsbtn" data-act="fsToggle" title="Развернуть пульт на весь экран (выход — Esc)">${
    on ? '⤡ Свернуть' : withGlyphs('⛶ На весь экран')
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
