// The athletes screen (`uchastniki`): the form, the import card and the entry list.
import { JE } from '../../foundation/engine';
import type { Athlete, EffectiveSettings } from '../../foundation/model/documents';
import { escapeHtml } from '../../foundation/shell/escape';
import type { ScreenContext } from '../../foundation/shell/registry';
import { importPanelHtml, rosterDraft } from '../import';
import { formHtml } from './form';
import { hasFilter, listAthletes, type ListFilter } from './list';

export const SEX_SHORT: Readonly<Record<string, string>> = { m: 'м', f: 'ж', x: 'Mix', b: 'БС' };

export function filterOf(ctx: Pick<ScreenContext, 'ui'>): ListFilter {
  return { age: ctx.ui.age ?? '', g: ctx.ui.g ?? '', q: ctx.ui.q ?? '', sort: ctx.ui.sortA ?? '' };
}

function options(list: Array<[string, string]>, current: string): string {
  return list.map(([v, t]) => `<option value="${escapeHtml(v)}"${v === current ? ' selected' : ''}>${escapeHtml(t)}</option>`).join('');
}

function filtersHtml(s: EffectiveSettings, f: ListFilter): string {
  const sexes: Array<[string, string]> = [['', 'Все'], ['m', 'Мужчины'], ['f', 'Женщины'], ['x', 'Mix']];
  if (s.sport === 'sambo') sexes.push(['b', 'Боевое самбо']);
  const sorts: Array<[string, string]> = [['', 'Как в заявке'], ['club', 'По организации'], ['name', 'По фамилии'], ['cat', 'По категории']];
  return (
    '<div class="row ath-filters">' +
    `<select data-chg="fAge" aria-label="Группа">${options([['', 'Все группы'], ...s.ages.map((g): [string, string] => [g.id, g.name])], f.age)}</select>` +
    `<select data-chg="fG" aria-label="Пол">${options(sexes, f.g)}</select>` +
    `<select data-chg="fSortA" aria-label="Сортировка">${options(sorts, f.sort)}</select>` +
    `<input type="search" id="athSearch" data-inp="q" placeholder="Поиск" value="${escapeHtml(f.q)}" autocomplete="off">` +
    '</div>'
  );
}

function rowHtml(a: Athlete, s: EffectiveSettings, groups: Map<string, string>, selected: boolean): string {
  const e = JE();
  const id = escapeHtml(a.id);
  const weight = a.decl ? e.weightLabel(a.decl) : '—';
  const late = a.late ? ' <span class="chip warn" title="Добавлен на взвешивании, в заявке не было">новый</span>' : '';
  const kg = typeof a.kg === 'number' ? `${a.kg} кг` : '—';
  const level = a.level === 'new' || a.level === 'exp' ? e.LEVELS[a.level] : '';
  return (
    `<tr${selected ? ' class="sel"' : ''} data-id="${id}">` +
    `<td><input type="checkbox" data-chg="selAth" data-id="${id}"${selected ? ' checked' : ''} aria-label="Выбрать"></td>` +
    `<td>${escapeHtml(weight)}</td>` +
    `<td class="ath-name">${escapeHtml(a.name)}${late}</td>` +
    `<td>${escapeHtml(SEX_SHORT[a.g] ?? '')}</td>` +
    `<td>${escapeHtml(e.fmtDob(a))}</td>` +
    `<td>${escapeHtml(level)}</td>` +
    `<td>${escapeHtml((a.age && groups.get(a.age)) || '—')}</td>` +
    `<td>${escapeHtml(a.club)}</td>` +
    `<td class="n">${escapeHtml(kg)}</td>` +
    `<td class="ath-links"><a href="#" data-act="editAth" data-id="${id}">Изменить</a> ` +
    `<a href="#" class="danger-link" data-act="delAth" data-id="${id}">Удалить</a></td>` +
    '</tr>'
  );
}

function listHtml(ctx: ScreenContext): string {
  const s = ctx.settings;
  const f = filterOf(ctx);
  const list = listAthletes(ctx.state.athletes, f);
  const groups = new Map(s.ages.map((g) => [g.id, g.name]));
  const sel = ctx.ui.sel;
  const selCount = Object.keys(ctx.state.athletes).filter((id) => sel.has(id)).length;
  const allTicked = list.length > 0 && list.every((a) => sel.has(a.id));
  let body: string;
  if (Object.keys(ctx.state.athletes).length === 0) {
    body = '<p class="mute empty">Пока никого. Добавьте спортсмена или загрузите список.</p>';
  } else {
    body =
      '<div class="table-wrap"><table class="ath-table"><thead><tr>' +
      `<th><input type="checkbox" data-chg="selAll"${allTicked ? ' checked' : ''} aria-label="Выбрать всех"></th>` +
      '<th>Весовая категория</th><th>Спортсмен</th><th>Пол</th><th>Дата рождения</th><th>Уровень</th><th>Группа</th><th>Организация</th><th class="n">Вес</th><th></th>' +
      `</tr></thead><tbody>${list.map((a) => rowHtml(a, s, groups, sel.has(a.id))).join('')}</tbody></table></div>`;
  }
  const filtered = hasFilter(f);
  return (
    '<section class="card ath-list" id="athList">' +
    `<h2>Заявлено: ${list.length}</h2>` +
    filtersHtml(s, f) +
    body +
    '<div class="row ath-deletes">' +
    `<button type="button" class="btn" data-act="delSel"${selCount === 0 ? ' disabled' : ''}>Удалить выбранных (${selCount})</button>` +
    `<button type="button" class="btn" data-act="delAll"${list.length === 0 ? ' disabled' : ''}>${filtered ? 'Удалить всех в списке' : 'Удалить всех'} (${list.length})</button>` +
    '</div></section>'
  );
}

export function athletesScreen(ctx: ScreenContext): string {
  return `<div class="ath-top">${formHtml(ctx.settings)}${importPanelHtml(rosterDraft())}</div>${listHtml(ctx)}`;
}
