// Where the bout boxes of an elimination bracket stand, on screen and on paper: the main bracket
// as a row of columns, one per round, and the repechage and bronze bouts as trees of their own.
// Units are CSS pixels of an unscaled sheet. Geometry only: results never move a box, so the
// layout is memoised by the identity of the category document.
import type { Bout, Category } from './types';

/** Width of a round's column; its boxes are a little narrower, the rest carries the connectors. */
export const BRACKET_COL = 294;
export const BOX_W = 280;
export const BOX_H = 84;
/** Vertical step of the first round's boxes and of the repechage trees' leaves. */
export const BOX_STEP = 92;
/** Extra gap between the quarters of the first rounds. */
export const QUARTER_GAP = 16;
/** Band above the boxes for the round headings. */
export const HEAD_H = 30;

export interface BoxPos {
  id: string;
  /** Left and top edge of the box. */
  x: number;
  y: number;
  /** Column (round, or repechage depth counted from the left). */
  col: number;
}

export interface BracketLink {
  from: string;
  to: string;
  /** The connector as a polyline. */
  points: [number, number][];
}

export interface BracketHeading {
  /** Left edge of the column. */
  x: number;
  text: string;
}

export interface BracketTree {
  boxes: BoxPos[];
  links: BracketLink[];
  headings: BracketHeading[];
  width: number;
  height: number;
}

export interface BracketLayout {
  /** The bouts with a numeric round, one column per round; null when there are none. */
  main: BracketTree | null;
  /** The final's bout id (its label stands above its box), or null. */
  finalId: string | null;
  /** The repechage and bronze bouts: one tree per root, in list order of the roots. */
  rep: BracketTree[];
}

const numericRound = (b: Bout): boolean => typeof b.round === 'number' && Number.isInteger(b.round) && b.round >= 0;

/** Bout ids that a bout takes a winner or loser from. */
function feedersOf(b: Bout): string[] {
  const out: string[] = [];
  for (const r of [b.a, b.b]) {
    if (r && typeof r === 'object' && (r.t === 'w' || r.t === 'l') && typeof r.m === 'string') out.push(r.m);
  }
  return out;
}

function mainTree(bouts: Bout[]): { tree: BracketTree; finalId: string | null } | null {
  const main = bouts.filter(numericRound);
  if (!main.length) return null;
  const rounds = [...new Set(main.map((b) => b.round as number))].sort((x, y) => x - y);
  const cols = rounds.map((r) => main.filter((b) => b.round === r));
  const pos = new Map<string, BoxPos>();
  const boxes: BoxPos[] = [];
  const first = cols[0]!;
  const n0 = first.length;
  first.forEach((b, i) => {
    const gaps = n0 >= 4 ? Math.floor(i / (n0 / 4)) : n0 === 2 ? i : 0;
    const p = { id: b.id, x: 0, y: HEAD_H + i * BOX_STEP + gaps * QUARTER_GAP, col: 0 };
    pos.set(b.id, p);
    boxes.push(p);
  });
  const firstBottom = HEAD_H + (n0 - 1) * BOX_STEP + (n0 >= 4 ? 3 : n0 === 2 ? 1 : 0) * QUARTER_GAP + BOX_H;
  for (let c = 1; c < cols.length; c++) {
    const col = cols[c]!;
    col.forEach((b, i) => {
      const feeders = feedersOf(b)
        .map((id) => pos.get(id))
        .filter((p): p is BoxPos => !!p && p.col === c - 1);
      // Midway between the two boxes that feed it; a box fed from nowhere takes its equal share.
      const y = feeders.length
        ? feeders.reduce((s, p) => s + p.y, 0) / feeders.length
        : HEAD_H + ((i + 0.5) * (firstBottom - HEAD_H)) / col.length - BOX_H / 2;
      const p = { id: b.id, x: c * BRACKET_COL, y, col: c };
      pos.set(b.id, p);
      boxes.push(p);
    });
  }
  const links: BracketLink[] = [];
  for (const p of boxes) {
    if (p.col === 0) continue;
    const b = main.find((x) => x.id === p.id)!;
    for (const f of feedersOf(b)) {
      const q = pos.get(f);
      if (!q || q.col !== p.col - 1) continue;
      const midX = q.x + BOX_W + (BRACKET_COL - BOX_W) / 2;
      const fromY = q.y + BOX_H / 2;
      const toY = p.y + BOX_H / 2;
      links.push({ from: q.id, to: p.id, points: [[q.x + BOX_W, fromY], [midX, fromY], [midX, toY], [p.x, toY]] });
    }
  }
  const last = cols[cols.length - 1]!;
  const finalBout = last.length === 1 && last[0]!.stage === 'final' ? last[0]! : null;
  const headings: BracketHeading[] = cols
    .map((col, c) => ({ x: c * BRACKET_COL, text: String(col[0]?.label ?? '') }))
    .filter((h, c) => !(finalBout && c === cols.length - 1) && h.text);
  const height = Math.max(firstBottom, ...boxes.map((p) => p.y + BOX_H));
  return {
    tree: { boxes, links, headings, width: (cols.length - 1) * BRACKET_COL + BOX_W, height },
    finalId: finalBout?.id ?? null,
  };
}

