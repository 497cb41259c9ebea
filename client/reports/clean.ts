// Hand-edited texts (the venue act) are markup from outside: every time a document is built they
// are read into an inert tree and written out again keeping only harmless elements and attributes
// (an allow-list), so a stored or loaded text can never run script or pull outside resources.
import { escapeHtml } from '../foundation';

/** Elements kept (with their allowed attributes); others are unwrapped, keeping their text. */
const KEEP = new Set([
  'p', 'br', 'b', 'strong', 'i', 'em', 'u', 's', 'sub', 'sup', 'small', 'span', 'div', 'section', 'header', 'footer',
  'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'ul', 'ol', 'li', 'table', 'thead', 'tbody', 'tfoot', 'tr', 'th', 'td', 'hr', 'blockquote',
]);
/** Elements dropped whole, their content with them. */
const DROP = new Set([
  'script', 'style', 'iframe', 'frame', 'frameset', 'object', 'embed', 'link', 'meta', 'base', 'template', 'noscript', 'svg', 'math',
  'img', 'picture', 'video', 'audio', 'source', 'track', 'canvas', 'form', 'input', 'button', 'select', 'textarea', 'option', 'applet', 'title', 'head',
]);
const VOID = new Set(['br', 'hr']);
const ATTRS = new Set(['class', 'colspan', 'rowspan', 'style', 'align']);
/** A style that could fetch, run or escape: dropped whole. */
const BAD_STYLE = /url\s*\(|expression|@|\\|javascript:|image-set|behavior|-moz-binding|position\s*:\s*(fixed|absolute)/i;

function attrsOf(el: Element): string {
  let out = '';
  for (const a of Array.from(el.attributes)) {
    const name = a.name.toLowerCase();
    if (!ATTRS.has(name)) continue;
    if (name === 'style' && BAD_STYLE.test(a.value)) continue;
    if ((name === 'colspan' || name === 'rowspan') && !/^\d{1,3}$/.test(a.value.trim())) continue;
    out += ` ${name}="${escapeHtml(a.value)}"`;
  }
  return out;
}

function walk(node: Node, out: string[]): void {
  for (const child of Array.from(node.childNodes)) {
    if (child.nodeType === 3) {
      out.push(escapeHtml(child.nodeValue ?? ''));
      continue;
    }
    if (child.nodeType !== 1) continue;
    const el = child as Element;
    const tag = el.localName.toLowerCase();
    if (DROP.has(tag)) continue;
    if (!KEEP.has(tag)) {
      walk(el, out);
      continue;
    }
    out.push(`<${tag}${attrsOf(el)}>`);
    if (VOID.has(tag)) continue;
    walk(el, out);
    out.push(`</${tag}>`);
  }
}

/** The harmless part of a piece of markup, as markup. */
export function cleanMarkup(markup: unknown): string {
  const text = typeof markup === 'string' ? markup : '';
  if (!text.trim()) return '';
  // A parsed document of its own: nothing in it runs or loads while it is read.
  const doc = new DOMParser().parseFromString(`<!doctype html><html><body>${text}</body></html>`, 'text/html');
  const out: string[] = [];
  walk(doc.body, out);
  return out.join('');
}

/** True when the cleaned markup still says something. */
export function hasText(markup: string): boolean {
  return new DOMParser().parseFromString(markup, 'text/html').body.textContent!.trim().length > 0;
}
