// One bout box: its number and label, and per side the lot number, the name (surname in bold),
// the leader badge, the club at the athlete's first appearance, and the winner's score, time
// and win code at the right edge (under the name, so that a name keeps the whole width). Someone not known yet is left blank on paper.
import { html, JE, type Bout, type SafeHtml } from '../../foundation';
import { wholeName, nameParts } from '../print/names';
import { athleteOf, clubLine, type CatView } from './context';

export interface BoxOpts {
  /** Position inside a tree (absolute), or none (in a flow of boxes). */
  at?: { x: number; y: number };
  final?: boolean;
}

function side(v: CatView, bout: Bout, which: 'a' | 'b'): SafeHtml {
  const J = JE();
  const st = v.r.st[bout.id]!;
  const id = st[which];
  if (!J.isAthlete(id)) return html`<div class="pr-side pr-${which} pr-none"><div class="pr-l1"></div><div class="pr-l2"></div></div>`;
  const a = athleteOf(v, id);
  const { surname, rest } = nameParts(a ? wholeName(a.name) : id);
  const won = !v.c.blank && st.status === 'done' && st.winner === id;
  const res = won ? bout.res : null;
  const seed = Number(v.cat.seeds?.[id]) || 0;
  const lot = v.lot.get(id);
  const score = res ? J.scoreText(res, v.c.s, which) : '';
  const more = res ? [J.mmss(res.sec), J.winShort(res.type, v.c.s.sport)].filter(Boolean).join(' ') : '';
  const club = v.first.has(`${bout.id}:${which}`) ? clubLine(a) : '';
  // Floats beside a clipped block, not flex lines: a document of 60 sheets lays out several
  // times faster, and fitting it waits for every layout.
  return html`<div class="pr-side pr-${which}${won ? ' pr-win' : ''}"><div class="pr-l1">${lot ? html`<span class="pr-lot">${lot}</span>` : ''}${
    seed ? html`<span class="pr-badge">${J.seedLabel(seed)}</span>` : ''
  }<span class="pr-nm"><b>${surname}</b>${rest ? ` ${rest}` : ''}</span></div><div class="pr-l2">${
    res ? html`<span class="pr-sc">${score}${more ? html` <span class="pr-tm">${more}</span>` : ''}</span>` : ''
  }<span class="pr-cl">${club}</span></div></div>`;
}

export function boutBox(v: CatView, bout: Bout, o: BoxOpts = {}): SafeHtml {
  const label = JE().cyrGroups(bout.label ?? '');
  const cls = `pr-box${o.final ? ' pr-final' : ''}${o.at ? ' pr-at' : ''}`;
  const style = o.at ? `left:${o.at.x}px;top:${o.at.y}px` : null;
  return html`<div class="${cls}"${style ? html` style="${style}"` : ''} data-bout="${bout.id}"><div class="pr-bh"><span class="pr-no">№${bout.id.replace(/^m/, '')}</span>${
    label && !o.final ? html`<span class="pr-lbl">${label}</span>` : ''
  }</div>${side(v, bout, 'a')}${side(v, bout, 'b')}</div>`;
}

/** Boxes of bouts that are shown (void bouts are not). */
export function shownBouts(v: CatView, bouts: readonly Bout[]): Bout[] {
  return bouts.filter((b) => v.r.st[b.id] && v.r.st[b.id]!.status !== 'void');
}
