// The printed papers of the team competition: the protocols of team matches (one landscape
// sheet each, the two teams mirrored about the middle column) and the bracket of teams.
import { JE, displayName, html, type EffectiveSettings, type SafeHtml } from '../foundation';
import { ROLE_CHIEF, ROLE_SECRETARY, crewOf, docHeader, officialNames, officialsBlock, signatureBlock, type PrintDoc } from '../documents';
import { bracketTrees } from './bracket';
import { decisionOf, mmss } from './protocol';
import type { LineView, TeamEvent, TeamMatchView } from './read';
import type { Athlete } from '../foundation';

export const PROTO_FILE = 'protokol-vstrech.html';
export const BRACKET_FILE = 'shakhmatka-komand.html';
export const TEXT_DRAW_FIRST = 'Сначала проведите жребий команд';
export const TEXT_NONE_READY = 'Пока нет встреч, готовых к проведению';
const MIN_ROWS = 12;
/** Column widths, mirrored; the names take the rest. */
const COLS = html`<colgroup>${[24, 42, 0, 58, 84, 34, 104, 34, 84, 58, 0, 42, 24].map((w) => (w ? html`<col style="${`width:${w}px`}">` : html`<col>`))}</colgroup>`;

function dateText(s: EffectiveSettings): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(s.date ?? ''));
  return m ? `${m[3]}.${m[2]}.${m[1]}` : '';
}

const weightText = (w: string): string => (w.endsWith('+') ? `>${w.slice(0, -1)}` : w);

function marks(l: LineView, side: 'a' | 'b'): string {
  const log = l.res?.log?.[side];
  return Array.isArray(log) ? log.map((x) => (Array.isArray(x) ? String(x[1] ?? '') : '')).filter(Boolean).join(' ') : '';
}

function middle(l: LineView): SafeHtml {
  if (l.auto === 'none') return html`<b>0:0</b>`;
  if (l.auto) return html`<b>${l.auto === 'a' ? '4:0' : '0:4'}</b>`;
  if (l.res) return html`<b>${`${l.techA}:${l.techB}`}</b> · ${mmss(l.sec)}`;
  if (l.win) return html`<b>${l.win === 'a' ? '1:0' : '0:1'}</b>`;
  return html`<span class="kp-dash"></span>`;
}

function half(a: Athlete | undefined, l: LineView | null, side: 'a' | 'b', no: number): SafeHtml[] {
  const decided = !!l && (!!l.win || l.auto === 'none');
  const cells = [
    html`<td class="kp-n">${l ? String(no) : ''}</td>`,
    html`<td class="kp-w ${side}">${l ? weightText(l.w) : ''}</td>`,
    html`<td class="kp-name">${a ? displayName(a.name) : ''}</td>`,
    html`<td class="kp-rank">${a?.rank ?? ''}</td>`,
    html`<td class="kp-marks">${l ? marks(l, side) : ''}</td>`,
    html`<td class="kp-wl">${decided ? (l!.win === side ? '1' : '0') : ''}</td>`,
  ];
  return side === 'a' ? cells : cells.reverse();
}

function crewNames(s: EffectiveSettings, mat: number, title: string): string[] {
  return mat ? (crewOf(mat, s).find(([t]) => t === title)?.[1] ?? []) : [];
}

