// The form that adds an athlete by hand or edits one (`saveAth`, `editAth`, `cancelEdit`).
// What the secretary has typed is kept in the screen state, so a change arriving from another
// device never wipes a half-filled form.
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
  type ScreenContext,
  type SexCode,
} from '../../foundation';
import { athletesState, FORM_FIELDS, type AthletesState, type FormDraft, type FormField } from './state';

export { FORM_FIELDS };

export function sexOptions(s: EffectiveSettings): Array<[SexCode, string]> {
  const list: Array<[SexCode, string]> = [
    ['m', 'Мужской'],
    ['f', 'Женский'],
    ['x', 'Mix'],
  ];
  if (s.sport === 'sambo') list.push(['b', 'Боевое самбо']);
  return list;
}

function emptyDraft(s: EffectiveSettings): FormDraft {
  const d = Object.fromEntries(FORM_FIELDS.map((f) => [f, ''])) as FormDraft;
  d.g = s.sport === 'games' ? 'x' : 'm';
  return d;
}

function draftOf(a: Athlete): FormDraft {
  return {
    decl: a.decl ?? '',
    name: a.name ?? '',
    dob: a.dob ?? '',
    g: a.g ?? 'm',
    age: a.ageManual && a.age ? a.age : '',
    club: a.club ?? '',
    region: a.region ?? '',
    coach: a.coach ?? '',
    rank: a.rank ?? '',
    ias: a.ias ?? '',
    level: a.level ?? '',
  };
}

function currentDraft(s: EffectiveSettings, st: AthletesState, editing: Athlete | undefined): FormDraft {
  if (st.form) return { ...emptyDraft(s), ...st.form };
  return editing ? draftOf(editing) : emptyDraft(s);
}

/** The athlete being edited; an athlete deleted meanwhile leaves the form in adding mode. */
function editedAthlete(ctx: Pick<ScreenContext, 'state' | 'ui'>): Athlete | undefined {
  return ctx.ui.edit ? ctx.state.athletes[ctx.ui.edit] : undefined;
}

