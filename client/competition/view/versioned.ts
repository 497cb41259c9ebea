// Parts of the view marked with a hash of their own markup (`data-v`): the morph leaves a part
// whose hash is unchanged alone. A keyed part the page already shows with that very hash is sent
// as its bare start tag, so a render of a big bracket or a long list parses only what changed.
import { raw, type SafeHtml } from '../../foundation';

let salt = 0;

/** The next render draws every part again (after a refused write, so fields show what is stored). */
export function redrawAll(): void {
  salt++;
}

/** A 53-bit hash of the text (two multiplicative lanes), written in base 36. */
function hash(text: string): string {
  let h1 = 0xdeadbeef ^ salt;
  let h2 = 0x41c6ce57 ^ salt;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36);
}

/** The hashes of the parts the page shows now in `root` (read just before the page is patched). */
export function shownVersions(root = 'view'): Set<string> | undefined {
  if (typeof document === 'undefined') return undefined;
  const el = document.getElementById(root);
  if (!el) return undefined;
  const out = new Set<string>();
  for (const x of el.querySelectorAll('[data-v]')) out.add(x.getAttribute('data-v')!);
  return out;
}

/**
 * The element with `data-v` = the hash of its markup (the markup must begin with its start tag,
 * whose attribute values are escaped). When `shown` holds that hash and the element is keyed,
 * only its start tag goes out: the morph keeps the element the page has.
 */
export function versioned(el: SafeHtml, shown?: ReadonlySet<string>): SafeHtml {
  const t = el.text;
  const m = /^<([a-zA-Z][a-zA-Z0-9]*)/.exec(t);
  if (!m) return el;
  const v = hash(t);
  const head = `${m[0]} data-v="${v}"`;
  if (shown?.has(v)) {
    const end = t.indexOf('>');
    const start = t.slice(m[0].length, end);
    if (/\s(data-key|id)="/.test(start)) return raw(`${head}${start}></${m[1]}>`);
  }
  return raw(`${head}${t.slice(m[0].length)}`);
}
