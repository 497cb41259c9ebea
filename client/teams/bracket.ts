// The bracket of teams ("Сетка встреч"): the main tree and the consolation trees, each box with
// the lot numbers, the team names and the match score with the winner first; and the panel of
// the manual draw.
import { versioned } from '../competition';
import { JE, html, withGlyphs, type SafeHtml } from '../foundation';
import type { TeamEvent, TeamMatchView } from './read';
import type { TeamsState } from './state';

export const bracketActs = { komOpen: 'komOpen', komSlot: 'komSlot', komSlotCancel: 'komSlotCancel', komManual: 'komManual', komDraw: 'komDraw', printKomAll: 'printKomAll', chessKom: 'chessKom' } as const;

type Layout = ReturnType<ReturnType<typeof JE>['bracketLayout']>;
type Tree = NonNullable<Layout['main']>;

function sideRow(ev: TeamEvent, m: TeamMatchView, side: 'a' | 'b', print: boolean, blank: boolean): SafeHtml {
  const je = JE();
  const id = side === 'a' ? m.st.a : m.st.b;
  // The blank bracket names the teams of the first round only.
  const ref = side === 'a' ? m.bout.a : m.bout.b;
  if (blank && (!ref || ref.t !== 's')) return html`<span class="kb-s none"></span>`;
  const won = !blank && m.st.status === 'done' && m.st.winner === id;
  const lost = !blank && m.st.status === 'done' && !won;
  if (!je.isAthlete(id)) return html`<span class="kb-s none">${id === je.EMPTY ? '—' : print ? '' : 'определится'}</span>`;
  const slots = ev.data.draw?.slots ?? [];
  const pos = slots.indexOf(id);
  const lot = pos >= 0 ? String(je.lotNumber(slots, pos)) : '';
  return html`<span class="kb-s${won ? ' win' : ''}${lost ? ' lost' : ''}"><span class="lot">${lot}</span><span class="nm">${ev.teams.get(id)?.name ?? ''}</span></span>`;
}

function scoreOf(m: TeamMatchView): string {
  if (!m.res) return '';
  const w = m.res.win;
  const x = m.res.score?.[w]?.p4 ?? 0;
  const y = m.res.score?.[w === 'a' ? 'b' : 'a']?.p4 ?? 0;
  return `${x} : ${y}`;
}

/** One box of the bracket; on screen a click opens the match's protocol (and the box is versioned). */
export function teamBox(ev: TeamEvent, m: TeamMatchView, x: number, y: number, print = false, blank = false, shown?: ReadonlySet<string>): SafeHtml {
  if (m.st.status === 'void') return html``;
  const score = blank ? '' : scoreOf(m);
  const body = html`<span class="kb-h"><span>${`№${m.no}`}</span><span class="kb-l">${m.label}</span>${score ? html`<b class="kb-sc">${score}</b>` : ''}</span>${sideRow(ev, m, 'a', print, blank)}${sideRow(ev, m, 'b', print, blank)}`;
  const style = `left:${x}px;top:${y}px`;
  const cls = `kb ${blank ? 'blank' : m.st.status}`;
  if (!print && m.playable && m.a && m.b)
    return versioned(html`<button type="button" class="${cls}" style="${style}" data-key="${`kb-${m.id}`}" data-act="${bracketActs.komOpen}" data-m="${m.id}" title="Открыть протокол встречи">${body}</button>`, shown);
  return html`<div class="${cls}" style="${style}" data-key="${`kb-${m.id}`}">${body}</div>`;
}

