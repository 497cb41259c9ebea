// Symbols a hall's browser may have no font for (a printer, full screen, a camera...) are drawn
// by the style sheet from a small picture of their own (`.glyph-*` in base.css); the character
// stays in the text, for search, copying and the readers of the page's text.
import { html, join, type SafeHtml } from './html';

const GLYPHS: Readonly<Record<string, string>> = { '🖶': 'print', '⛶': 'full', '🎥': 'camera', '⏱': 'watch', '👁': 'eye' };
const SPLIT = /(🖶|⛶|🎥|⏱|👁)/u;

/** The text with each such symbol in its own element. */
export function withGlyphs(text: string): SafeHtml {
  return join(
    text
      .split(SPLIT)
      .filter((part) => part !== '')
      .map((part) => (GLYPHS[part] ? html`<span class="glyph glyph-${GLYPHS[part]}" aria-hidden="true">${part}</span>` : html`${part}`)),
  );
}
