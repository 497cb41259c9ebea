// Long lists render only what is on the screen or near it. A list of a few hundred rows is drawn
// whole; a longer one draws the rows within half a screen above and below the visible part, plus
// the row holding the focus and a row asked for, with empty rows of the right height in between,
// so the page scrolls as if every row were there. Scrolling near the edge of what is drawn
// renders again (cheap: the morph touches only rows that come and go).
import { html, join, raw, type SafeHtml } from './html';

/** Lists up to this long are drawn whole. */
export const WHOLE_LIST_MAX = 150;
const ROW_GUESS_PX = 37;

interface Geometry {
  /** Page offset of the list's first row. */
  top: number;
  rowPx: number;
  /** Rows drawn by the last render: [from, to). */
  from: number;
  to: number;
  length: number;
}

const lists = new Map<string, Geometry>();
const pinned = new Map<string, string>();
let rerender: () => void = () => {};

/** The shell's render, called when scrolling needs other rows. */
export function setRowsRerender(fn: () => void): void {
  rerender = fn;
}

/** Draws the row with this key in the next render (and keeps it drawn while it is pinned). */
export function pinRow(list: string, key: string): void {
  pinned.set(list, key);
}

/**
 * The page's scroll position as of the last scroll event or measurement: reading it while the
 * page has changes not laid out yet would make the browser lay out the page in the middle of a
 * render.
 */
let scrollY = 0;
let viewportPx = 800;
function noteScroll(): void {
  scrollY = window.scrollY;
  viewportPx = window.innerHeight || 800;
}

function wanted(g: Pick<Geometry, 'top' | 'rowPx'>, length: number): [number, number] {
  const y = scrollY;
  const h = viewportPx;
  // Half a screen above and below what is seen: a row drawn costs its layout on every render.
  const from = Math.floor((y - h / 2 - g.top) / g.rowPx);
  const to = Math.ceil((y + 1.5 * h - g.top) / g.rowPx);
  return [Math.max(0, Math.min(length, from)), Math.max(0, Math.min(length, to))];
}

export interface RowsOptions<T> {
  /** The list's name: one per list on a page. */
  list: string;
  key: (item: T) => string;
  row: (item: T) => SafeHtml;
  /** Columns of the table, for the empty rows. */
  columns: number;
  /** Drawn whole up to this many rows (WHOLE_LIST_MAX unless a list's rows are heavy). */
  whole?: number;
}

function pad(rows: number, g: { rowPx: number }, columns: number): SafeHtml {
  if (rows <= 0) return raw('');
  return html`<tr class="rows-pad" aria-hidden="true"><td colspan="${columns}" style="height:${Math.round(rows * g.rowPx)}px;padding:0;border:0"></td></tr>`;
}

/** The rows of a table body (`<tbody data-rows="list">…</tbody>` is the caller's). */
export function rows<T>(items: readonly T[], o: RowsOptions<T>): SafeHtml {
  if (items.length <= (o.whole ?? WHOLE_LIST_MAX)) {
    lists.delete(o.list);
    return join(items.map(o.row));
  }
  const g = lists.get(o.list) ?? { top: 0, rowPx: ROW_GUESS_PX, from: 0, to: 0, length: items.length };
  let [from, to] = wanted(g, items.length);
  const keep = new Set<number>();
  const focusKey = (document.activeElement?.closest?.(`[data-rows="${o.list}"] > [data-key]`) as HTMLElement | null)?.dataset.key;
  const pin = pinned.get(o.list);
  if (focusKey !== undefined || pin !== undefined) {
    items.forEach((it, i) => {
      const k = o.key(it);
      if (k === focusKey || k === pin) keep.add(i);
    });
  }
  // A kept row next to the window joins it; one far away is drawn alone between empty rows.
  for (const i of keep) {
    if (i >= from - 3 && i < from) from = i;
    if (i < to + 3 && i >= to) to = i + 1;
  }
  const out: SafeHtml[] = [];
  let at = 0;
  const draw = (i: number): void => {
    out.push(pad(i - at, g, o.columns), o.row(items[i]!));
    at = i + 1;
  };
  for (const i of [...keep].filter((i) => i < from).sort((a, b) => a - b)) draw(i);
  for (let i = from; i < to; i++) draw(i);
  for (const i of [...keep].filter((i) => i >= to).sort((a, b) => a - b)) draw(i);
  out.push(pad(items.length - at, g, o.columns));
  lists.set(o.list, { ...g, from, to, length: items.length });
  return join(out);
}

let measuring = false;

/**
 * After a render: where the drawn lists are and how tall their rows are, read when the browser
 * lays the frame out anyway (reading it at once would lay the page out twice).
 */
export function measureRows(): void {
  if (measuring || lists.size === 0) return;
  measuring = true;
  requestAnimationFrame(() => {
    measuring = false;
    measureNow();
  });
}

function measureNow(): void {
  noteScroll();
  for (const [name, g] of lists) {
    const body = document.querySelector<HTMLElement>(`[data-rows="${name}"]`);
    if (!body) {
      lists.delete(name);
      continue;
    }
    const drawn = [...body.children].filter((r) => !r.classList.contains('rows-pad')) as HTMLElement[];
    const first = drawn[0];
    if (!first) continue;
    const sample = drawn.slice(0, 40);
    const px = sample.reduce((s, r) => s + r.getBoundingClientRect().height, 0) / sample.length;
    const rowPx = px > 4 ? px : g.rowPx;
    const top = body.getBoundingClientRect().top + window.scrollY;
    lists.set(name, { ...g, top, rowPx });
    // A first guess that missed the screen is put right at once.
    if (Math.abs(rowPx - g.rowPx) > 2 || Math.abs(top - g.top) > viewportPx / 2) {
      const [from, to] = wanted({ top, rowPx }, g.length);
      if (from < g.from || to > g.to) requestAnimationFrame(() => rerender());
    }
  }
}

let scheduled = false;
function onScroll(): void {
  if (scheduled || lists.size === 0) return;
  scheduled = true;
  requestAnimationFrame(() => {
    scheduled = false;
    noteScroll();
    for (const g of lists.values()) {
      const h = viewportPx;
      const margin = h / 4 / g.rowPx;
      const seenFrom = (scrollY - g.top) / g.rowPx;
      const seenTo = (scrollY + h - g.top) / g.rowPx;
      // A quarter of a screen before the drawn rows run out, the next ones are drawn.
      if ((g.from > 0 && seenFrom < g.from + margin) || (g.to < g.length && seenTo > g.to - margin)) {
        rerender();
        return;
      }
    }
  });
}

export function installRowWindows(): void {
  window.addEventListener('scroll', onScroll, { passive: true });
  window.addEventListener('resize', onScroll);
}
