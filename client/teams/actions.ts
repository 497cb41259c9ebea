// What the buttons and fields of the team screen do: every change is computed by the engine and
// written whole (the settings' team data on the main computer, a team-match document anywhere
// `cats` may be written); refusals are said.
import { JE, confirmDialog, render, settings, state, toast, words, type FieldElement } from '../foundation';
import { redrawAll } from '../competition';
import { previewWanted, printDocument } from '../documents';
import { BRACKET_FILE, PROTO_FILE, bracketDoc, protocolsDoc } from './print';
import { currentEvent, writeMatch, writeTeams, type MatchWrite } from './read';
import { teamsState } from './state';

const je = () => JE();
const fail = (r: unknown): r is { error: string } => !!r && typeof r === 'object' && 'error' in r;

export async function saveSet(form: HTMLFormElement): Promise<void> {
  const fd = new FormData(form);
  const w = fd.getAll('w').map(String);
  const r = je().saveSetup(settings(), {
    age: String(fd.get('age') ?? ''),
    g: fd.get('g') === 'f' ? 'f' : 'm',
    w,
    sys: (['ko', 'repf', 'repfin'] as const).find((k) => k === fd.get('sys')) ?? 'ko',
  });
  if (fail(r)) return void toast(r.error);
  if (await writeTeams(r.teams, 'Настройки командных встреч')) {
    teamsState.set({ fAge: null, fG: null });
    toast(r.sysChanged ? 'Система изменена — нажмите «Жребий команд», чтобы перестроить сетку' : 'Сохранено');
    render();
  }
}

export function checkWeights(el: HTMLElement, on: boolean): void {
  for (const box of el.closest('form')?.querySelectorAll<HTMLInputElement>('input[name="w"]') ?? []) box.checked = on;
}

export async function fromClubs(): Promise<void> {
  const r = je().teamsFromClubs(settings(), state.athletes);
  if (!r.added) return void toast('Команд: 0');
  if (await writeTeams(r.teams, 'Команды из клубов')) toast(`Команд: ${r.added}`);
}

export async function addTeam(form: HTMLFormElement): Promise<void> {
  const input = form.querySelector<HTMLInputElement>('input[name="name"]');
  const name = input?.value ?? '';
  const r = je().addTeam(settings(), name);
  if (fail(r)) return void toast(r.error);
  if (await writeTeams(r.teams, 'Команда')) {
    if (input) input.value = '';
    toast(`Добавлена команда ${name.trim()}`);
  }
}

export async function delTeam(id: string | undefined): Promise<void> {
  if (!id) return;
  await writeTeams(je().removeTeam(settings(), id), 'Команда');
}

export async function drawTeams(): Promise<void> {
  const ev = currentEvent();
  if (ev.anyResults && !(await confirmDialog('Во встречах уже есть результаты. Жеребить команды заново? Составы и результаты всех встреч будут удалены.', 'Жеребить заново'))) return;
  const r = je().drawTeams(settings(), state.cats);
  if (fail(r)) return void toast(r.error);
  if (await writeTeams(r.teams, 'Жребий команд', r.stale)) {
    teamsState.set({ open: null, sel: null });
    toast(r.message);
    render();
  }
}

export async function manual(): Promise<void> {
  const st = teamsState.get();
  if (currentEvent().cat) {
    teamsState.set({ man: !st.man, sel: null });
    return render();
  }
  const r = je().manualDraw(settings(), state.cats);
  if (fail(r)) return void toast(r.error);
  if (await writeTeams(r.teams, 'Ручная жеребьёвка', r.stale)) {
    teamsState.set({ man: true, sel: null, open: null });
    toast(r.message);
    render();
  }
}

export async function slot(i: number): Promise<void> {
  const st = teamsState.get();
  if (!Number.isInteger(i)) return;
  if (st.sel === null || st.sel === i) {
    teamsState.set({ sel: st.sel === i ? null : i });
    return render();
  }
  const r = je().swapTeamSlots(settings(), st.sel, i);
  teamsState.set({ sel: null });
  if (!r) return render();
  if (await writeTeams(r.teams, 'Перестановка')) toast(r.message);
  render();
}

export function open(id: string | undefined): void {
  teamsState.set({ open: id ?? null });
  render();
  requestAnimationFrame(() => document.getElementById('komProto')?.scrollIntoView({ block: 'start' }));
}

async function matchWrite(w: MatchWrite | null, what: string): Promise<void> {
  if (!w) return;
  if ((await writeMatch(w, what)) && w.finished) {
    teamsState.set({ open: null });
    render();
  }
}

export function win(d: DOMStringMap): Promise<void> {
  const side = d.s === 'b' ? 'b' : 'a';
  return matchWrite(je().toggleWin(currentEvent(), settings(), state.athletes, d.m ?? '', Number(d.i), side), 'Победа');
}

export function chooseAthlete(el: FieldElement): Promise<void> {
  const d = el.dataset;
  const w = je().chooseAthlete(currentEvent(), settings(), state.athletes, d.m ?? '', Number(d.i), d.s === 'b' ? 'b' : 'a', el.value);
  if (!w) {
    // Nothing to write (the athlete stood there already): the line shows what it holds again.
    redrawAll();
    render();
    return Promise.resolve();
  }
  return matchWrite(w, 'Состав');
}

export async function finish(id: string | undefined): Promise<void> {
  const r = je().finishMatch(currentEvent(), id ?? '');
  if (fail(r)) return void toast(r.error, 6000);
  await matchWrite(r, 'Итог встречи');
}

export async function reopen(id: string | undefined): Promise<void> {
  const r = je().reopenMatch(currentEvent(), id ?? '');
  if (r && (await writeMatch(r, 'Отмена результата'))) toast('Результат встречи отменён');
}

export async function spread(): Promise<void> {
  const s = settings();
  const mats = je().matCount(s);
  if (await writeTeams(je().spreadMatches(s, currentEvent(), mats), 'Распределение встреч')) {
    const w = words();
    toast(w.sport === 'judo' ? `Встречи разложены по ${mats} татами` : `Встречи разложены по ${mats} ${mats === 1 ? 'ковру' : 'коврам'}`);
  }
}

export async function setTat(el: FieldElement): Promise<void> {
  const id = el.dataset.m;
  if (!id) return;
  await writeTeams(je().setMatchMat(settings(), id, Math.floor(Number(el.value)) || 0), 'Ковёр встречи');
}

export function printProtocols(only?: string): void {
  const preview = previewWanted();
  const doc = protocolsDoc(currentEvent(), settings(), state.athletes, only);
  if (fail(doc)) return void toast(doc.error);
  void printDocument(PROTO_FILE, doc, { preview });
}

export function printBracket(): void {
  const preview = previewWanted();
  const doc = bracketDoc(currentEvent(), settings());
  if (fail(doc)) return void toast(doc.error);
  void printDocument(BRACKET_FILE, doc, { preview });
}
