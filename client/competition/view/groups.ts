// Round-robin groups: the cross table of a group with wins and points, the tie notice with its
// two ways out, and the bouts of a group round by round.
import { JE, html, join, type Bout, type SafeHtml } from '../../foundation';
import { boutBox } from './bout-box';
import { clubLine, type GroupTable, type ViewCtx } from './context';
import { decimal, scoreText, timeText } from './texts';
import { versioned } from './versioned';

/** The athletes of a group in their member order (draw order, empty positions skipped). */
export function groupMembers(v: ViewCtx, key: string): string[] {
  const idx = v.cat.groups?.[key];
  const slots = Array.isArray(v.cat.slots) ? v.cat.slots : [];
  const out: string[] = [];
  for (const i of Array.isArray(idx) ? idx : []) {
    const id = slots[i];
    if (JE().isAthlete(id) && !out.includes(id)) out.push(id);
  }
  return out;
}

/** The last decided bout of a group between two athletes that counts in the table. */
function meeting(v: ViewCtx, key: string, x: string, y: string): Bout | null {
  let found: Bout | null = null;
  for (const b of v.r.bouts) {
    if (b.group !== key || b.tb) continue;
    const s = v.r.st[b.id]!;
    if (s.status === 'done' && ((s.a === x && s.b === y) || (s.a === y && s.b === x))) found = b;
  }
  return found;
}

function cell(v: ViewCtx, key: string, row: string, col: string): SafeHtml {
  if (row === col) return html`<td class="gt-x"></td>`;
  const b = v.blank ? null : meeting(v, key, row, col);
  if (!b || !b.res) return html`<td class="gt-c"></td>`;
  const s = v.r.st[b.id]!;
  const side = s.a === row ? 'a' : 'b';
  const won = s.winner === row;
  const code = won ? JE().winShort(b.res.type, v.sport) : '·';
  const score = scoreText(b.res, v.sport, side);
  const time = timeText(b.res.sec);
  return html`<td class="gt-c${won ? ' won' : ''}"><b>${code}</b>${score ? html` <span class="sc">${score}</span>` : ''}${time ? html` <span class="tm">${time}</span>` : ''}</td>`;
}

function circleLine(v: ViewCtx): SafeHtml {
  const je = JE();
  const c = je.circlePoints(v.settings.circle);
  const parts = je.CIRCLE_KEYS.map((k) => `${decimal(c[k][0])} : ${decimal(c[k][1])}`);
  return html`<p class="mute small gt-note">${`Баллы в круге: ${parts.join(', ')}. Место выше у того, у кого баллов в круге больше.`}</p>`;
}

/** A pending or ready tie-break bout already set for these two. */
function tieSet(v: ViewCtx, key: string, pair: readonly string[]): boolean {
  return v.r.bouts.some((b) => {
    if (!b.tb || b.group !== key) return false;
    const s = v.r.st[b.id]!;
    return s.status !== 'done' && pair.includes(s.a) && pair.includes(s.b);
  });
}

function tieNotice(v: ViewCtx, t: GroupTable): SafeHtml {
  if (v.print || v.blank || !t.complete || !t.unresolved) return html``;
  const names = t.ties.map((run) => run.map((id) => v.name(id)).join(', ')).join('; ');
  const links = t.ties
    .filter((run) => run.length === 2 && !tieSet(v, t.key, run))
    .map(
      (run) =>
        html` <button type="button" class="linkbtn" data-act="tie" data-id="${v.cat.id}" data-g="${t.key}" data-a="${run[0]!}" data-b="${run[1]!}">Назначить контрольную схватку</button>`,
    );
  return html`<div class="gt-tie" role="note"><b>Равенство побед и баллов:</b> ${names}.${links} <button type="button" class="linkbtn" data-act="manualOrder" data-id="${v.cat.id}" data-g="${t.key}">Указать порядок мест</button></div>`;
}

/** The cross table of a group. */
export function groupTable(v: ViewCtx, key: string): SafeHtml {
  const t = v.r.group(key);
  if (!t) return html``;
  const members = groupMembers(v, key);
  const rowOf = new Map(t.rows.map((r, i) => [r.id, { r, place: i + 1 }]));
  const ranked = t.complete && !t.unresolved && !v.blank;
  const head = key === 'all' ? '' : html`<h3>${`Группа ${JE().groupLetter(key)}`}</h3>`;
  const cols = members.map((_, i) => html`<th class="n">${i + 1}</th>`);
  const rows = members.map((id, i) => {
    const info = rowOf.get(id);
    const club = clubLine(v.athletes[id]);
    return html`<tr data-key="${`gt-${key}-${id}`}"><td class="gt-who"><span class="gt-no">${i + 1}.</span> <span class="gt-name">${v.name(id)}</span>${
      club ? html`<small>${club}</small>` : ''
    }</td>${members.map((col) => cell(v, key, id, col))}<td class="n">${v.blank ? '' : (info?.r.wins ?? 0)}</td><td class="n">${
      v.blank ? '' : decimal(info?.r.pts ?? 0)
    }</td><td class="n gt-pl">${ranked && info ? info.place : ''}</td></tr>`;
  });
  return versioned(html`<div class="gt" data-key="${`gtab-${key}`}" data-group="${key}">${head}<table class="gtable"><thead><tr><th>Спортсмен</th>${cols}<th class="n">Побед</th><th class="n">${
    v.sport === 'sambo' ? 'Баллы в круге' : 'Баллы'
  }</th><th class="n">Место</th></tr></thead><tbody>${rows}</tbody></table>${v.sport === 'sambo' ? circleLine(v) : ''}${tieNotice(v, t)}</div>`, v.shown);
}

/** Bout boxes in a wrapping row. */
export function boxRow(v: ViewCtx, bouts: readonly Bout[]): SafeHtml {
  return html`<div class="bx-row">${bouts.map((b) => boutBox(v, b))}</div>`;
}

/** A group's bouts (tie-break bouts aside) cut into rounds of floor(size/2), headed "1-й круг"… */
export function groupRounds(v: ViewCtx, bouts: readonly Bout[], size: number): SafeHtml {
  const per = Math.max(1, Math.floor(size / 2));
  const rounds: Bout[][] = [];
  bouts.forEach((b, i) => {
    const k = Math.floor(i / per);
    (rounds[k] ??= []).push(b);
  });
  return join(rounds.map((list, k) => html`<div class="round"><h4>${`${k + 1}-й круг`}</h4>${boxRow(v, list)}</div>`));
}
