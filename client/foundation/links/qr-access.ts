// The application draws QR codes with the page's own QR generator part (the globals it
// publishes). Screens re-render often: codes are kept by text and size.
type SvgFn = (text: string, size?: number) => string;
type ModulesFn = (text: string) => boolean[][];

const cache = new Map<string, string>();
const CACHE_MAX = 200;

function generator(): { svg: SvgFn; modules: ModulesFn } | null {
  const g = globalThis as { QRSVG?: SvgFn; QRMODULES?: ModulesFn };
  return typeof g.QRSVG === 'function' && typeof g.QRMODULES === 'function' ? { svg: g.QRSVG, modules: g.QRMODULES } : null;
}

export function hasQrGenerator(): boolean {
  return generator() !== null;
}

/** The SVG markup of the code, or '' when the page lacks its QR part or the text does not fit. */
export function QRSVG(text: string, size = 180): string {
  const key = `${size}\n${text}`;
  const hit = cache.get(key);
  if (hit !== undefined) return hit;
  const gen = generator();
  if (!gen) return '';
  let svg = '';
  try {
    svg = gen.svg(text, size);
  } catch {
    svg = '';
  }
  if (cache.size >= CACHE_MAX) cache.clear();
  cache.set(key, svg);
  return svg;
}

/** The dark modules of the code; throws when the page has no QR part or the text does not fit. */
export function qrModules(text: string): boolean[][] {
  const gen = generator();
  if (!gen) throw new Error('the QR part of the page is missing');
  return gen.modules(text);
}