/** "YYYY-MM-DD" of today in local time: the latest date of birth the form accepts. */
function today(): string {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

export function formHtml(ctx: ScreenContext, st: AthletesState): SafeHtml {
  const s = ctx.settings;
  const editing = editedAthlete(ctx);
  const d = currentDraft(s, st, editing);
  const yearOnly = !!editing && !editing.dob && !!editing.by;
  const text = (name: FormField, label: string, extra: SafeHtml | '' = ''): SafeHtml =>
    labelled(label, html`<input id="ath-${name}" name="${name}" value="${d[name]}" data-chg="athField" autocomplete="off"${extra}>`);
  const select = (name: FormField, label: string, list: Array<[string, string]>): SafeHtml =>
    labelled(label, html`<select id="ath-${name}" name="${name}" data-chg="athField">${options(list, d[name])}</select>`);
  const dobLabel = yearOnly ? `Дата рождения (в заявке только год: ${editing!.by})` : 'Дата рождения';
  const levels = JE().LEVELS;
  return html`<section class="card ath-form${editing ? ' editing' : ''}" id="athFormCard"><h2>${editing ? 'Изменить спортсмена' : 'Добавить спортсмена'}</h2><form data-submit="saveAth" id="athForm" autocomplete="off"><div class="form-grid">${[
    text('decl', 'Весовая категория по заявке', html` placeholder="60 или 100+"`),
    text('name', 'Фамилия Имя Отчество', html` required`),
    labelled(
      dobLabel,
      html`<input type="date" id="ath-dob" name="dob" value="${d.dob}" min="1920-01-01" max="${today()}" data-chg="athField"${yearOnly ? '' : html` required`}>`,
    ),
    select('g', 'Пол', sexOptions(s)),
    select('age', 'Группа', [['', 'По году рождения'], ...s.ages.map((g): [string, string] => [g.id, g.name])]),
    text('club', 'Организация'),
    text('region', 'Регион или округ'),
    text('coach', 'Тренер'),
    text('rank', 'Разряд (звание)'),
    text('ias', 'ID IAS'),
    select('level', 'Уровень подготовки', [['', '—'], ['new', levels.new], ['exp', levels.exp]]),
  ]}</div><div class="row form-buttons"><button type="submit" class="btn pri">${editing ? 'Сохранить' : 'Добавить'}</button>${
    editing ? html`<button type="button" class="btn" data-act="cancelEdit">Отмена</button>` : ''
  }</div></form></section>`;
}

/** Leaves edit mode with an empty form and the caret in the name field. */
function resetForm(): void {
  ui.edit = null;
  athletesState.set({ form: undefined });
  (document.activeElement as HTMLElement | null)?.blur?.();
  render();
  document.getElementById('ath-name')?.focus();
}

export function athField(el: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement): void {
  const name = el.name as FormField;
  if (!FORM_FIELDS.includes(name)) return;
  const st = athletesState.get();
  athletesState.set({ form: { ...currentDraft(settings(), st, editedAthlete({ state, ui })), [name]: el.value } });
}

export function editAth(id: string | undefined): void {
  const a = id ? state.athletes[id] : undefined;
  if (!a) return;
  ui.edit = a.id;
  athletesState.set({ form: draftOf(a) });
  (document.activeElement as HTMLElement | null)?.blur?.();
  render();
  document.getElementById('athFormCard')?.scrollIntoView({ block: 'start', behavior: 'smooth' });
  document.getElementById('ath-name')?.focus();
  toast('Измените данные и нажмите «Сохранить»');
}

export function cancelEdit(): void {
  resetForm();
}

export async function saveAth(form: HTMLFormElement): Promise<void> {
  const e = JE();
  const s = settings();
  const year = referenceYear(state.settings);
  const f = new FormData(form);
  const val = (k: FormField): string => String(f.get(k) ?? '').trim();
  const editing = ui.edit ? state.athletes[ui.edit] : undefined;
  const name = val('name').replace(/\s+/g, ' ');
  if (!name) {
    toast('Укажите фамилию, имя и отчество');
    return;
  }
  const dobText = val('dob');
  const dob = dobText ? e.parseDob(dobText) : null;
  if (dobText && (!dob || dob > today())) {
    toast('Укажите дату рождения от 01.01.1920 до сегодняшнего дня');
    return;
  }
  const by = dob ? Number(dob.slice(0, 4)) : dobText ? 0 : Number(editing?.by) || 0;
  if (!by) {
    toast('Укажите дату рождения');
    return;
  }
  const declText = val('decl');
  const decl = e.normWeight(declText);
  if (declText && !decl) {
    toast(`Весовая категория по заявке: «${declText}» — не вес. Впишите число, например 60 или 100+, или оставьте поле пустым.`, 7000);
    const field = document.getElementById('ath-decl');
    if (field instanceof HTMLInputElement) {
      field.focus();
      field.select();
    }
    return;
  }
  const groupId = val('age');
  const chosen = groupId && s.ages.some((g) => g.id === groupId) ? groupId : '';
  const level = val('level');
  const g = (sexOptions(s).some(([c]) => c === val('g')) ? val('g') : 'm') as SexCode;
  const base: Athlete = editing
    ? { ...editing }
    : {
        id: newAthleteId(),
        name: '',
        dob: '',
        by: 0,
        g,
        decl: '',
        club: '',
        region: '',
        coach: '',
        rank: '',
        ias: '',
        level: '',
        age: null,
        kg: null,
        cat: null,
        status: 'reg',
      };
  const doc: Athlete = {
    ...base,
    decl,
    name,
    dob: dob ?? '',
    by,
    level: level === 'new' || level === 'exp' ? level : '',
    ageManual: !!chosen,
    g,
    club: val('club'),
    region: val('region'),
    coach: val('coach'),
    rank: val('rank'),
    ias: val('ias'),
    age: chosen || e.ageGroupFor(s, by, year),
  };
  if (typeof doc.kg === 'number') {
    doc.cat = e.weightFor(s, doc.age, doc.g, doc.kg);
    doc.status = doc.cat ? 'ok' : 'reg';
  }
  const p = store().set('athletes', doc.id, doc);
  if (!p.applied) return;
  resetForm();
  await p;
  if (!doc.age) {
    toast(`Год рождения ${by} не входит ни в одну группу. Выберите группу вручную или измените годы на вкладке «Турнир».`, 8000);
  } else {
    toast(editing ? 'Изменения сохранены' : `Добавлен: ${name}`, 4000);
  }
}
