// The table of the weigh-in (both screens): one row per athlete, and the team lines of team mode.
// Long lists draw only the rows on the screen and near it.
import { JE, html, rows, type Athlete, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { isOut, isWeighed, teamOf, teamGroups, teamsOf, type Team } from './list';
import { kgText } from './weights';

const SEX_WORD: Readonly<Record<string, string>> = { m: 'м', f: 'ж', x: 'mix', b: 'бс' };

export interface TableContext {
  settings: EffectiveSettings;
  teamMode: boolean;
  teams: Team[];
  groups: Map<string, string>;
}

export function tableContext(s: EffectiveSettings, all: Readonly<Record<string, Athlete>>): TableContext {
  const teamMode = s.mode === 'kom';
  return {
    settings: s,
    teamMode,
    teams: teamMode ? teamsOf(s, all) : [],
    groups: new Map(s.ages.map((g) => [g.id, g.name])),
  };
}

export const COLUMNS = 7;
export const WEIGH_LIST = 'weigh';

export function headHtml(t: TableContext): SafeHtml {
  const first = t.teamMode ? html`<th>Команда</th><th>Спортсмен</th>` : html`<th>Спортсмен</th><th>Клуб</th>`;
  return html`<thead><tr>${first}<th>Группа</th><th>По заявке</th><th>Вес, кг</th><th>Категория</th><th></th></tr></thead>`;
}

function categoryHtml(a: Athlete): SafeHtml | '' {
  if (a.cat) {
    const differs = String(a.cat) !== String(a.decl ?? '');
    return html`<span class="chip${differs ? ' warn' : ''}"${differs ? html` title="Не совпадает с заявленной"` : ''}>${JE().weightLabel(a.cat)}</span>`;
  }
  return isWeighed(a) ? html`<span class="wi-nocat">нет категории</span>` : '';
}

/** One row; the weight field carries `data-kg` with the athlete id. */
export function rowHtml(a: Athlete, t: TableContext): SafeHtml {
  const e = JE();
  const out = isOut(a);
  const late = a.late ? html` <span class="chip warn" title="Добавлен на взвешивании, в заявке не было">новый</span>` : '';
  const name = html`<td class="wi-name"><b>${a.name ?? ''}</b>${late}</td>`;
  const club = String(a.club ?? '').trim() || '—';
  const first = t.teamMode ? html`<td>${teamOf(a, t.teams)?.name ?? '—'}</td>${name}` : html`${name}<td>${club}</td>`;
  const group = `${(a.age && t.groups.get(a.age)) || '—'}, ${SEX_WORD[a.g] ?? ''}`;
  const decl = a.decl ? e.weightLabel(a.decl) : '—';
  return html`<tr data-ath="${a.id}" data-key="${a.id}"${out ? html` class="wi-out"` : ''}>${first}<td>${group}</td><td>${decl}</td><td class="wi-kg"><input type="text" inputmode="decimal" enterkeyhint="next" autocomplete="off" class="kg num" id="kg-${a.id}" data-kg="${a.id}" data-chg="wKg" value="${kgText(
    a.kg,
  )}" aria-label="Вес, кг"${out ? html` data-out="1"` : ''}><button type="button" class="btn small scl-put" data-act="sclPut" data-id="${a.id}" title="Записать вес с весов">ВЗВЕСИТЬ</button></td><td class="wi-cat">${categoryHtml(
    a,
  )}</td><td class="wi-link"><a href="#" data-act="toggleOut" data-id="${a.id}">${out ? 'Вернуть' : 'Не явился'}</a></td></tr>`;
}

/** A line of the table: an athlete, or the title line of a team. */
type Line = { kind: 'ath'; a: Athlete } | { kind: 'team'; key: string; title: string; team: Team | null };

/** The table's lines in order: team lines with their athletes in team mode, else the athletes. */
export function tableLines(list: readonly Athlete[], t: TableContext): Line[] {
  if (!t.teamMode) return list.map((a) => ({ kind: 'ath', a }));
  return teamGroups(list, t.teams).flatMap((g): Line[] => [
    { kind: 'team', key: `team:${g.team?.name ?? ''}`, title: g.title, team: g.team },
    ...g.rows.map((a): Line => ({ kind: 'ath', a })),
  ]);
}

/** The athletes in the order the table shows them. */
export function shownOrder(list: readonly Athlete[], t: TableContext): string[] {
  return tableLines(list, t).flatMap((l) => (l.kind === 'ath' ? [l.a.id] : []));
}

function lineHtml(l: Line, t: TableContext): SafeHtml {
  if (l.kind === 'ath') return rowHtml(l.a, t);
  return html`<tr class="wi-team" data-key="${l.key}"${l.team ? html` data-team="${l.team.name}"` : ''}><td colspan="${COLUMNS}">${l.title}</td></tr>`;
}

export function tableHtml(list: Athlete[], t: TableContext): SafeHtml {
  const body = rows(tableLines(list, t), {
    list: WEIGH_LIST,
    key: (l) => (l.kind === 'ath' ? l.a.id : l.key),
    row: (l) => lineHtml(l, t),
    columns: COLUMNS,
  });
  return html`<div class="table-wrap"><table class="wi-table">${headHtml(t)}<tbody data-rows="${WEIGH_LIST}">${body}</tbody></table></div>`;
}
