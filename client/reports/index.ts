// The report set of the head judge (route `otchet`): every paper built from the live data when
// asked for, looked at in the preview or printed one by one or all in one file, and the forms of
// the venue act and of the head judge's wording.
import {
  closeModal,
  confirmDialog,
  defineRoute,
  html,
  openModal,

  registerActions,
  registerSubmits,
  state,
  store,
  toast,
  withPrintFlag,
  type Settings,
} from '../foundation';
import { previewWanted, printDocument } from '../documents';
import { actBody } from './act';
import { cleanMarkup, hasText } from './clean';
import { liveInput } from './input';
import { acts, otchetScreen } from './screen';
import { FULL_FILE, fullDoc, paperDoc, paperOf } from './set';
import { actTexts, DEFAULT_JUDGES, DEFAULT_LEVEL, DEFAULT_VIOL, readBrig } from './texts';

export { cleanMarkup } from './clean';

const TEXT_ACT_SAVED = 'Исправления акта сохранены';
const TEXT_ACT_UNREADABLE = 'Не удалось прочитать акт';

function writeSettings(patch: (s: Settings) => Settings): boolean {
  const s = state.settings;
  if (!s) return false;
  return store().set('meta', 'settings', patch(s)).applied;
}

function printPaper(key: string | undefined, preview: boolean): Promise<void> | void {
  const p = paperOf(key);
  if (!p) return;
  const doc = withPrintFlag(() => paperDoc(p, liveInput()));
  if (!doc) {
    toast(p.none ?? '');
    return;
  }
  return printDocument(p.file, doc, { preview });
}

function printAll(preview: boolean): Promise<void> {
  return printDocument(FULL_FILE, withPrintFlag(() => fullDoc(liveInput())), { preview });
}

/** Stores the edited act (cleaned) and says so; false when nothing readable is left. */
function saveEditedAct(): boolean {
  const el = document.getElementById('rpActEdit');
  const clean = cleanMarkup(el?.innerHTML ?? '');
  if (!clean || !hasText(clean)) {
    toast(TEXT_ACT_UNREADABLE);
    return false;
  }
  if (!writeSettings((s) => ({ ...s, act: { ...actTexts(s), custom: clean } }))) return false;
  closeModal();
  toast(TEXT_ACT_SAVED);
  return true;
}

export function installReports(): void {
  defineRoute({ id: 'otchet', title: 'Отчёт', nav: 120, headJudge: true, screen: otchetScreen });
  registerActions({
    [acts.docView]: (d) => printPaper(d.doc, true),
    [acts.docPrint]: (d) => printPaper(d.doc, previewWanted()),
    [acts.docViewAll]: () => printAll(true),
    [acts.docPrintAll]: () => printAll(previewWanted()),
    [acts.actEdit]: () => {
      const body = withPrintFlag(() => actBody(liveInput().settings));
      openModal(
        html`<div class="rp-editor"><h2>Акт приёма — редактирование</h2><div class="rp-edit-page"><div id="rpActEdit" class="rp-act-body" contenteditable="true" spellcheck="false">${body}</div></div><div class="row end"><button type="button" class="btn" data-act="close">Отмена</button><button type="button" class="btn" data-act="${acts.actEdSave}">Сохранить</button><button type="button" class="btn pri" data-act="${acts.actEdPrint}">Сохранить и печать</button></div></div>`,
      );
    },
    [acts.actEdSave]: () => void saveEditedAct(),
    [acts.actEdPrint]: () => {
      if (saveEditedAct()) return printPaper('actHall', false);
      return undefined;
    },
    [acts.actReset]: async () => {
      if (!(await confirmDialog('Вернуть акт по шаблону? Ручные исправления пропадут, данные снова подставятся из программы.', 'Вернуть'))) return;
      if (writeSettings((s) => ({ ...s, act: { note: actTexts(s).note } }))) toast('Акт снова собирается по шаблону');
    },
    [acts.mrReset]: () => {
      const ok = writeSettings((s) => {
        const m = s.mainRep && typeof s.mainRep === 'object' ? (s.mainRep as Record<string, unknown>) : {};
        return { ...s, mainRep: { ...m, level: DEFAULT_LEVEL, viol: DEFAULT_VIOL, judges: DEFAULT_JUDGES } };
      });
      if (ok) toast('Стандартные формулировки возвращены');
    },
  });
  registerSubmits({
    [acts.actSave]: (form: HTMLFormElement) => {
      const note = (form.elements.namedItem('note') as HTMLTextAreaElement | null)?.value ?? '';
      if (writeSettings((s) => ({ ...s, act: { ...actTexts(s), note } }))) toast('Пояснения к акту сохранены');
    },
    [acts.reportNoteSave]: (form: HTMLFormElement) => {
      const val = (n: string) => (form.elements.namedItem(n) as HTMLInputElement | HTMLTextAreaElement | null)?.value.trim() ?? '';
      const prizes = !!(form.elements.namedItem('prizes') as HTMLInputElement | null)?.checked;
      const ok = writeSettings((s) => ({
        ...s,
        // An emptied text is stored empty and reads as the default wording.
        mainRep: { level: val('level'), viol: val('viol'), judges: val('judges'), brig: readBrig(val('brig')), prizes },
        reportNote: val('note'),
      }));
      if (ok) toast('Сведения для отчёта главного судьи сохранены');
    },
  });
}

