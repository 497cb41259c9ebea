// Adding an athlete who is not in the entry list, at the scales (`vesyAdd`, `vesyAddSave`).
// What was typed is kept in the screen state, so a change from another device never wipes it.
import {
  JE,
  html,
  labelled,
  newAthleteId,
  options,
  referenceYear,
  render,
  settings,
  state,
  store,
  toast,
  ui,
  type Athlete,
  type EffectiveSettings,
  type SafeHtml,
  type SexCode,
} from '../../foundation';
import { disarmAuto } from '../scales';
import { ADD_FIELDS as FIELDS, weighState, type AddDraft as Draft, type AddField as Field, type WeighState } from './state';
import { readWeightText, refusalText } from './weights';

function emptyDraft(s: EffectiveSettings): Draft {
  return { name: '', dob: '', g: s.sport === 'games' ? 'x' : 'm', kg: '', club: '', coach: '', rank: 'б/р' };
}

function draft(s: EffectiveSettings, st: WeighState): Draft {
  return { ...emptyDraft(s), ...(st.draft ?? {}) };
}

export function today(now = new Date()): string {
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
}

function distinct(all: Readonly<Record<string, Athlete>>, key: 'club' | 'coach'): string[] {
  const set = new Set<string>();
  for (const a of Object.values(all)) {
    const v = String(a?.[key] ?? '').trim();
    if (v) set.add(v);
  }
  return [...set].sort((a, b) => a.localeCompare(b, 'ru'));
}

export function addFormHtml(s: EffectiveSettings, all: Readonly<Record<string, Athlete>>, sexes: Array<[SexCode, string]>, st: WeighState): SafeHtml {
  const d = draft(s, st);
  const text = (name: Field, label: string, extra: SafeHtml | '' = ''): SafeHtml =>
    labelled(label, html`<input id="va-${name}" name="${name}" value="${d[name]}" data-chg="vesyAddField" autocomplete="off"${extra}>`);
  const list = (id: string, values: string[]): SafeHtml => html`<datalist id="${id}">${values.map((v) => html`<option value="${v}"></option>`)}</datalist>`;
  return html`<div class="card vesy-add" id="vesyAddCard"><h3>Новый участник (нет в заявке)</h3><form data-submit="vesyAddSave" id="vesyAddForm" autocomplete="off"><div class="form-grid">${text(
    'name',
    'Фамилия Имя Отчество',
    html` required`,
  )}${labelled(
    'Дата рождения',
    html`<input type="date" id="va-dob" name="dob" value="${d.dob}" min="1920-01-01" max="${today()}" data-chg="vesyAddField" required>`,
  )}${labelled('Пол', html`<select id="va-g" name="g" data-chg="vesyAddField">${options(sexes, d.g)}</select>`)}${text(
    'kg',
    'Вес на весах, кг',
    html` inputmode="decimal" required`,
  )}${text('club', 'Команда (клуб)', html` list="vaClubs"`)}${text('coach', 'Тренер', html` list="vaCoaches"`)}${text('rank', 'Разряд')}</div>${list(
    'vaClubs',
    distinct(all, 'club'),
  )}${list(
    'vaCoaches',
    distinct(all, 'coach'),
  )}<div class="row form-buttons"><button type="submit" class="btn pri">Добавить и взвесить</button><button type="button" class="btn" data-act="vesyAdd">Отмена</button></div><p class="mute">Группа и весовая категория определятся сами по году рождения и весу. Если жеребьёвка в этом весе уже проведена, секретарь увидит отметку «состав изменён».</p></form></div>`;
}

export function addField(el: { name: string; value: string }): void {
  if (!(FIELDS as readonly string[]).includes(el.name)) return;
  weighState.set({ draft: { ...draft(settings(), weighState.get()), [el.name]: el.value } });
}

/** Shows or hides the form; hiding forgets what was typed. */
export function toggleAddForm(): void {
  ui.vadd = !ui.vadd;
  if (!ui.vadd) weighState.set({ draft: undefined });
  (document.activeElement as HTMLElement | null)?.blur?.();
  render();
  if (ui.vadd) document.getElementById('va-name')?.focus();
}

const sameName = (a: string, b: string): boolean => a.replace(/\s+/g, ' ').trim().toLowerCase() === b.toLowerCase();

export async function saveAddForm(form: HTMLFormElement): Promise<void> {
  const e = JE();
  const s = settings();
  const f = new FormData(form);
  const val = (k: Field): string => String(f.get(k) ?? '').trim();
  const name = val('name').replace(/\s+/g, ' ');
  if (!name) {
    toast('Укажите фамилию и имя');
    return;
  }
  const dob = e.parseDob(val('dob'));
  if (!dob || dob > today()) {
    toast('Укажите дату рождения');
    return;
  }
  const w = readWeightText(val('kg'));
  if (w.kind === 'clear') {
    toast('Укажите вес');
    return;
  }
  if (w.kind === 'bad') {
    toast(refusalText(w.reason), 6000);
    return;
  }
  const twin = Object.values(state.athletes).find((a) => a && a.dob === dob && sameName(String(a.name ?? ''), name));
  if (twin) {
    toast(`${twin.name} уже есть в списке — найдите его через поиск и введите вес.`, 6000);
    return;
  }
  const by = Number(dob.slice(0, 4));
  const g = (s.sport === 'sambo' ? ['m', 'f', 'x', 'b'] : ['m', 'f', 'x']).includes(val('g')) ? (val('g') as SexCode) : 'm';
  const age = e.ageGroupFor(s, by, referenceYear(state.settings));
  const cat = e.weightFor(s, age, g, w.kg);
  const doc: Athlete = {
    id: newAthleteId(),
    name,
    dob,
    by,
    g,
    club: val('club'),
    coach: val('coach'),
    rank: val('rank'),
    region: '',
    ias: '',
    level: '',
    decl: '',
    age,
    ageManual: false,
    kg: w.kg,
    late: true,
    cat,
    status: cat ? 'ok' : 'reg',
  };
  const p = store().set('athletes', doc.id, doc);
  if (!p.applied) return;
  // The weight on the scales is this athlete's: it must not go to the next one as well.
  disarmAuto();
  ui.vadd = false;
  weighState.set({ draft: undefined });
  (document.activeElement as HTMLElement | null)?.blur?.();
  render();
  await p;
  if (!age) toast(`Добавлен ${name}, но год рождения ${by} не входит ни в одну группу. Сообщите секретарю.`, 9000);
  else toast(`Добавлен и взвешен: ${name}${cat ? `, ${e.weightLabel(cat)}` : ', категория не найдена'}`, 5000);
}
