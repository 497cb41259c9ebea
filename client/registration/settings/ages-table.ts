// The card "Возрастные группы, весовые категории, время схваток": the age-group table.
import { html, type AgeGroup, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { shown } from './drafts';
import { agesNowText, birthYears, deleteTickedButton } from './ages';
import { attrs, draftInput } from './fields';
import type { TurnirState } from './state';

export const AGES_FORM = 'ages';

/** The ticked groups of the table, kept in the screen state so that a re-render keeps them. */
export function tickedAges(ui: TurnirState): Set<string> {
  return ui.ageSel;
}

/** Seconds → minutes as a number field shows them (90 → "1.5"). */
const minutes = (sec: number | undefined): string => (typeof sec === 'number' && Number.isFinite(sec) ? String(Math.round((sec / 60) * 100) / 100) : '');

function row(ui: TurnirState, s: EffectiveSettings, g: AgeGroup, year: number, several: boolean, ticked: boolean): SafeHtml {
  const id = g.id;
  const ys = birthYears(g, year);
  const input = (name: string, stored: string, a: Record<string, string | number | boolean>): SafeHtml =>
    draftInput(ui, AGES_FORM, `${name}_${id}`, stored, { id: `age_${name}_${id}`, ...a });
  const y1 = shown(ui, AGES_FORM, `y1_${id}`, ys ? String(ys[0]) : '');
  const y2 = shown(ui, AGES_FORM, `y2_${id}`, ys ? String(ys[1]) : '');
  const list = (l: unknown): string => (Array.isArray(l) ? l.join(', ') : '');
  const year4 = { type: 'number', min: 1900, max: 2100, step: 1, required: true, class: 'year' };
  const cells: SafeHtml[] = [
    html`<td><input${attrs({ type: 'checkbox', 'data-chg': 'ageTick', value: id, checked: ticked, 'aria-label': `Отметить ${g.name}` })}></td>`,
    html`<td class="years"><span class="gname">${g.name}</span>${input('y1', ys ? String(ys[0]) : '', { ...year4, 'aria-label': 'Год рождения с', 'data-years': id })}–${input(
      'y2',
      ys ? String(ys[1]) : '',
      { ...year4, 'aria-label': 'Год рождения по', 'data-years': id },
    )}</td>`,
    html`<td class="now" id="agesnow_${id}">${agesNowText(y1 ? Number(y1) : null, y2 ? Number(y2) : null, year)}</td>`,
    html`<td>${input('start', typeof g.start === 'string' ? g.start : '', { type: 'time', 'aria-label': 'Начало' })}</td>`,
    html`<td>${input('m', list(g.m), { class: 'weights', 'aria-label': 'Веса: мужчины' })}</td>`,
    html`<td>${input('f', list(g.f), { class: 'weights', 'aria-label': 'Веса: женщины' })}</td>`,
    html`<td>${input('x', list(g.x), { class: 'weights', placeholder: 'как у мальчиков', 'aria-label': 'Веса: Mix' })}</td>`,
  ];
  if (s.sport === 'sambo') {
    cells.push(html`<td>${input('b', list(g.b), { class: 'weights', placeholder: 'как у мужчин', 'aria-label': 'Веса: боевое самбо' })}</td>`);
  }
  cells.push(html`<td>${input('time', minutes(g.time), { type: 'number', min: 0.25, step: 0.25, class: 'min', 'aria-label': 'Время, мин' })}</td>`);
  if (s.sport === 'judo') {
    cells.push(html`<td>${input('gs', minutes(g.gs), { type: 'number', min: 0, step: 0.25, class: 'min', 'aria-label': 'Лимит golden score, мин' })}</td>`);
  }
  cells.push(several ? html`<td><button type="button" class="btn small" data-act="ageDel" data-id="${id}">Удалить</button></td>` : html`<td></td>`);
  return html`<tr data-age="${id}" data-key="age-${id}"${ticked ? html` class="sel"` : ''}>${cells}</tr>`;
}

export function agesCard(ui: TurnirState, s: EffectiveSettings, year: number): SafeHtml {
  const groups = s.ages;
  const ticks = tickedAges(ui);
  for (const id of [...ticks]) if (!groups.some((g) => g.id === id)) ticks.delete(id);
  const several = groups.length > 1;
  const head = ['', 'Годы рождения', 'Лет сейчас', 'Начало', 'Мужчины', 'Женщины', 'Mix'];
  if (s.sport === 'sambo') head.push('Боевое самбо');
  head.push('Время, мин');
  if (s.sport === 'judo') head.push('Лимит golden score, мин');
  head.push('');
  const del = deleteTickedButton(ticks.size, groups.length);
  const explain =
    'Спортсмен попадает в группу по году рождения. Проверьте значения по регламенту своих соревнований. ' +
    'Начало: время старта схваток группы, по нему инфотабло показывает примерное время предстоящих схваток.' +
    (s.sport === 'sambo' ? '' : ' Лимит golden score: 0 означает без ограничения.');
  return html`<section class="card" id="ages-card"><h2>Возрастные группы, весовые категории, время схваток</h2><p class="mute">${explain}</p><form data-submit="saveAges" data-draft="${AGES_FORM}" class="ages-form"><div class="scroll"><table class="ages"><thead><tr>${head.map(
    (h) => html`<th>${h}</th>`,
  )}</tr></thead><tbody>${groups.map((g) => row(ui, s, g, year, several, ticks.has(g.id)))}</tbody></table></div><div class="row"><button type="button" class="btn" data-act="ageAdd">+ Добавить возраст</button><button type="button" class="btn" id="ageDelSel" data-act="ageDelSel" title="${
    del.hint
  }"${del.disabled ? html` disabled` : ''}>${del.label}</button><span class="grow"></span><button type="submit" class="btn pri">Сохранить группы</button></div></form></section>`;
}
