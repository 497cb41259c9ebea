// Elimination brackets drawn from the resolved bouts: the main bracket as columns of rounds, each
// box midway between the two that feed it, and the repechage and bronze bouts as trees. The
// geometry is in pixels on screen; printed sheets scale the same markup down.
import { html, join, type Bout, type SafeHtml } from '../../foundation';
import { BOX_H, BOX_W, boutBox } from './bout-box';
import type { ViewCtx } from './context';

export const COL_W = 294;
export const STEP = 92;
const QUARTER_GAP = 16;
const HEAD = 28;
const MID = BOX_H / 2;

export interface Placed {
  bout: Bout;
  x: number;
  y: number;
}

export interface Layout {
  placed: Placed[];
  /** Connections from a feeding box to the box it feeds. */
  links: { from: Placed; to: Placed }[];
  /** Column headings: x and text. */
  heads: { x: number; text: string }[];
  width: number;
  height: number;
}

const fedBy = (b: Bout): string[] => [b.a, b.b].flatMap((r) => (r && r.t === 'w' ? [r.m] : []));

function shown(v: ViewCtx, b: Bout): boolean {
  return v.r.st[b.id]?.status !== 'void';
}

/** The main bracket: bouts with a numeric round, one column per round. */
export function mainLayout(bouts: readonly Bout[]): Layout {
  const rounds = [...new Set(bouts.map((b) => b.round as number))].sort((x, y) => x - y);
  const at = new Map<string, Placed>();
  const placed: Placed[] = [];
  const links: Layout['links'] = [];
  const heads: Layout['heads'] = [];
  let bottom = 0;
  rounds.forEach((round, c) => {
    const col = bouts.filter((b) => b.round === round);
    const x = c * COL_W;
    // The final carries its label above its box instead.
    heads.push({ x, text: col[0]?.stage === 'final' ? '' : (col[0]?.label ?? '') });
    let next = 0;
    col.forEach((b, i) => {
      const feeders = fedBy(b).map((m) => at.get(m)).filter((p): p is Placed => !!p);
      let y: number;
      if (c > 0 && feeders.length) y = feeders.reduce((s, p) => s + p.y, 0) / feeders.length;
      else {
        const n = col.length;
        const gaps = c === 0 ? (n >= 4 ? Math.floor(i / (n / 4)) : n === 2 ? i : 0) : 0;
        y = Math.max(next, i * STEP + gaps * QUARTER_GAP);
      }
      next = y + STEP;
      const p = { bout: b, x, y };
      at.set(b.id, p);
      placed.push(p);
      for (const f of feeders) links.push({ from: f, to: p });
      bottom = Math.max(bottom, y + BOX_H);
    });
  });
  return { placed, links, heads, width: Math.max(0, rounds.length * COL_W - (COL_W - BOX_W)), height: bottom };
}

/** Repechage and bronze bouts: one tree per bout that feeds no other bout of the set. */
export function treeLayouts(bouts: readonly Bout[]): Layout[] {
  const byId = new Map(bouts.map((b) => [b.id, b]));
  const feeds = new Set<string>();
  for (const b of bouts) for (const m of fedBy(b)) if (byId.has(m)) feeds.add(m);
  const roots = bouts.filter((b) => !feeds.has(b.id));
  const used = new Set<string>();
  const out: Layout[] = [];
  for (const root of roots) {
    const depth = new Map<string, number>();
    const kids = new Map<string, Bout[]>();
    const order: Bout[] = [];
    const walk = (b: Bout, d: number): void => {
      if (used.has(b.id)) return;
      used.add(b.id);
      depth.set(b.id, d);
      order.push(b);
      const ks = fedBy(b).map((m) => byId.get(m)).filter((k): k is Bout => !!k && !used.has(k.id));
      kids.set(b.id, ks);
      for (const k of ks) walk(k, d + 1);
    };
    walk(root, 0);
    const maxDepth = Math.max(...depth.values());
    const y = new Map<string, number>();
    let leaf = 0;
    const place = (b: Bout): number => {
      const ks = kids.get(b.id) ?? [];
      const v = ks.length ? ks.map(place).reduce((s, n) => s + n, 0) / ks.length : leaf++ * STEP;
      y.set(b.id, v);
      return v;
    };
    place(root);
    const at = new Map<string, Placed>();
    const placed = order.map((b) => {
      const p = { bout: b, x: (maxDepth - depth.get(b.id)!) * COL_W, y: y.get(b.id)! };
      at.set(b.id, p);
      return p;
    });
    const links: Layout['links'] = [];
    for (const p of placed) for (const k of kids.get(p.bout.id) ?? []) links.push({ from: at.get(k.id)!, to: p });
    const heads: Layout['heads'] = [];
    for (let d = maxDepth; d >= 0; d--) {
      const first = order.find((b) => depth.get(b.id) === d);
      const text = first?.label ?? '';
      if (!/утешитель/i.test(text)) heads.push({ x: (maxDepth - d) * COL_W, text });
    }
    out.push({ placed, links, heads, width: maxDepth * COL_W + BOX_W, height: Math.max(...placed.map((p) => p.y)) + BOX_H });
  }
  return out;
}