function treeHtml(ev: TeamEvent, tree: Tree, print: boolean, blank: boolean, shown?: ReadonlySet<string>): SafeHtml {
  const lines = tree.links.map((l) => html`<polyline points="${l.points.map(([x, y]) => `${x},${y}`).join(' ')}"></polyline>`);
  const heads = tree.headings.map((h) => html`<span class="kb-head" style="${`left:${h.x}px`}">${h.text}</span>`);
  const boxes = tree.boxes.map((b) => {
    const m = ev.byId.get(b.id);
    return m ? teamBox(ev, m, b.x, b.y, print, blank, shown) : '';
  });
  const w = tree.width;
  const h = tree.height;
  return html`<div class="kb-tree" style="${`width:${w}px;height:${h}px`}"><svg class="kb-links" width="${String(w)}" height="${String(h)}" aria-hidden="true">${lines}</svg>${heads}${boxes}</div>`;
}

/** The main tree and "Утешительные и за 3-е место", as boxes placed by the engine's layout. */
export function bracketTrees(ev: TeamEvent, print = false, blank = false, shown?: ReadonlySet<string>): SafeHtml {
  if (!ev.cat) return html``;
  const layout = JE().bracketLayout(ev.data.draw);
  const main = layout.main ? html`<div class="kb-scroll">${treeHtml(ev, layout.main, print, blank, shown)}</div>` : '';
  const rep = layout.rep.length
    ? html`<h3>Утешительные и за 3-е место</h3><div class="kb-scroll kb-reps">${layout.rep.map((t) => treeHtml(ev, t, print, blank, shown))}</div>`
    : '';
  return html`${main}${rep}`;
}

function manualPanel(ev: TeamEvent, st: TeamsState): SafeHtml {
  const je = JE();
  const slots = ev.data.draw?.slots ?? [];
  const order = slots.map((_, i) => i).sort((x, y) => je.lotNumber(slots, x) - je.lotNumber(slots, y));
  const chips = order.map((i) => {
    const id = slots[i];
    const name = id ? (ev.teams.get(id)?.name ?? '') : '';
    const sel = st.sel === i;
    return html`<button type="button" class="chip kom-slot${sel ? ' sel' : ''}${id ? '' : ' free'}" data-act="${bracketActs.komSlot}" data-i="${String(i)}" data-key="${`ks-${i}`}" aria-pressed="${sel ? 'true' : 'false'}"><b>${String(je.lotNumber(slots, i))}</b> ${name || 'свободно'}</button>`;
  });
  return html`<div class="kom-manual"><p class="mute small">Нажмите на место в сетке, затем на другое — команды поменяются местами. Номер перед названием — номер жребия, как в шахматке.${
    ev.anyResults ? html` <b>Во встречах уже есть результаты</b> — после перестановки проверьте их.` : ''
  }</p><div class="kom-slots">${chips}</div>${st.sel !== null ? html`<button type="button" class="btn small" data-act="${bracketActs.komSlotCancel}">Отменить выбор</button>` : ''}</div>`;
}

export function bracketCard(ev: TeamEvent, st: TeamsState, shown?: ReadonlySet<string>): SafeHtml {
  const drawn = !!ev.cat;
  const buttons = html`${drawn ? html`<button type="button" class="btn" data-act="${bracketActs.chessKom}">${withGlyphs('🖶 Печать шахматки')}</button><button type="button" class="btn" data-act="${bracketActs.printKomAll}">${withGlyphs('🖶 Протоколы встреч')}</button>` : ''}<button type="button" class="btn" data-act="${bracketActs.komManual}">${
    drawn && st.man ? 'Скрыть ручную жеребьёвку' : 'Ручная жеребьёвка'
  }</button><button type="button" class="btn pri" data-act="${bracketActs.komDraw}">${drawn ? 'Жеребить заново' : 'Жребий команд'}</button>`;
  const sys = drawn ? html`<p class="mute">${`Система: ${JE().SYSTEMS[ev.data.draw!.system as 'ko'] ?? ev.data.draw!.system}`}</p>` : html`<p class="mute">Жеребьёвки команд ещё не было.</p>`;
  return html`<section class="card kom-bracket" id="komBracket"><div class="row"><h2>Сетка встреч</h2><span class="grow"></span>${buttons}</div>${sys}${drawn && st.man ? manualPanel(ev, st) : ''}${bracketTrees(ev, false, false, shown)}</section>`;
}
