// The weigh-in list of the secretariat (`vzveshivanie`) and the panel at the scales (`vesy`).
import { access, fullscreenButton, html, options, type EffectiveSettings, type SafeHtml, type ScreenContext } from '../../foundation';
import { sexOptions } from '../athletes';
import { scalesBlock } from '../scales';
import { addFormHtml } from './add-form';
import { filterWeighIn, weighCounts, WEIGH_TABS, type WeighCounts, type WeighTab } from './list';
import { shownOrder, tableContext, tableHtml, type TableContext } from './rows';
import type { WeighState } from './state';

export function currentTab(ui: ScreenContext['ui']): WeighTab {
  return (WEIGH_TABS as readonly string[]).includes(ui.wf) ? (ui.wf as WeighTab) : 'left';
}

/** The group and sex filters, shared with the athletes screen. */
function filtersHtml(s: EffectiveSettings, ctx: ScreenContext): SafeHtml {
  const sexes: Array<[string, string]> = [['', 'Все'], ['m', 'Мужчины'], ['f', 'Женщины'], ['x', 'Mix']];
  if (s.sport === 'sambo') sexes.push(['b', 'Боевое самбо']);
  const groups: Array<[string, string]> = [['', 'Все группы'], ...s.ages.map((g): [string, string] => [g.id, g.name])];
  return html`<select data-chg="fAge" aria-label="Группа">${options(groups, ctx.ui.age ?? '')}</select><select data-chg="fG" aria-label="Пол">${options(sexes, ctx.ui.g ?? '')}</select>`;
}

export function listHeading(s: EffectiveSettings, c: WeighCounts): string {
  return `${s.mode === 'kom' ? 'Взвешивание по командам' : 'Взвешивание'}, осталось ${c.left}`;
}

export function countersHtml(c: WeighCounts): SafeHtml {
  const done = c.total > 0 ? Math.round(((c.weighed + c.out) / c.total) * 100) : 0;
  const tile = (n: number, label: string, cls = ''): SafeHtml => html`<div class="tile${cls}"><div class="big num">${n}</div><div class="mute">${label}</div></div>`;
  return html`<div class="tiles">${tile(c.weighed, 'взвешено')}${tile(c.left, 'осталось')}${tile(c.out, 'не явились')}${
    c.noCat > 0 ? tile(c.noCat, 'без категории', ' warn') : ''
  }</div><div class="wi-progress" role="progressbar" aria-valuemin="0" aria-valuemax="100" aria-valuenow="${done}"><span style="width:${done}%"></span></div>`;
}

const NOTE_LIST = 'Введите вес и нажмите Enter: категория определится сама, курсор перейдёт к следующему спортсмену.';
const NOTE_TEAMS = 'Команды идут по очереди, внутри команды — от меньшей весовой категории к большей. ';
const NOTE_PANEL = 'Введите вес и нажмите Enter (на планшете — «Готово»/«Далее»): категория определится сама, курсор перейдёт к следующему.';

/** What the secretariat's list shows: every athlete by the group and sex filters. */
function secretariatRows(ctx: ScreenContext) {
  return filterWeighIn(ctx.state.athletes, { age: ctx.ui.age ?? '', g: ctx.ui.g ?? '', q: '', tab: 'all' });
}

/** What the panel shows: the tab, the filters and the search. */
function panelRows(ctx: ScreenContext, st: WeighState) {
  return filterWeighIn(ctx.state.athletes, { age: ctx.ui.age ?? '', g: ctx.ui.g ?? '', q: ctx.ui.q ?? '', tab: currentTab(ctx.ui), kept: st.kept });
}

/** The athletes of the weigh-in screen shown now, in the table's order (Enter goes down it). */
export function weighOrder(ctx: ScreenContext, st: WeighState): string[] {
  const t: TableContext = tableContext(ctx.settings, ctx.state.athletes);
  return shownOrder(ctx.ui.route === 'vesy' ? panelRows(ctx, st) : secretariatRows(ctx), t);
}

export function weighinScreen(ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  const all = ctx.state.athletes;
  const c = weighCounts(all);
  const t = tableContext(s, all);
  const body = c.total === 0 ? html`<p class="mute empty">Сначала добавьте участников.</p>` : tableHtml(secretariatRows(ctx), t);
  return html`<section class="card wi" id="weighin"><div class="row wi-headline"><h2 id="wiHead">${listHeading(s, c)}</h2>${filtersHtml(
    s,
    ctx,
  )}<button type="button" class="btn" data-act="nav" data-r="vesy">Пульт взвешивания</button></div></section>${scalesBlock()}<section class="card wi-list"><p class="mute wi-note">${
    (t.teamMode ? NOTE_TEAMS : '') + NOTE_LIST
  }</p>${body}</section>`;
}

/** A device held on the panel (granted `vesy`) has nowhere else to go. */
function heldOnPanel(): boolean {
  const b = access().bridge() as { currentRole?: () => string | null } | null;
  return typeof b?.currentRole === 'function' && b.currentRole() === 'vesy';
}

const TAB_TITLES: Readonly<Record<WeighTab, string>> = { left: 'Не взвешены', done: 'Взвешены', all: 'Все' };

export function panelScreen(ctx: ScreenContext, st: WeighState): SafeHtml {
  const s = ctx.settings;
  const all = ctx.state.athletes;
  const c = weighCounts(all);
  const t = tableContext(s, all);
  const tab = currentTab(ctx.ui);
  const list = panelRows(ctx, st);
  let body: SafeHtml;
  if (c.total === 0) body = html`<p class="mute empty">Участников пока нет. Их добавляет секретарь.</p>`;
  else if (list.length === 0) body = html`<p class="mute empty">${tab === 'left' && !ctx.ui.q && !ctx.ui.age && !ctx.ui.g ? 'Все взвешены.' : 'Никого не найдено.'}</p>`;
  else body = tableHtml(list, t);
  const tabs = WEIGH_TABS.map(
    (f) => html`<button type="button" class="btn${f === tab ? ' on' : ''}" data-act="vesyF" data-f="${f}"${f === tab ? html` aria-pressed="true"` : ''}>${TAB_TITLES[f]}</button>`,
  );
  return html`<section class="card vesy-head"><div class="row"><h2>Пульт взвешивания</h2><span class="vesy-name">${s.name ?? ''}</span><span class="grow"></span>${fullscreenButton()}${
    heldOnPanel() ? '' : html`<button type="button" class="btn" data-act="nav" data-r="vzveshivanie">Выйти из пульта</button>`
  }</div><div id="wiCounters">${countersHtml(c)}</div></section>${scalesBlock()}<section class="card wi-list vesy-list"><div class="row wi-filters"><input type="search" id="vesySearch" data-inp="q" placeholder="Поиск: фамилия или клуб" value="${
    ctx.ui.q ?? ''
  }" autocomplete="off">${filtersHtml(s, ctx)}</div><div class="row wi-tabs">${tabs}<span class="grow"></span><button type="button" class="btn" data-act="vesyAdd">${
    ctx.ui.vadd ? 'Скрыть форму' : '+ Добавить участника'
  }</button></div>${ctx.ui.vadd ? addFormHtml(s, ctx.state.athletes, sexOptions(s), st) : ''}<p class="mute wi-note">${NOTE_PANEL}</p>${body}</section>`;
}
