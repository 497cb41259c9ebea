// What the tournament screen does: create a tournament, save its regulations and age groups,
// switch its sport or discipline, and open the hall's screens on this device.
import {
  JE,
  buildSport,
  confirmDialog,
  deviceId,
  navigate,
  referenceYear,
  render,
  settings,
  state,
  store,
  toast,
  ui,
  type Action,
  type ChangeHandler,
  type SubmitHandler,
  type Athlete,
  type EffectiveSettings,
  type Settings,
  type WriteAction,
} from '../../foundation';
import { turnirState } from './state';
import { addAgeGroup, ageRowsProblem, deleteAgeGroups, deleteQuestion, deleteTickedButton, readAgeRows, TEXT_KEEP_ONE } from './ages';
import { tickedAges } from './ages-table';
import { forget } from './drafts';
import { newTournament } from './new-tournament';
import { applyRegulations, type FieldReader } from './regulations';
import { discQuestion, discToast, sportQuestion, sportToast, withDisc, withSport } from './sport-switch';

/** Editors start from a deep copy of the effective settings, so that fields they do not know survive. */
function editable(): EffectiveSettings {
  return JSON.parse(JSON.stringify(settings())) as EffectiveSettings;
}

function formReader(form: HTMLFormElement): FieldReader {
  const data = new FormData(form);
  return (name) => {
    const v = data.get(name);
    return typeof v === 'string' ? v : null;
  };
}

const athletes = (): Athlete[] => Object.values(state.athletes).filter(Boolean);

/** The athletes whose group or category differs under the new settings, as writes. */
function regroupWrites(next: Settings, resetManual: boolean): { writes: WriteAction[]; count: number } {
  const eff = JE().effectiveSettingsOf(next, buildSport());
  const changed = JE().regroupAthletes(eff, athletes(), referenceYear(next), resetManual);
  return { writes: changed.map((a) => () => store().set('athletes', a.id, a)), count: changed.length };
}

const saveSettings = (s: Settings): Promise<void> => store().set('meta', 'settings', s);

export const startNew: Action = async (d) => {
  // Another device may have created the tournament a moment ago: never write over it.
  if (state.settings) {
    navigate('turnir');
    return;
  }
  const sport = buildSport() ?? JE().normSport(d.sport);
  forget(turnirState.get());
  await saveSettings(newTournament(sport, deviceId()));
  navigate('turnir');
};

export const saveTurnir: SubmitHandler = async (form) => {
  const next = applyRegulations(editable(), formReader(form));
  await saveSettings(next);
  forget(turnirState.get(), 'reg');
  toast('Положение сохранено');
};

export const setSport: ChangeHandler = async (el) => {
  const sport = JE().normSport(el.value);
  const cur = settings();
  if (buildSport() || sport === cur.sport) {
    render();
    return;
  }
  const hasDraw = Object.keys(state.cats).length > 0 || Object.keys(state.tatami).length > 0;
  if (!(await confirmDialog(sportQuestion(sport, hasDraw), 'Переключить'))) {
    render();
    return;
  }
  const year = referenceYear(state.settings);
  const next = withSport(editable(), sport, year);
  const regroup = regroupWrites(next, true);
  const s = store();
  ui.cat = null;
  forget(turnirState.get());
  await s.batch('Переключаем', [
    ...Object.keys(state.cats).map((id) => () => s.del('cats', id)),
    ...Object.keys(state.tatami).map((id) => () => s.del('tatami', id)),
    () => saveSettings(next),
    ...regroup.writes,
  ]);
  toast(sportToast(sport));
};

export const setDisc: ChangeHandler = async (el) => {
  const disc = JE().normDisc(el.value);
  const cur = settings();
  if (cur.sport !== 'sambo' || disc === JE().normDisc(cur.disc)) {
    render();
    return;
  }
  const redo = Object.keys(state.cats).length > 0 || athletes().some((a) => typeof a.kg === 'number' && a.kg > 0);
  if (!(await confirmDialog(discQuestion(disc, redo), 'Переключить'))) {
    render();
    return;
  }
  const next = withDisc(editable(), disc, referenceYear(state.settings));
  // Group ids differ between disciplines: without regrouping a later weigh-in finds no category.
  const regroup = regroupWrites(next, true);
  forget(turnirState.get());
  await store().batch('Переключаем', [() => saveSettings(next), ...regroup.writes]);
  toast(discToast(disc), 6000);
};