/** One team match on one landscape sheet. */
export function matchSheet(ev: TeamEvent, m: TeamMatchView, s: EffectiveSettings, athletes: Readonly<Record<string, Athlete | undefined>>): SafeHtml {
  const na = (m.a && ev.teams.get(m.a)?.name) || '';
  const nb = (m.b && ev.teams.get(m.b)?.name) || '';
  const age = s.ages.find((g) => g.id === ev.data.age)?.name ?? '';
  const gender = ev.data.g === 'f' ? 'Девушки / женщины' : 'Юноши / мужчины';
  const rows: SafeHtml[] = [];
  const n = Math.max(MIN_ROWS, m.lines.length);
  for (let i = 0; i < n; i++) {
    const l = m.lines[i] ?? null;
    const a = l?.aId ? athletes[l.aId] : undefined;
    const b = l?.bId ? athletes[l.bId] : undefined;
    rows.push(html`<tr>${half(a, l, 'a', i + 1)}<td class="kp-mid">${l ? middle(l) : ''}</td>${half(b, l, 'b', i + 1)}</tr>`);
  }
  const d = decisionOf(m);
  const t = m.totals;
  const winner = d.win === 'a' ? na : d.win === 'b' ? nb : '';
  const judo = s.sport === 'judo';
  const chief = judo ? 'Руководитель татами' : 'Руководитель ковра';
  const ref = judo ? 'Рефери' : 'Арбитр';
  const side = judo ? 'Судья' : 'Боковой судья';
  const head = html`<tr><th>№</th><th>Вес</th><th>Ф. И. О.</th><th>Разряд</th><th>оценки</th><th>поб.</th><th class="kp-mid">время<br>счёт</th><th>поб.</th><th>оценки</th><th>Разряд</th><th>Ф. И. О.</th><th>Вес</th><th>№</th></tr>`;
  const where = [dateText(s) ? `${dateText(s)} г.` : '', String(s.place ?? '').trim()].filter(Boolean).join('  ·  ');
  return html`<section class="doc-sheet kp-sheet" data-fit="1" data-m="${m.id}"><div class="doc-body"><div class="doc-inner">
<div class="kp-band">ПРОТОКОЛ КОМАНДНОЙ ВСТРЕЧИ</div>
${s.name ? html`<div class="kp-tname">${s.name}</div>` : ''}${where ? html`<div class="kp-where">${where}</div>` : ''}
<div class="kp-info"><span>${`${age}, ${gender}`}</span><span class="kp-badge">${`Встреча ${m.no}`}</span><span>${`Этап сетки борьбы: ${m.label.toLocaleUpperCase('ru')}`}</span></div>
<table class="kp-table">${COLS}<thead><tr><th colspan="6" class="kp-team a">${`Команда: ${na}`}</th><th class="kp-mid"></th><th colspan="6" class="kp-team b">${`Команда: ${nb}`}</th></tr>${head}</thead>
<tbody>${rows}</tbody>
<tfoot><tr><td colspan="5" class="kp-tot">${`Итого · очки качества ${t.a.quality}`}</td><td class="kp-wl"><b>${String(t.a.wins)}</b></td><td class="kp-mid"><b>${`${t.a.wins}:${t.b.wins}`}</b></td><td class="kp-wl"><b>${String(t.b.wins)}</b></td><td colspan="5" class="kp-tot r">${`очки качества ${t.b.quality} · Итого`}</td></tr></tfoot></table>
<div class="kp-result"><span>${`Общий результат встречи: ${t.a.wins}:${t.b.wins}`}</span><span>${`В пользу команды: ${winner}`}${d.why ? html` <span class="kp-why">${`(${d.why})`}</span>` : ''}</span></div>
<div class="kp-signs"><div>${signatureBlock([
    [chief, crewNames(s, m.mat, chief)],
    [ref, crewNames(s, m.mat, ref)],
    [side, crewNames(s, m.mat, side)],
  ])}</div><div>${signatureBlock([
    ['Главный судья, судья ВК', officialNames(ROLE_CHIEF, s)],
    ['Главный секретарь, судья ВК', officialNames(ROLE_SECRETARY, s)],
  ])}</div></div>
</div></div></section>`;
}

/** The protocols of the given matches; null with the reason when there is nothing to print. */
export function protocolsDoc(ev: TeamEvent, s: EffectiveSettings, athletes: Readonly<Record<string, Athlete | undefined>>, only?: string): PrintDoc | { error: string } {
  if (!ev.cat) return { error: TEXT_DRAW_FIRST };
  const list = ev.order.filter((m) => (only ? m.id === only : !!m.res || (!!m.a && !!m.b)));
  if (!list.length) return { error: TEXT_NONE_READY };
  return { title: 'Протоколы командных встреч', landscape: true, body: html`${list.map((m) => matchSheet(ev, m, s, athletes))}` };
}

/** The bracket of teams, blank, on one landscape sheet with the officials' signatures. */
export function bracketDoc(ev: TeamEvent, s: EffectiveSettings): PrintDoc | { error: string } {
  if (!ev.cat) return { error: TEXT_DRAW_FIRST };
  const sys = JE().SYSTEMS[ev.data.draw!.system as 'ko'] ?? '';
  const age = s.ages.find((g) => g.id === ev.data.age)?.name ?? '';
  return {
    title: 'Командные встречи',
    landscape: true,
    body: html`<section class="doc-sheet kp-bracket" data-fit="1">${docHeader('Командные встречи', `${age}, ${ev.data.g === 'f' ? 'Девушки / женщины' : 'Юноши / мужчины'}`, sys ? `Команды · ${sys}` : null, s)}<div class="doc-body"><div class="doc-inner">${bracketTrees(ev, true, true)}</div></div><footer class="doc-foot">${officialsBlock(s)}</footer></section>`,
  };
}
