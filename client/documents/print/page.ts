// A document as one complete, self-contained HTML text: its title, the application's style
// sheet followed by the page rules, a "Печать" button hidden in print, the sheets, and its own
// fitting script. Every value of the tournament's data reaches it through `html` (escaped); a
// content security policy lets only the document's own script run, whatever the data holds.
import { html, raw, settings as currentSettings, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { docScript } from './script';

export interface PrintDoc {
  /** The document's title (the preview's title too). */
  title: string;
  /** The sheets. */
  body: SafeHtml;
  /** A4 landscape instead of portrait. */
  landscape?: boolean;
}

/**
 * How a document text is used: the invisible print frame (prints itself once fitted), a saved
 * file (opens the print dialog 300 ms after loading), the preview (no button) and the plain
 * preview (no button, no signatures, no legends).
 */
export type DocUse = 'frame' | 'file' | 'preview' | 'plain';

const PAGE_RULES = {
  portrait: '@page { size: A4 portrait; margin: 10mm 8mm; }',
  landscape: '@page { size: A4 landscape; margin: 8mm 10mm; }',
};

/** The application's style sheet, so bracket boxes look as on screen. */
function appStyles(): string {
  if (typeof document === 'undefined') return '';
  return document.getElementById('zt-css')?.textContent ?? '';
}

/**
 * The web font's style sheet, only when this page has the font loaded (the device is online):
 * offline a document names local fonts only and never waits for a font request.
 */
export function webFontHref(): string | null {
  if (typeof document === 'undefined' || !document.fonts) return null;
  const link = document.querySelector<HTMLLinkElement>('link[rel="stylesheet"][href^="https://fonts.googleapis.com/"]');
  if (!link) return null;
  let loaded = false;
  document.fonts.forEach((f) => {
    if (f.family.replace(/["']/g, '') === 'Golos Text' && f.status === 'loaded') loaded = true;
  });
  return loaded ? link.href : null;
}

function nonce(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/** The script's text: the function's own source, called at once. */
const SCRIPT = `(${docScript.toString()})();`;

/** The complete HTML text of a document for one use. */
export function documentText(doc: PrintDoc, use: DocUse, s: EffectiveSettings = currentSettings(), fontHref: string | null = webFontHref()): string {
  const n = nonce();
  const font = fontHref ? new URL(fontHref) : null;
  const csp = [
    "default-src 'none'",
    `script-src 'nonce-${n}'`,
    `style-src 'unsafe-inline'${font ? ` ${font.origin}` : ''}`,
    `font-src${font ? ' https://fonts.gstatic.com' : " 'none'"}`,
    "img-src data:",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
  const css = `${appStyles()}\n${PAGE_RULES[doc.landscape ? 'landscape' : 'portrait']}`;
  if (/<\/style/i.test(css)) throw new Error('a style sheet holds "</style"');
  const bar = use === 'frame' || use === 'file' ? html`<div class="doc-bar"><button type="button" id="docPrint" class="btn pri">Печать</button></div>` : '';
  const sport = s.sport === 'judo' ? 'judo' : 'sambo';
  const text = html`<!doctype html>
<html lang="ru" data-how="${use}" data-sport="${sport}"${s.sport === 'games' ? raw(' data-games="1"') : ''}>
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${csp}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${doc.title}</title>
${font ? html`<link rel="stylesheet" href="${font.href}">` : ''}
<style>${raw(css)}</style>
</head>
<body class="${`doc${doc.landscape ? ' landscape' : ''}${use === 'plain' ? ' plain' : ''}`}">
${bar}${doc.body}
<script nonce="${n}">${raw(SCRIPT)}</script>
</body>
</html>
`.text;
  return text;
}
