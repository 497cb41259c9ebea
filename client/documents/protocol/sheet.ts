// The protocol sheets ("шахматки"): one A4 sheet per drawn category, fitted to its page, and the
// start protocol, the same sheet in blank form (on one sheet, or cut into two landscape sheets).
import { html, join, JE, type Category, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { docHeader, officialsBlock, statesAge } from '../print/header';
import type { PrintDoc } from '../print/page';
import { catView, type SheetCtx } from './context';
import { systemBody } from './systems';

export const KIND_PROTOCOL = 'Протокол соревнований';
export const KIND_START = 'Стартовый протокол';
export const TITLE_CHESS = 'Шахматки';
export const SPLIT_NOTE = 'Лист 1 из 2 — верхняя часть. Продолжение на листе 2, листы стыкуются по линии разреза.';

export const FILE_CHESS_ONE = 'shakhmatka.html';
export const FILE_CHESS_MANY = 'shakhmatki.html';
export const FILE_START = 'startovyy-protokol.html';
/** The file of "Сохранить для печати": the category id keeps files of different categories apart. */
export const chessFileOf = (catId: string): string => `shakhmatka-${catId.replace(/[^A-Za-z0-9_-]/g, '_')}.html`;

type Cat = Category & { title?: string; roster?: string[] };

/** A category has a protocol once it is drawn and has groups or bouts. */
export function printable(cat: Cat | null | undefined): boolean {
  if (!cat || !cat.drawnAt || JE().isTeamCategory(cat)) return false;
  const groups = cat.groups && typeof cat.groups === 'object' && Object.keys(cat.groups).length > 0;
  return !!groups || (Array.isArray(cat.matches) && cat.matches.length > 0);
}

function categoryText(cat: Cat, s: EffectiveSettings): string {
  const title = cat.title || JE().categoryTitle(cat, s);
  const sys = JE().systemLabel(cat.system);
  return sys ? `${title} · ${sys}` : title;
}

/** The age group (when the box leaves it out) and the mat, under the header. */
function subLine(cat: Cat, s: EffectiveSettings): string {
  const name = s.ages.find((g) => g.id === cat.age)?.name ?? '';
  const group = statesAge(name) ? name : '';
  const mat = Number(cat.tatami) > 0 ? `${JE().sportWords(s.sport, s.disc).mat} ${cat.tatami}` : '';
  return [group, mat].filter(Boolean).join(' · ');
}

/** One category's protocol sheet (the start protocol with `blank`). */
export function protocolSheet(cat: Cat, c: SheetCtx): SafeHtml {
  const v = catView(cat, c);
  const kind = c.blank ? KIND_START : KIND_PROTOCOL;
  return html`<section class="doc-sheet pr-sheet" data-fit="1" data-cat="${cat.id}">${docHeader(kind, subLine(cat, c.s), categoryText(cat, c.s), c.s)}<div class="doc-body"><div class="doc-inner">${systemBody(
    v,
  )}</div></div><footer class="doc-foot">${officialsBlock(c.s)}</footer></section>`;
}

/** The protocols of several categories, one sheet each, in the order given. */
export function chessDoc(cats: readonly Cat[], c: SheetCtx): PrintDoc {
  return { title: TITLE_CHESS, body: join(cats.map((cat) => protocolSheet(cat, { ...c, blank: false }))) };
}

/** The start protocol on one A4 sheet. */
export function startDoc(cat: Cat, c: SheetCtx): PrintDoc {
  return { title: KIND_START, body: protocolSheet(cat, { ...c, blank: true }) };
}

/**
 * The start protocol for a stand: two landscape sheets that join along the cut through the
 * final's box; the first carries the header, the second the signatures.
 */
export function startSplitDoc(cat: Cat, c: SheetCtx): PrintDoc {
  const v = catView(cat, { ...c, blank: true });
  const body = systemBody(v);
  const first = html`<section class="doc-sheet pr-sheet pr-split" data-split="1" data-cat="${cat.id}">${docHeader(
    KIND_START,
    subLine(cat, c.s),
    categoryText(cat, c.s),
    c.s,
  )}<div class="doc-body pr-cut-above"><div class="doc-inner">${body}</div></div><footer class="doc-foot"><p class="doc-note">${SPLIT_NOTE}</p></footer></section>`;
  const second = html`<section class="doc-sheet pr-sheet pr-split" data-split="2" data-cat="${cat.id}"><div class="doc-body pr-cut-below"><div class="doc-inner pr-copy">${body}</div></div><footer class="doc-foot">${officialsBlock(
    c.s,
  )}</footer></section>`;
  return { title: KIND_START, body: html`${first}${second}`, landscape: true };
}
