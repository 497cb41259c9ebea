// The protocol of one team match on screen: the line-up per weight with its choosers, the win
// buttons, the score of every bout, the totals and the decision.
import { versioned } from '../competition';
import { JE, displayName, html, withGlyphs, type Athlete, type SafeHtml, type ScreenContext } from '../foundation';
import type { LineView, TeamEvent, TeamMatchView } from './read';

export const protoActs = { komClose: 'komClose', komWin: 'komWin', komFinish: 'komFinish', komReopen: 'komReopen', printKomOne: 'printKomOne' } as const;
export const protoChanges = { komAth: 'komAth' } as const;

const NOTE =
  'Категории идут от меньшей к большей. Если в весе у команды один взвешенный спортсмен, он выступает сразу; выбор предлагается, только когда у команды есть запасной. ' +
  'Если у команды в весе никто не взвесился, сопернику засчитывается победа 4 : 0 (неявка); если не взвесился никто с обеих сторон, схватки нет и счёт 0 : 0.';

export function mmss(sec: number): string {
  const s = Math.max(0, Math.round(sec));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

/** The middle cell of a line: the walk-over or no-bout marks, or the bout's score, time and kind. */
export function middleText(l: LineView): { score: string; note: string } {
  const je = JE();
  if (l.auto === 'none') return { score: '0 : 0', note: 'нет участников' };
  if (l.auto) return { score: l.auto === 'a' ? '4 : 0' : '0 : 4', note: je.WIN_KINDS.fusen };
  if (!l.win) return { score: '', note: '' };
  const kind = l.kind ? je.WIN_KINDS[l.kind] : '';
  if (!l.res) return { score: l.win === 'a' ? '1 : 0' : '0 : 1', note: kind };
  return { score: `${l.techA} : ${l.techB}`, note: [mmss(l.sec), kind].filter(Boolean).join(' · ') };
}

function athleteCell(ctx: ScreenContext, m: TeamMatchView, l: LineView, side: 'a' | 'b'): SafeHtml {
  const id = side === 'a' ? l.aId : l.bId;
  const elig = side === 'a' ? l.eligA : l.eligB;
  const a: Athlete | undefined = id ? ctx.state.athletes[id] : undefined;
  const rank = a?.rank ? html` <span class="mute">${a.rank}</span>` : '';
  const fixed = !!l.res || ctx.print || (elig.length <= 1 && (!id || elig.some((x) => x.id === id)));
  if (fixed) {
    if (!id) return html`<span class="mute">${l.auto || elig.length === 0 ? 'в этом весе никто не взвесился' : '—'}</span>`;
    return html`<b>${displayName(a?.name ?? '') || '—'}</b>${rank}`;
  }
  const opts: [string, string][] = elig.map((x) => [x.id, `${displayName(x.name)}${x.dub === 'main' ? ' (основной)' : ''} · ${x.kg ?? ''} кг`]);
  if (id && !elig.some((x) => x.id === id)) opts.unshift([id, displayName(a?.name ?? id)]);
  return html`<select data-chg="${protoChanges.komAth}" data-m="${m.id}" data-i="${String(l.index)}" data-s="${side}" aria-label="${`Спортсмен: ${l.label}`}"><option value="">— выберите —</option>${opts.map(
    ([v, t]) => html`<option value="${v}"${v === id ? html` selected` : ''}>${t}</option>`,
  )}</select>`;
}

function winButton(ctx: ScreenContext, m: TeamMatchView, l: LineView, side: 'a' | 'b'): SafeHtml {
  const won = l.win === side;
  const mark = won ? '1' : l.win || l.auto === 'none' ? '0' : '';
  if (ctx.print || l.auto || !m.a || !m.b) return html`<span class="kom-mark${won ? ' win' : ''}">${mark}</span>`;
  return html`<button type="button" class="btn small kom-winbtn${won ? ' on' : ''}" data-act="${protoActs.komWin}" data-m="${m.id}" data-i="${String(l.index)}" data-s="${side}" aria-pressed="${won ? 'true' : 'false'}" title="Победа в этом весе">${won ? '✔ 1' : 'победа'}</button>`;
}

/** The decision as the screen states it: stored, or computed for a match that is complete. */
export function decisionOf(m: TeamMatchView): { win: 'a' | 'b' | null; why: string | null } {
  if (m.res) return { win: m.res.win, why: m.res.why ?? (m.decision.win === m.res.win ? m.decision.why : null) };
  return m.decision;
}

/**
 * The protocol card; `readOnly` (the head judge's screen) shows it without choosers, buttons or its
 * id. Each weight line is versioned: a line the page shows unchanged (in `shown`) is not drawn again.
 */
export function protocolCard(ctx: ScreenContext, ev: TeamEvent, m: TeamMatchView, readOnly = false, shown?: ReadonlySet<string>): SafeHtml {
  if (readOnly && !ctx.print) ctx = { ...ctx, print: true };
  const na = (m.a && ev.teams.get(m.a)?.name) || '—';
  const nb = (m.b && ev.teams.get(m.b)?.name) || '—';
  const d = decisionOf(m);
  const winName = d.win === 'a' ? na : d.win === 'b' ? nb : '';
  const rows = m.lines.map((l) => {
    const mid = middleText(l);
    return versioned(html`<tr data-key="${`kl-${m.id}-${l.index}`}"${l.auto === 'none' ? html` class="mute"` : ''}><th scope="row">${l.label}</th><td class="kom-ath">${athleteCell(ctx, m, l, 'a')}</td><td class="c">${winButton(ctx, m, l, 'a')}</td><td class="c kom-mid"><b>${mid.score}</b>${mid.note ? html`<br><span class="mute small">${mid.note}</span>` : ''}</td><td class="c">${winButton(ctx, m, l, 'b')}</td><td class="kom-ath">${athleteCell(ctx, m, l, 'b')}</td></tr>`, shown);
  });
  const t = m.totals;
  const tie = d.win && d.why ? html`<p>${`Победы поровну — встреча решена ${d.why}.`}</p>` : '';
  const buttons = html`${!m.res ? html`<button type="button" class="btn pri" data-act="${protoActs.komFinish}" data-m="${m.id}">Завершить встречу</button>` : ''}<button type="button" class="btn" data-act="${protoActs.printKomOne}" data-m="${m.id}">${withGlyphs('🖶 Протокол встречи')}</button>${
    m.res ? html`<button type="button" class="btn" data-act="${protoActs.komReopen}" data-m="${m.id}">Отменить результат</button><b class="kom-wins">${`Побеждает ${winName}${d.why ? ` · ${d.why}` : ''}`}</b>` : ''
  }`;
  const close = readOnly ? '' : html`<button type="button" class="btn" data-act="${protoActs.komClose}">Закрыть</button>`;
  return html`<section class="card kom-proto"${readOnly ? '' : html` id="komProto"`} data-m="${m.id}"><div class="row"><h2>Протокол командной встречи</h2><span class="mute">${`${m.label} · встреча № ${m.no}`}</span><span class="grow"></span>${close}</div>
<p class="mute small">${NOTE}</p>
<div class="kom-table-wrap"><table class="kom-table"><thead><tr><th>Категория</th><th${d.win === 'a' ? html` class="kom-winner"` : ''}>${na}</th><th class="c">Победа</th><th class="c">Счёт · время</th><th class="c">Победа</th><th${d.win === 'b' ? html` class="kom-winner"` : ''}>${nb}</th></tr></thead>
<tbody>${rows}</tbody>
<tfoot><tr><th scope="row">Итого</th><td>${`очки качества ${t.a.quality}`}</td><td class="c"><b>${String(t.a.wins)}</b><br><span class="mute small">побед</span></td><td></td><td class="c"><b>${String(t.b.wins)}</b><br><span class="mute small">побед</span></td><td>${`очки качества ${t.b.quality}`}</td></tr></tfoot></table></div>
<p class="kom-score"><b>${`Счёт встречи: ${t.a.wins} : ${t.b.wins}`}</b> <span class="mute">${`· очки качества ${t.a.quality} : ${t.b.quality}`}</span></p>${tie}
${readOnly ? '' : html`<div class="row">${buttons}</div>`}</section>`;
}