function repTrees(bouts: Bout[]): BracketTree[] {
  const set = bouts.filter((b) => !numericRound(b));
  if (!set.length) return [];
  const byId = new Map(set.map((b) => [b.id, b]));
  const fed = new Set<string>();
  for (const b of set) for (const f of feedersOf(b)) if (byId.has(f)) fed.add(f);
  const roots = set.filter((b) => !fed.has(b.id));
  const placed = new Set<string>();
  const trees: BracketTree[] = [];
  for (const root of roots) {
    if (placed.has(root.id)) continue;
    // Walk from the root, side a before side b; a bout fed into two others stands under the first.
    interface Node {
      bout: Bout;
      depth: number;
      kids: Node[];
      y: number;
    }
    const walk = (b: Bout, depth: number): Node => {
      placed.add(b.id);
      const kids: Node[] = [];
      for (const f of feedersOf(b)) {
        const k = byId.get(f);
        if (k && !placed.has(k.id)) kids.push(walk(k, depth + 1));
      }
      return { bout: b, depth, kids, y: 0 };
    };
    const top = walk(root, 0);
    let leaf = 0;
    let deepest = 0;
    const order: Node[] = [];
    const place = (n: Node): void => {
      deepest = Math.max(deepest, n.depth);
      for (const k of n.kids) place(k);
      n.y = n.kids.length ? n.kids.reduce((s, k) => s + k.y, 0) / n.kids.length : HEAD_H + leaf++ * BOX_STEP;
      order.push(n);
    };
    place(top);
    const xOf = (d: number) => (deepest - d) * BRACKET_COL;
    const boxes: BoxPos[] = [];
    const links: BracketLink[] = [];
    const firstAt = new Map<number, Node>();
    // Headings read the first bout of each depth in walk order (from the root down).
    const visit = (n: Node): void => {
      if (!firstAt.has(n.depth)) firstAt.set(n.depth, n);
      for (const k of n.kids) visit(k);
    };
    visit(top);
    for (const n of order) {
      boxes.push({ id: n.bout.id, x: xOf(n.depth), y: n.y, col: deepest - n.depth });
      for (const k of n.kids) {
        const fx = xOf(k.depth) + BOX_W;
        const fy = k.y + BOX_H / 2;
        const ty = n.y + BOX_H / 2;
        links.push({ from: k.bout.id, to: n.bout.id, points: [[fx, fy], [fx + 8, fy], [fx + 8, ty], [xOf(n.depth), ty]] });
      }
    }
    const headings: BracketHeading[] = [...firstAt.entries()]
      .map(([d, n]) => ({ x: xOf(d), text: String(n.bout.label ?? '') }))
      .filter((h) => h.text && !/утешитель/i.test(h.text))
      .sort((x, y) => x.x - y.x);
    trees.push({ boxes, links, headings, width: deepest * BRACKET_COL + BOX_W, height: HEAD_H + Math.max(0, leaf - 1) * BOX_STEP + BOX_H });
  }
  return trees;
}

const cache = new WeakMap<object, BracketLayout>();

/** The layout of a category's elimination bracket (any system: bouts without rounds form trees). */
export function bracketLayout(cat: Pick<Category, 'matches'> | null | undefined): BracketLayout {
  if (!cat || typeof cat !== 'object') return { main: null, finalId: null, rep: [] };
  const hit = cache.get(cat);
  if (hit) return hit;
  const bouts = (Array.isArray(cat.matches) ? cat.matches : []).filter((b): b is Bout => !!b && typeof b === 'object' && typeof b.id === 'string');
  const m = mainTree(bouts);
  const out: BracketLayout = { main: m?.tree ?? null, finalId: m?.finalId ?? null, rep: repTrees(bouts) };
  cache.set(cat, out);
  return out;
}
