// The table of the weigh-in (both screens): one row per athlete, rebuilt alone after a weight
// entry, and the team lines of team mode.
import { JE } from '../../foundation/engine';
import type { Athlete, EffectiveSettings } from '../../foundation/model/documents';
import { escapeHtml } from '../../foundation/shell/escape';
import { isOut, isWeighed, teamOf, teamGroups, teamsOf, type Team, type WeighGroup } from './list';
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

export function headHtml(t: TableContext): string {
  const first = t.teamMode ? '<th>Команда</th><th>Спортсмен</th>' : '<th>Спортсмен</th><th>Клуб</th>';
  return `<thead><tr>${first}<th>Группа</th><th>По заявке</th><th>Вес, кг</th><th>Категория</th><th></th></tr></thead>`;
}

function categoryHtml(a: Athlete): string {
  const e = JE();
  if (a.cat) {
    const differs = String(a.cat) !== String(a.decl ?? '');
    return `<span class="chip${differs ? ' warn' : ''}"${differs ? ' title="Не совпадает с заявленной"' : ''}>${escapeHtml(e.weightLabel(a.cat))}</span>`;
  }
  return isWeighed(a) ? '<span class="wi-nocat">нет категории</span>' : '';
}

/** One row; the weight field carries `data-kg` with the athlete id. */
export function rowHtml(a: Athlete, t: TableContext): string {
  const e = JE();
  const id = escapeHtml(a.id);
  const out = isOut(a);
  const late = a.late ? ' <span class="chip warn" title="Добавлен на взвешивании, в заявке не было">новый</span>' : '';
  const name = `<td class="wi-name"><b>${escapeHtml(a.name ?? '')}</b>${late}</td>`;
  const club = escapeHtml(String(a.club ?? '').trim() || '—');
  const first = t.teamMode ? `<td>${escapeHtml(teamOf(a, t.teams)?.name ?? '—')}</td>${name}` : `${name}<td>${club}</td>`;
  const group = `${(a.age && t.groups.get(a.age)) || '—'}, ${SEX_WORD[a.g] ?? ''}`;
  const decl = a.decl ? e.weightLabel(a.decl) : '—';
  return (
    `<tr data-ath="${id}"${out ? ' class="wi-out"' : ''}>` +
    first +
    `<td>${escapeHtml(group)}</td>` +
    `<td>${escapeHtml(decl)}</td>` +
    '<td class="wi-kg">' +
    `<input type="text" inputmode="decimal" enterkeyhint="next" autocomplete="off" class="kg num" id="kg-${id}" data-kg="${id}" data-chg="wKg"` +
    ` value="${escapeHtml(kgText(a.kg))}" aria-label="Вес, кг"${out ? ' data-out="1"' : ''}>` +
    `<button type="button" class="btn small scl-put" data-act="sclPut" data-id="${id}" title="Записать вес с весов">ВЗВЕСИТЬ</button>` +
    '</td>' +
    `<td class="wi-cat">${categoryHtml(a)}</td>` +
    `<td class="wi-link"><a href="#" data-act="toggleOut" data-id="${id}">${out ? 'Вернуть' : 'Не явился'}</a></td>` +
    '</tr>'
  );
}

function groupHtml(g: WeighGroup, t: TableContext): string {
  const team = g.team ? ` data-team="${escapeHtml(g.team.name)}"` : '';
  return `<tr class="wi-team"${team}><td colspan="${COLUMNS}">${escapeHtml(g.title)}</td></tr>${g.rows.map((a) => rowHtml(a, t)).join('')}`;
}

export function tableHtml(rows: Athlete[], t: TableContext): string {
  const body = t.teamMode ? teamGroups(rows, t.teams).map((g) => groupHtml(g, t)).join('') : rows.map((a) => rowHtml(a, t)).join('');
  return `<div class="table-wrap"><table class="wi-table">${headHtml(t)}<tbody>${body}</tbody></table></div>`;
}
