// An elimination bracket on paper: the main bracket as a row of round columns with the places
// in a column at its right end, and the repechage and bronze bouts as trees, two per row.
import { html, join, JE, type Bout, type SafeHtml } from '../../foundation';
import { boutBox } from './box';
import type { CatView } from './context';
import { placesList } from './tables';

type Tree = NonNullable<ReturnType<ReturnType<typeof JE>['bracketLayout']>['main']>;

function treeHtml(v: CatView, tree: Tree, finalId: string | null): SafeHtml {
  const J = JE();
  const byId = v.r.byId;
  const shown = (id: string) => {
    const st = v.r.st[id];
    return !!st && st.status !== 'void';
  };
  const lines = tree.links
    .filter((l) => shown(l.from) && shown(l.to))
    .map((l) => `M${l.points.map(([x, y]) => `${x} ${y}`).join(' L')}`)
    .join(' ');
  const boxes: SafeHtml[] = [];
  for (const p of tree.boxes) {
    const b: Bout | undefined = byId[p.id];
    if (!b || !shown(p.id)) continue;
    const final = p.id === finalId;
    if (final) boxes.push(html`<div class="pr-final-lbl" style="${`left:${p.x}px;top:${p.y - 24}px`}">${b.label || 'Финал'}</div>`);
    boxes.push(boutBox(v, b, { at: { x: p.x, y: p.y }, final }));
  }
  return html`<div class="pr-tree" style="${`width:${tree.width}px;height:${tree.height}px`}"><svg class="pr-links" width="${tree.width}" height="${tree.height}" viewBox="${`0 0 ${tree.width} ${tree.height}`}" aria-hidden="true"><path d="${lines}"></path></svg>${tree.headings.map(
    (h) => html`<div class="pr-head" style="${`left:${h.x}px`}">${J.cyrGroups(h.text)}</div>`,
  )}${join(boxes)}</div>`;
}

/** The main bracket (with the places beside it) and the repechage trees. */
export function bracketBody(v: CatView): SafeHtml {
  const J = JE();
  const layout = J.bracketLayout(v.cat);
  const main = layout.main
    ? html`<section class="pr-sec"><h3 class="pr-h">Основная сетка</h3><div class="pr-mainrow">${treeHtml(v, layout.main, layout.finalId)}${
        v.c.blank ? '' : html`<div class="pr-pcol"><div class="pr-pcol-in">${placesList(v)}</div></div>`
      }</div></section>`
    : '';
  const reps = v.c.blank ? [] : layout.rep.filter((t) => t.boxes.some((p) => v.r.st[p.id] && v.r.st[p.id]!.status !== 'void'));
  const rep = reps.length
    ? html`<section class="pr-sec"><h3 class="pr-h">Утешительные и за 3-е место</h3><div class="pr-reps">${reps.map(
        (t) => html`<div class="pr-rep">${treeHtml(v, t, null)}</div>`,
      )}</div></section>`
    : '';
  return html`${main}${rep}`;
}
