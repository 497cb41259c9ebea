// The athletes screen (`uchastniki`): the form, the import card and the entry list.
import { JE, html, options, rows, type Athlete, type EffectiveSettings, type SafeHtml, type ScreenContext } from '../../foundation';
import { importPanelHtml } from '../import';
import type { AthletesState } from './state';
import { formHtml } from './form';
import { hasFilter, listAthletes, type ListFilter } from './list';

export const SEX_SHORT: Readonly<Record<string, string>> = { m: 'м', f: 'ж', x: 'Mix', b: 'БС' };

export function filterOf(ctx: Pick<ScreenContext, 'ui'>): ListFilter {
  return { age: ctx.ui.age ?? '', g: ctx.ui.g ?? '', q: ctx.ui.q ?? '', sort: ctx.ui.sortA ?? '' };
}

function filtersHtml(s: EffectiveSettings, f: ListFilter): SafeHtml {
  const sexes: Array<[string, string]> = [['', 'Все'], ['m', 'Мужчины'], ['f', 'Женщины'], ['x', 'Mix']];
  if (s.sport === 'sambo') sexes.push(['b', 'Боевое самбо']);
  const sorts: Array<[string, string]> = [['', 'Как в заявке'], ['club', 'По организации'], ['name', 'По фамилии'], ['cat', 'По категории']];
  const groups: Array<[string, string]> = [['', 'Все группы'], ...s.ages.map((g): [string, string] => [g.id, g.name])];
  return html`<div class="row ath-filters"><select data-chg="fAge" aria-label="Группа">${options(groups, f.age)}</select><select data-chg="fG" aria-label="Пол">${options(
    sexes,
    f.g,
  )}</select><select data-chg="fSortA" aria-label="Сортировка">${options(sorts, f.sort)}</select><input type="search" id="athSearch" data-inp="q" placeholder="Поиск" value="${f.q}" autocomplete="off"></div>`;
}

function rowHtml(a: Athlete, groups: Map<string, string>, selected: boolean): SafeHtml {
  const e = JE();
  const weight = a.decl ? e.weightLabel(a.decl) : '—';
  const late = a.late ? html` <span class="chip warn" title="Добавлен на взвешивании, в заявке не было">новый</span>` : '';
  const kg = typeof a.kg === 'number' ? `${a.kg} кг` : '—';
  const level = a.level === 'new' || a.level === 'exp' ? e.LEVELS[a.level] : '';
  return html`<tr${selected ? html` class="sel"` : ''} data-id="${a.id}" data-key="${a.id}"><td><input type="checkbox" data-chg="selAth" data-id="${a.id}"${
    selected ? html` checked` : ''
  } aria-label="Выбрать"></td><td>${weight}</td><td class="ath-name">${a.name}${late}</td><td>${SEX_SHORT[a.g] ?? ''}</td><td>${e.fmtDob(a)}</td><td>${level}</td><td>${
    (a.age && groups.get(a.age)) || '—'
  }</td><td>${a.club}</td><td class="n">${kg}</td><td class="ath-links"><a href="#" data-act="editAth" data-id="${a.id}">Изменить</a> <a href="#" class="danger-link" data-act="delAth" data-id="${a.id}">Удалить</a></td></tr>`;
}

function listHtml(ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  const f = filterOf(ctx);
  const list = listAthletes(ctx.state.athletes, f);
  const groups = new Map(s.ages.map((g) => [g.id, g.name]));
  const sel = ctx.ui.sel;
  let selCount = 0;
  for (const id of sel) if (ctx.state.athletes[id]) selCount++;
  const allTicked = list.length > 0 && sel.size >= list.length && list.every((a) => sel.has(a.id));
  const body =
    Object.keys(ctx.state.athletes).length === 0
      ? html`<p class="mute empty">Пока никого. Добавьте спортсмена или загрузите список.</p>`
      : html`<div class="table-wrap"><table class="ath-table"><thead><tr><th><input type="checkbox" data-chg="selAll"${
          allTicked ? html` checked` : ''
        } aria-label="Выбрать всех"></th><th>Весовая категория</th><th>Спортсмен</th><th>Пол</th><th>Дата рождения</th><th>Уровень</th><th>Группа</th><th>Организация</th><th class="n">Вес</th><th></th></tr></thead><tbody data-rows="athletes">${rows(
          list,
          { list: 'athletes', key: (a) => a.id, row: (a) => rowHtml(a, groups, sel.has(a.id)), columns: 10 },
        )}</tbody></table></div>`;
  const filtered = hasFilter(f);
  return html`<section class="card ath-list" id="athList"><h2>Заявлено: ${list.length}</h2>${filtersHtml(s, f)}${body}<div class="row ath-deletes"><button type="button" class="btn" data-act="delSel"${
    selCount === 0 ? html` disabled` : ''
  }>Удалить выбранных (${selCount})</button><button type="button" class="btn" data-act="delAll"${list.length === 0 ? html` disabled` : ''}>${
    filtered ? 'Удалить всех в списке' : 'Удалить всех'
  } (${list.length})</button></div></section>`;
}

export function athletesScreen(ctx: ScreenContext, st: AthletesState): SafeHtml {
  return html`<div class="ath-top">${formHtml(ctx, st)}${importPanelHtml()}</div>${listHtml(ctx)}`;
}
