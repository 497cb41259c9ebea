// The body of a category's protocol, the same on screen and on paper: group tables, the bouts of
// its system, and the places. Everything is drawn from the resolver's reading of the category.
import { JE, html, type Bout, type SafeHtml } from '../../foundation';
import { mainBracket, repechageTrees } from './bracket';
import type { ViewCtx } from './context';
import { boxRow, groupMembers, groupRounds, groupTable } from './groups';
import { fixButton, placesBlock, placesList } from './places';
import { pointsView } from './points';

const ELIMINATION = new Set(['ko', 'repf', 'repfin', 'repq']);

function elimination(v: ViewCtx): SafeHtml {
  const bouts = v.r.bouts;
  const main = bouts.filter((b) => typeof b.round === 'number');
  const rest = bouts.filter((b) => typeof b.round !== 'number');
  let places: SafeHtml | null = null;
  let rows = 0;
  if (!v.blank) {
    const p = JE().computePlaces(v.cat, v.settings);
    rows = p.rows.length;
    if (rows) places = html`<h3>Места</h3>${placesList(v, p.rows)}${fixButton(v, p.rows)}`;
  }
  const trees = v.blank ? html`` : repechageTrees(v, rest);
  return html`<div class="sys-elim"><h3>Основная сетка</h3><div class="br-scroll">${mainBracket(v, main, places, rows)}</div>${
    !v.blank && rest.length
      ? html`<h3>Утешительные и за 3-е место</h3><div class="br-scroll"><div class="trees">${trees}</div></div>`
      : ''
  }</div>`;
}

const tieBouts = (bouts: readonly Bout[]) => bouts.filter((b) => b.tb);

function roundRobin(v: ViewCtx): SafeHtml {
  const bouts = v.r.bouts.filter((b) => b.group === 'all' && !b.tb);
  const tb = tieBouts(v.r.bouts);
  return html`<div class="gts">${groupTable(v, 'all')}</div><div class="bouts-and-places"><div class="bouts"><h3>Схватки</h3>${groupRounds(
    v,
    bouts,
    groupMembers(v, 'all').length,
  )}${tb.length ? html`<div class="round"><h4>Контрольные схватки</h4>${boxRow(v, tb)}</div>` : ''}</div>${placesBlock(
    v,
    'Места определятся, когда пройдут все схватки круга.',
  )}</div>`;
}

function mixed(v: ViewCtx): SafeHtml {
  const keys = Object.keys(v.cat.groups ?? {}).sort();
  const tb = tieBouts(v.r.bouts);
  const finals = v.r.bouts.filter((b) => !b.group);
  const perGroup = keys.map(
    (k) =>
      html`<div class="round-group"><h3>${`Схватки: подгруппа ${JE().groupLetter(k)}`}</h3>${groupRounds(
        v,
        v.r.bouts.filter((b) => b.group === k && !b.tb),
        groupMembers(v, k).length,
      )}</div>`,
  );
  return html`<div class="gts">${keys.map((k) => groupTable(v, k))}</div><div class="bouts-and-places"><div class="bouts">${perGroup}${
    tb.length ? html`<div class="round"><h4>Контрольные схватки</h4>${boxRow(v, tb)}</div>` : ''
  }${finals.length ? html`<h3>Финальная часть</h3>${boxRow(v, finals)}` : ''}</div>${placesBlock(v, 'Места определятся, когда пройдут все схватки.')}</div>`;
}

function allInOrder(v: ViewCtx): SafeHtml {
  const keys = v.cat.system === 'fours' ? Object.keys(v.cat.groups ?? {}).sort() : [];
  return html`${keys.length ? html`<div class="gts">${keys.map((k) => groupTable(v, k))}</div>` : ''}<div class="bouts"><h3>Схватки</h3>${boxRow(
    v,
    v.r.bouts,
  )}</div>${placesBlock(v, '')}`;
}

/** The protocol body of a drawn category with bouts (the caller handles solo and undrawn ones). */
export function protocolBody(v: ViewCtx): SafeHtml {
  const system = String(v.cat.system ?? '');
  if (ELIMINATION.has(system)) return elimination(v);
  if (system === 'pen6' || system === 'lose2') return pointsView(v);
  if (system === 'rr') return roundRobin(v);
  if (system === 'groups') return mixed(v);
  return allInOrder(v);
}

/** "Единственный участник…" for a category drawn with one athlete. */
export function soloText(v: ViewCtx): SafeHtml {
  const id = (Array.isArray(v.cat.slots) ? v.cat.slots : []).find((x) => JE().isAthlete(x)) ?? v.cat.roster[0];
  return html`<p class="solo">${`Единственный участник занимает первое место без схваток: ${id ? v.name(id) : '—'}.`}</p>`;
}

/** "Участники: …" for a category not drawn yet. */
export function rosterText(v: ViewCtx): SafeHtml {
  return html`<p class="roster"><span class="mute">Участники:</span> ${v.cat.roster.map((id) => v.name(id)).join(', ')}</p>`;
}
