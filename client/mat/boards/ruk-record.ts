// The judge's bout record of the bout on the mat, expanded, on the supervisor's screen: per side
// the marks on the bout's time scale, the sum and the result, the legend, and the note.
import { JE, displayName, html, type BoutState, type SafeHtml, type ScreenContext } from '../../foundation';
import { mayNote, noteOf, NOTE_ID } from './ruk-note';

type Table = ReturnType<ReturnType<typeof JE>['boutRecord']>;
type Row = Table['rows'][number];
type Mark = Row['marks'][number];

function markHtml(m: Mark): SafeHtml {
  const cls = `rr-mark rr-${m.kind}${m.crossed ? ' crossed' : ''}`;
  return html`<span class="${cls}" style="${`left:${m.left.toFixed(2)}%;top:${m.row * 2.6}em`}"><b>${m.text}</b><small>${m.time}</small></span>`;
}

function rowHtml(s: BoutState, t: Table, r: Row): SafeHtml {
  const snap = s[r.side];
  const res = r.result;
  return html`<tr class="rr-row rr-${r.side}" data-key="${r.side}"><td class="rr-letter">${r.letter}</td><td class="rr-name"><b>${displayName(snap?.name ?? '')}</b>${
    r.med ? html`<div class="rr-med">✚ Врач: ${r.med}</div>` : ''
  }</td><td class="rr-line"><div class="rr-track" style="${`height:${r.rows * 2.6 + 0.4}em`}">${t.ruler.map(
    (x) => html`<i class="rr-tick" style="${`left:${x.left.toFixed(2)}%`}"></i>`,
  )}${r.marks.map(markHtml)}</div></td><td class="rr-sum num">${r.sum}</td><td class="rr-res">${
    res ? html`<b>${res.word}</b> <span class="num">${res.score}</span>${res.desc ? html`<div>${res.desc}</div>` : ''}${res.circle ? html`<div class="mute">${res.circle}</div>` : ''}` : ''
  }</td></tr>`;
}

/** The card "Судейская записка" of `s` at the mat clock `now`. */
export function recordCard(ctx: ScreenContext, mat: number, s: BoutState, now: number): SafeHtml {
  const t = JE().boutRecord(s, now, ctx.settings);
  const may = mayNote(mat, s);
  const catId = String(s.catId ?? '');
  const matchId = String(s.matchId ?? '');
  const panelNote = typeof s.note === 'string' ? s.note.trim() : '';
  return html`<section class="card ruk-rec" id="rukRecord"><h3>Судейская записка <span class="mute">${s.catName ?? ''} · схватка №${s.no ?? ''}</span></h3>
<div class="rr-scroll"><table class="rr-table"><thead><tr><th></th><th>Фамилия, имя</th><th>Ход схватки</th><th class="rr-sum">${t.sumHead}</th><th>Результат</th></tr>
<tr class="rr-rulerrow"><th></th><th></th><th><div class="rr-ruler">${t.ruler.map(
    (x, i, all) => html`<span class="${i === 0 ? 'first' : i === all.length - 1 ? 'last' : ''}" style="${`left:${x.left.toFixed(2)}%`}">${x.label}</span>`,
  )}</div></th><th></th><th></th></tr></thead><tbody>${t.rows.map((r) => rowHtml(s, t, r))}</tbody></table></div>
<p class="rr-legend mute">${t.legend}</p>
<label class="field rr-note"><span>Заметки</span><textarea id="${NOTE_ID}" data-keep data-cat="${catId}" data-bout="${matchId}" rows="3" placeholder="Например: травма, вызов врача, протест тренера…"${
    may ? '' : html` readonly`
  }>${noteOf(catId, matchId)}</textarea></label>${panelNote ? html`<p class="rr-panelnote"><span class="mute">Заметка пульта:</span> ${panelNote}</p>` : ''}</section>`;
}
