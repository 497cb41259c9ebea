// One bout box: number and label, and per side the lot number, the name, the leader badge, the
// club (at the athlete's first appearance) and, for the winner, the score, time and win code.
import { JE, html, type Bout, type SafeHtml } from '../../foundation';
import { clubLine, type ViewCtx } from './context';
import { boutNo, nameParts, originText, scoreText, timeText } from './texts';
import { versioned } from './versioned';

export const BOX_W = 280;
export const BOX_H = 84;

/** Whether a click on the box opens the result dialog: a ready or done bout, on screen. */
export function opensResult(v: ViewCtx, bout: Bout): boolean {
  if (v.print) return false;
  const s = v.r.st[bout.id]?.status;
  return s === 'ready' || s === 'done';
}

function sideHtml(v: ViewCtx, bout: Bout, side: 'a' | 'b'): SafeHtml {
  const je = JE();
  const s = v.r.st[bout.id]!;
  const id = side === 'a' ? s.a : s.b;
  const done = s.status === 'done' && !v.blank;
  const won = done && s.winner === id;
  const cls = `bx-s ${side}${won ? ' win' : ''}${done && !won ? ' lost' : ''}`;
  if (!je.isAthlete(id)) {
    const origin = id === je.UNK && !v.print ? originText(side === 'a' ? bout.a : bout.b) : '';
    return html`<span class="${cls} none"><span class="nm"><span class="org">${origin}</span></span></span>`;
  }
  const pos = v.slotOf.get(id);
  const lot = pos === undefined ? '' : String(je.lotNumber(v.cat, pos));
  const [sur, rest] = nameParts(v.name(id));
  const seed = Number(v.cat.seeds?.[id]) || 0;
  const club = v.first.get(id) === bout.id ? clubLine(v.athletes[id]) : '';
  let res: SafeHtml | string = '';
  if (won && bout.res) {
    const parts = [scoreText(bout.res, v.sport, side), timeText(bout.res.sec), je.winShort(bout.res.type, v.sport)].filter(Boolean);
    res = html`<span class="res">${parts.join(' · ')}</span>`;
  }
  return html`<span class="${cls}"><span class="lot">${lot}</span><span class="nm"><b>${sur}</b> ${rest}${
    seed ? html` <span class="seed">${je.seedLabel(seed)}</span>` : ''
  }</span>${res}${club ? html`<span class="cl">${club}</span>` : ''}</span>`;
}

/** The box of a bout; positioned by its caller through `style`. */
export function boutBox(v: ViewCtx, bout: Bout, style = ''): SafeHtml {
  const s = v.r.st[bout.id];
  if (!s || s.status === 'void') return html``;
  const mat = v.live.get(bout.id);
  const status = v.blank ? 'blank' : s.status;
  const cls = `bx ${status}${mat ? ' live' : ''}${bout.stage === 'final' ? ' final' : ''}${bout.tb ? ' tb' : ''}`;
  const label = JE().cyrGroups(bout.label ?? '');
  const head = html`<span class="bx-h"><span class="bx-no">№${boutNo(bout.id)}</span><span class="bx-l">${label}</span>${
    mat ? html`<span class="bx-mat">${`${JE().sportWords(v.sport).mat} ${mat}`}</span>` : ''
  }</span>`;
  const body = html`${head}${sideHtml(v, bout, 'a')}${sideHtml(v, bout, 'b')}`;
  const st = style ? html` style="${style}"` : '';
  if (opensResult(v, bout) && !v.blank) {
    return versioned(html`<button type="button" class="${cls}" data-key="${`bx-${bout.id}`}" data-act="openMatch" data-id="${v.cat.id}" data-m="${bout.id}"${st} title="Ввести результат">${body}</button>`, v.shown);
  }
  return versioned(html`<div class="${cls}" data-key="${`bx-${bout.id}`}"${st}>${body}</div>`, v.shown);
}
