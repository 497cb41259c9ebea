// What both overview screens (the information board and the head judge's screen) read: the
// mats' bouts, their queues and the drawn categories, and the short texts they share.
import { JE, html, words, type BoutState, type SafeHtml, type ScreenContext } from '../foundation';
import { categories, matNow, type QueueItem } from '../mat/boards';
import { originText } from '../competition';

export const boutOnMat = (ctx: ScreenContext, mat: number): BoutState | null => JE().boutOf(ctx.state.tatami[`t${mat}`]);

/** The drawn categories (team meets left out), in category order, with whether each is finished. */
export const drawnList = (ctx: ScreenContext) => JE().drawnCategories(ctx.state.athletes, ctx.state.cats, ctx.settings);

/** The mat's categories with at least two athletes, in running order. */
export const matCats = (ctx: ScreenContext, mat: number) => JE().matCategories(categories(ctx), ctx.settings, mat);

/** The weights of a mat's categories, kept with its list (the same while no category changes). */
const weightsMemo = new WeakMap<object, string>();

function matWeights(ctx: ScreenContext, mat: number): string {
  const all = matCats(ctx, mat);
  let w = weightsMemo.get(all);
  if (w === undefined) {
    w = JE().matWeightText(all.filter((c) => !JE().isTeamCategory(c.cat)).map((c) => c.cat));
    weightsMemo.set(all, w);
  }
  return w;
}

/** "Татами 2" with the weights fought on it. */
export function matHead(ctx: ScreenContext, mat: number, tag = 'h2'): SafeHtml {
  const weights = matWeights(ctx, mat);
  const inner = html`${words().mat} ${mat}${weights ? html` <small class="ov-weights">${weights}</small>` : ''}`;
  return tag === 'h3' ? html`<h3 class="ov-mat">${inner}</h3>` : html`<h2 class="ov-mat">${inner}</h2>`;
}

/** The category title, then ", " and the stage label unless it is the round robin's. */
export function catLine(s: BoutState): string {
  const stage = JE().stageLabel(s.label);
  return `${String(s.catName ?? '')}${stage ? `, ${stage}` : ''}`;
}

/** The mat has nothing more to fight: no bout, nothing to come, and categories drawn on it. */
export function matDone(ctx: ScreenContext, mat: number, coming: readonly QueueItem[]): boolean {
  return !boutOnMat(ctx, mat) && coming.length === 0 && matCats(ctx, mat).length > 0;
}

/** A side of a queued bout: its athlete's short name, or where it comes from in the bracket. */
export function queuedSide(ctx: ScreenContext, it: QueueItem, side: 'a' | 'b'): string {
  const id = it.st[side];
  if (JE().isAthlete(id)) return JE().shortName(ctx.state.athletes[id]?.name ?? '') || '—';
  return originText(it.bout[side]) || '—';
}

export const queuedTitle = (it: QueueItem): string => String((it.cat as { title?: string }).title ?? '');

/** "14:05" of a time stamp, by this device's clock zone. */
export function hhmm(t: number | null | undefined): string {
  if (typeof t !== 'number' || !Number.isFinite(t)) return '';
  const d = new Date(t);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** The figures of a mat's bout now, by the mat's own clock (the same as its scoreboard). */
export const figuresOf = (s: BoutState, mat: number) => JE().boardFigures(s, matNow(mat));

/** The id of a mat's clock element on an overview screen. */
export const clockId = (prefix: string, mat: number): string => `${prefix}Clock${mat}`;

/**
 * A short hash of a piece of markup, for its `data-v`: an unchanged mat card is then skipped by
 * the morph. The live figures (clocks, holds) are left out of the markup and written in place.
 */
export function markupKey(markup: SafeHtml): string {
  const t = markup.text;
  let h = 0x811c9dc5;
  for (let i = 0; i < t.length; i++) h = Math.imul(h ^ t.charCodeAt(i), 0x01000193);
  return `${(h >>> 0).toString(36)}${t.length.toString(36)}`;
}

/**
 * Whether the page already shows an element of this `data-key` (or id) drawn from the same
 * markup: its children need not be sent again (the morph skips it by its `data-v` and keeps
 * them), which saves parsing the markup of every unchanged card on every rebuild.
 */
export function shownAlready(key: string, v: string, byId = false): boolean {
  if (typeof document === 'undefined') return false;
  const el = byId ? document.getElementById(key) : document.querySelector(`[data-key="${CSS.escape(key)}"]`);
  return !!el && el.getAttribute('data-v') === v && el.isConnected;
}

/** The markup wrapped in an element whose `data-v` is its hash. */
export function keyed(attrs: { cls: string; key: string; mat?: number }, inner: SafeHtml): SafeHtml {
  const v = markupKey(inner);
  const body = shownAlready(attrs.key, v) ? html`` : inner;
  return html`<section class="${attrs.cls}" data-key="${attrs.key}" data-mat="${attrs.mat ?? ''}" data-v="${v}">${body}</section>`;
}
