// The page rebuilt from its own marked parts, for the hall-network archive. The document is
// copied as it was parsed, before the application changed anything in it.
let captured: Element | null = null;

/** Keeps a copy of the document as loaded; only pages that carry the hall files need it. */
export function capturePage(): void {
  if (captured || typeof document === 'undefined' || !document.getElementById('hallfiles')) return;
  captured = document.documentElement.cloneNode(true) as Element;
}

/**
 * The page for the hall server to serve: every part but the hall files, which only the
 * standalone page carries (each television would otherwise load the server program too).
 */
export function rebuiltPage(): string | null {
  if (!captured) return null;
  const copy = captured.cloneNode(true) as Element;
  copy.querySelector('#hallfiles')?.remove();
  // The web-font sheet loads without blocking the page: its media switches once it has arrived.
  for (const link of copy.querySelectorAll('link[onload]')) link.setAttribute('media', 'print');
  return `<!doctype html>\n${copy.outerHTML}\n`;
}