function linkPath(l: Layout['links'][number]): string {
  const x0 = l.from.x + BOX_W;
  const y0 = l.from.y + MID + HEAD;
  const xm = l.from.x + BOX_W + 7;
  const y1 = l.to.y + MID + HEAD;
  return `M${x0} ${y0}H${xm}V${y1}H${l.to.x}`;
}

/** A laid-out set of boxes with its connectors and headings; `extra` goes into the canvas. */
function canvas(v: ViewCtx, lay: Layout, cls: string, extra: SafeHtml = html``, extraHeight = 0): SafeHtml {
  const visible = lay.placed.filter((p) => shown(v, p.bout));
  const ids = new Set(visible.map((p) => p.bout.id));
  const paths = lay.links.filter((l) => ids.has(l.from.bout.id) && ids.has(l.to.bout.id)).map(linkPath);
  const h = Math.ceil(Math.max(lay.height, extraHeight)) + HEAD;
  const w = Math.ceil(lay.width);
  const heads = lay.heads.map((hd) => html`<span class="br-head" style="left:${hd.x}px">${hd.text}</span>`);
  const boxes = visible.map((p) => boutBox(v, p.bout, `left:${p.x}px;top:${Math.round(p.y) + HEAD}px`));
  return html`<div class="${cls}" style="width:${w}px;height:${h}px"><svg class="br-lines" width="${w}" height="${h}" aria-hidden="true"><path d="${paths.join('')}"/></svg>${heads}${boxes}${extra}</div>`;
}

/** The main bracket, with `places` (already drawn) under the final's column. */
export function mainBracket(v: ViewCtx, bouts: readonly Bout[], places: SafeHtml | null, placesRows: number): SafeHtml {
  const lay = mainLayout(bouts);
  const final = lay.placed.find((p) => p.bout.stage === 'final') ?? lay.placed[lay.placed.length - 1];
  let extra = html``;
  let extraHeight = 0;
  if (final) {
    const label = html`<span class="br-final" style="left:${final.x}px;top:${Math.round(final.y) + HEAD - 20}px">${final.bout.label ?? ''}</span>`;
    let under = html``;
    if (places) {
      const top = Math.round(final.y) + HEAD + BOX_H + 18;
      under = html`<div class="br-places" style="left:${final.x}px;top:${top}px;width:${BOX_W}px">${places}</div>`;
      extraHeight = final.y + BOX_H + 18 + 34 + placesRows * 24;
    }
    extra = html`${label}${under}`;
  }
  return canvas(v, lay, 'br main', extra, extraHeight);
}

/** The repechage and bronze trees, side by side. */
export function repechageTrees(v: ViewCtx, bouts: readonly Bout[]): SafeHtml {
  const trees = treeLayouts(bouts).filter((t) => t.placed.some((p) => shown(v, p.bout)));
  return join(trees.map((t) => canvas(v, t, 'br tree')));
}