/** Puts the cursor into a field the user has to correct, with its text selected. */
function correct(id: string): void {
  const el = document.getElementById(id);
  if (!(el instanceof HTMLInputElement)) return;
  el.focus();
  try {
    el.select();
  } catch {
    /* number fields have no selection */
  }
}

export const saveAges: SubmitHandler = async (form) => {
  const s = editable();
  const read = formReader(form);
  const problem = ageRowsProblem(s.ages, read);
  if (problem) {
    toast(problem.text, 9000);
    correct(problem.field);
    return;
  }
  const next: Settings = { ...s, ages: readAgeRows(s.ages, read) };
  const regroup = regroupWrites(next, false);
  await store().batch('Обновляем группы', [() => saveSettings(next), ...regroup.writes]);
  forget(turnirState.get(), 'ages');
  toast(`Группы сохранены${regroup.count > 0 ? `. Спортсменов перенесено: ${regroup.count}` : ''}`, 5000);
};

/** After adding a group its weights are the next thing to check: put the cursor there. */
function focusLater(id: string): void {
  setTimeout(() => {
    const el = document.getElementById(`age_m_${id}`);
    if (el instanceof HTMLInputElement) {
      el.scrollIntoView({ block: 'center' });
      el.focus();
    }
  }, 0);
}

export const ageAdd: Action = async () => {
  const s = editable();
  const r = addAgeGroup(s, referenceYear(state.settings));
  if ('error' in r) {
    toast(r.error);
    return;
  }
  await saveSettings({ ...s, ages: r.ages });
  toast(`Добавлен возраст ${r.name} — проверьте веса и нажмите «Сохранить группы».`, 6000);
  focusLater(r.added.id);
};

const athletesIn = (ids: readonly string[]): number => athletes().filter((a) => a.age !== null && ids.includes(a.age)).length;

export const ageDel: Action = async (d) => {
  const s = editable();
  const g = s.ages.find((x) => x.id === d.id);
  if (!g) return;
  if (s.ages.length <= 1) {
    toast(TEXT_KEEP_ONE);
    return;
  }
  if (!(await confirmDialog(deleteQuestion([g.name], athletesIn([g.id]), false), 'Удалить'))) return;
  // Read again after the question: another device may have changed the groups meanwhile.
  const now = editable();
  const r = deleteAgeGroups(now.ages, [g.id]);
  if ('error' in r) {
    toast(r.error);
    return;
  }
  tickedAges(turnirState.get()).delete(g.id);
  await saveSettings({ ...now, ages: r.ages });
  toast(`Возраст ${g.name} удалён`);
};

export const ageDelSel: Action = async () => {
  const s = editable();
  const ids = [...tickedAges(turnirState.get())].filter((id) => s.ages.some((g) => g.id === id));
  const first = deleteAgeGroups(s.ages, ids);
  if ('error' in first) {
    toast(first.error);
    return;
  }
  const names = s.ages.filter((g) => ids.includes(g.id)).map((g) => g.name);
  if (!(await confirmDialog(deleteQuestion(names, athletesIn(ids), true), 'Удалить'))) return;
  const now = editable();
  const r = deleteAgeGroups(now.ages, ids);
  if ('error' in r) {
    toast(r.error);
    return;
  }
  tickedAges(turnirState.get()).clear();
  await saveSettings({ ...now, ages: r.ages });
  toast(`${names.length > 1 ? 'Удалены возрасты ' : 'Удалён возраст '}${names.join(', ')}`);
};

/** Ticking a row changes only the row and the delete button: typed values in the table stay as they are. */
export const ageTick: ChangeHandler = (el) => {
  const box = el as HTMLInputElement;
  const ticks = tickedAges(turnirState.get());
  if (box.checked) ticks.add(box.value);
  else ticks.delete(box.value);
  box.closest('tr')?.classList.toggle('sel', box.checked);
  const total = settings().ages.length;
  const b = deleteTickedButton(ticks.size, total);
  const btn = document.getElementById('ageDelSel');
  if (btn instanceof HTMLButtonElement) {
    btn.textContent = b.label;
    btn.title = b.hint;
    btn.disabled = b.disabled;
  }
};

const matOf = (v: string | undefined): number => Math.max(1, Math.floor(Number(v)) || 1);

export const openT: Action = (d) => navigate('tatami', matOf(d.t));
export const openB: Action = (d) => navigate('tablo', matOf(d.t));
export const navInfo: Action = (d) => {
  ui.infoBoard = Math.min(4, matOf(d.k));
  navigate('info');
};
