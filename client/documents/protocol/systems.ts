// The body of a category's protocol, system by system: the group tables, the bouts as they are
// shown on screen, and the places (beside the bouts, under "Места", or beside the bracket).
import { html, join, JE, type Bout, type SafeHtml } from '../../foundation';
import { wholeName } from '../print/names';
import { bracketBody } from './bracket';
import { boutBox, shownBouts } from './box';
import { athleteOf, type CatView } from './context';
import { groupTable, placesList, pointsTables } from './tables';

const ELIMINATION = new Set(['ko', 'repf', 'repfin', 'repq']);

/** "1-й круг", … : the list cut into rounds of floor(n/2) bouts (at least 1). */
function rounds(bouts: readonly Bout[], size: number): Bout[][] {
  const per = Math.max(1, Math.floor(size / 2));
  const out: Bout[][] = [];
  for (let i = 0; i < bouts.length; i += per) out.push(bouts.slice(i, i + per));
  return out;
}

function boxes(v: CatView, bouts: readonly Bout[], cls = 'pr-flow'): SafeHtml {
  const list = shownBouts(v, bouts);
  return list.length ? html`<div class="${cls}">${list.map((b) => boutBox(v, b))}</div>` : html``;
}

function roundsHtml(v: CatView, list: Bout[][]): SafeHtml {
  return join(list.map((r, i) => html`<div class="pr-round"><h4 class="pr-rh">${i + 1}-й круг</h4>${boxes(v, r, 'pr-row')}</div>`));
}

function groupSize(v: CatView, key: string): number {
  const idx = v.cat.groups?.[key];
  const slots = v.cat.slots ?? [];
  return (Array.isArray(idx) ? idx : []).filter((i) => JE().isAthlete(slots[i])).length;
}

/** Bouts beside the places: the two-column layout of round robins and the points systems. */
function beside(v: CatView, bouts: SafeHtml, pending: string): SafeHtml {
  if (v.c.blank) return html`<div class="pr-cols"><div class="pr-bouts">${bouts}</div></div>`;
  return html`<div class="pr-cols"><div class="pr-bouts">${bouts}</div><div class="pr-side-places">${placesList(v, { pending })}</div></div>`;
}

function rrBody(v: CatView): SafeHtml {
  const all = v.r.bouts.filter((b) => b.group === 'all' || b.stage === 'rr');
  const regular = all.filter((b) => !b.tb);
  const tb = all.filter((b) => b.tb);
  const bouts = html`<h3 class="pr-h">Схватки</h3>${roundsHtml(v, rounds(regular, groupSize(v, 'all')))}${
    shownBouts(v, tb).length ? html`<h4 class="pr-rh">Контрольные схватки</h4>${boxes(v, tb, 'pr-row')}` : ''
  }`;
  return html`${groupTable(v, 'all')}${beside(v, bouts, 'Места определятся, когда пройдут все схватки круга.')}`;
}

function mixedBody(v: CatView): SafeHtml {
  const keys = Object.keys(v.cat.groups ?? {}).sort();
  const groupBouts = (k: string) => v.r.bouts.filter((b) => b.group === k && b.stage === 'group');
  const parts = keys.map((k) => {
    const regular = groupBouts(k).filter((b) => !b.tb);
    const tb = groupBouts(k).filter((b) => b.tb);
    return html`<h3 class="pr-h">Схватки: подгруппа ${JE().groupLetter(k)}</h3>${roundsHtml(v, rounds(regular, groupSize(v, k)))}${
      shownBouts(v, tb).length ? html`<h4 class="pr-rh">Контрольные схватки</h4>${boxes(v, tb, 'pr-row')}` : ''
    }`;
  });
  const finals = v.r.bouts.filter((b) => b.stage === 'semi' || b.stage === 'final');
  const bouts = html`${join(parts)}${shownBouts(v, finals).length ? html`<h3 class="pr-h">Финальная часть</h3>${boxes(v, finals, 'pr-row')}` : ''}`;
  return html`<div class="pr-groups">${keys.map((k) => groupTable(v, k))}</div>${beside(v, bouts, 'Места определятся, когда пройдут все схватки.')}`;
}

/** Groups of four and best of three: every bout in order, then "Места". */
function listBody(v: CatView): SafeHtml {
  const keys = v.cat.system === 'fours' ? Object.keys(v.cat.groups ?? {}).sort() : [];
  const tables = keys.length ? html`<div class="pr-groups">${keys.map((k) => groupTable(v, k))}</div>` : '';
  return html`${tables}<h3 class="pr-h">Схватки</h3>${boxes(v, v.r.bouts, 'pr-grid')}${v.c.blank ? '' : placesList(v)}`;
}

function pointsBody(v: CatView): SafeHtml {
  const J = JE();
  const bouts = v.r.bouts;
  const byes = Array.isArray(v.cat.byes) ? v.cat.byes : [];
  const keys = Object.keys(v.cat.pgroups ?? {}).sort();
  const roundNo = (b: Bout) => (typeof b.round === 'number' ? b.round : 0);
  const circles = bouts.filter((b) => b.stage === 'pen6' || b.stage === 'lose2');
  const numbers = [...new Set(circles.map(roundNo))].sort((x, y) => x - y);
  const parts: SafeHtml[] = numbers.map((n) => {
    const inRound = circles.filter((b) => roundNo(b) === n);
    const cols = keys.map((k) => {
      const free = byes.filter((x) => x.round === n && x.group === k).map((x) => wholeName(athleteOf(v, x.id)?.name ?? x.id));
      return html`<div class="pr-sub">${keys.length > 1 ? html`<div class="pr-subh">Подгруппа ${J.groupLetter(k)}</div>` : ''}${boxes(v, inRound.filter((b) => b.group === k), 'pr-col')}${
        free.length ? html`<p class="pr-note">Свободен: ${free.join(', ')}</p>` : ''
      }</div>`;
    });
    return html`<div class="pr-round"><h4 class="pr-rh">${n}-й круг</h4><div class="pr-subs">${join(cols)}</div></div>`;
  });
  const groupFinals = bouts.filter((b) => b.stage === 'lose2g');
  const finals = bouts.filter((b) => !['pen6', 'lose2', 'lose2g'].includes(b.stage));
  const list = html`<h3 class="pr-h">Схватки</h3>${join(parts)}${
    shownBouts(v, groupFinals).length ? html`<h3 class="pr-h">Групповые финалы</h3>${boxes(v, groupFinals, 'pr-row')}` : ''
  }${shownBouts(v, finals).length ? html`<h3 class="pr-h">Финальная часть</h3>${boxes(v, finals, 'pr-row')}` : ''}`;
  return html`<div class="pr-groups">${pointsTables(v)}</div>${beside(v, list, 'Места определятся после финальных схваток.')}`;
}

/** The body of the protocol for the category's system. */
export function systemBody(v: CatView): SafeHtml {
  const sys = String(v.cat.system ?? '');
  if (ELIMINATION.has(sys)) return bracketBody(v);
  if (sys === 'rr') return rrBody(v);
  if (sys === 'groups') return mixedBody(v);
  if (sys === 'pen6' || sys === 'lose2') return pointsBody(v);
  return listBody(v);
}
