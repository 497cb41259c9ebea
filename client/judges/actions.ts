// What the judges' panel does: edit, import and save the list; set, draw, clear and print the
// crews; assign, draw, clear and print the referees of finals. Every change writes the settings
// document whole; crew changes touch only `matCrew`, which is all the head judge may change.
import {
  confirmDialog,
  JE,
  randomBase36,
  render,
  saveFile,
  settings,
  state as replica,
  store,
  toast,
  withPrintFlag,
  type FieldElement,
  type JudgeRecord,
  type Settings,
} from '../foundation';
import { previewWanted, printDocument } from '../documents';
import { CREW_FILE, crewDoc, FINALS_FILE, finalsDoc } from './docs';
import { drawCrews } from './draw';
import { autoFinals, finalBouts, setFinalRef } from './finals';
import { judgesFromRows, mergeJudges, TEMPLATE_FILE, templateText } from './import';
import {
  addCrewPlace,
  CREW_KEYS,
  crewsForSave,
  judgesOf,
  newRowPosition,
  recordsOf,
  removeCrewPlace,
  setCrewPlace,
  withJudges,
  type CrewKey,
  type Crews,
} from './model';
import { judgesState } from './state';

export const newJudgeId = (now = Date.now()): string => `j${Math.floor(now).toString(36)}${randomBase36(5)}`;

export const TEXT_SAVED = 'Судейская коллегия сохранена';
export const TEXT_XLS = 'Старый формат .xls не читается. Сохраните таблицу как .xlsx и загрузите снова.';
export const textUnreadable = (name: string): string => `Не удалось прочитать файл ${name}. Сохраните таблицу как .xlsx и загрузите снова.`;
export const TEXT_NO_JUDGES_IN_FILE = 'В файле не найдено судей. Первый столбец — ФИО.';

const save = (s: Settings): Promise<void> => store().set('meta', 'settings', s);

/** The rows of the list as the form holds them now (edits not saved yet included). */
function formRecords(): JudgeRecord[] {
  const s = settings();
  const base = recordsOf(s);
  const form = document.getElementById('judgesForm') as HTMLFormElement | null;
  if (!form) return base;
  const data = new FormData(form);
  const byId = new Map(base.map((r) => [String(r.id), r] as const));
  const out: JudgeRecord[] = [];
  for (const [k, v] of data.entries()) {
    if (!k.startsWith('id:')) continue;
    const id = String(v);
    const get = (f: string) => String(data.get(`${f}:${id}`) ?? '').trim();
    out.push({ ...(byId.get(id) ?? {}), id, name: get('name'), role: get('role'), cat: get('cat'), city: get('city'), org: get('org') });
  }
  // Rows another device added after this form was drawn are kept.
  const shown = new Set(out.map((r) => String(r.id)));
  for (const r of base) if (!shown.has(String(r.id))) out.push(r);
  return out;
}

function saveList(list: JudgeRecord[]): Promise<void> {
  return save(withJudges(settings(), list, () => newJudgeId()));
}

function focusLater(id: string): void {
  requestAnimationFrame(() => requestAnimationFrame(() => (document.getElementById(`jn-${id}`) as HTMLInputElement | null)?.focus()));
}

// Onto the stored document, not the effective reading: the head judge's device may change only
// `matCrew`, and the hall compares its write with what it stores.
const saveCrews = (crews: Crews): Promise<void> => save({ ...(replica.settings ?? settings()), matCrew: crewsForSave(crews) });

const crewKey = (k: string | undefined): CrewKey | null => ((CREW_KEYS as readonly string[]).includes(k ?? '') ? (k as CrewKey) : null);

/** The file chooser lives outside the view, so that a render while it is open keeps the chosen file. */
let chooser: HTMLInputElement | null = null;

export async function importJudgesFile(name: string, bytes: Uint8Array): Promise<void> {
  const t = JE().readTableFile(name, bytes);
  if (!t.ok) {
    toast(t.reason === 'xls' ? TEXT_XLS : textUnreadable(name), 9000);
    return;
  }
  const incoming = judgesFromRows(t.rows);
  if (!incoming.length) {
    toast(TEXT_NO_JUDGES_IN_FILE, 6000);
    return;
  }
  const r = mergeJudges(recordsOf(settings()), incoming);
  await saveList(r.list);
  toast(
    `Список судей загружен: добавлено ${r.added}${r.filled ? `, дополнено ${r.filled}` : ''}. Проверьте должности и нажмите «Сохранить коллегию», если что-то правили.`,
    7000,
  );
}

async function readChosen(input: HTMLInputElement): Promise<void> {
  const file = input.files?.[0];
  input.value = '';
  if (!file) return;
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    toast(textUnreadable(file.name), 9000);
    return;
  }
  await importJudgesFile(file.name, bytes);
}

const random = (): number => crypto.getRandomValues(new Uint32Array(1))[0]! / 2 ** 32;

export const judgeActions = {
  judgeAdd: async () => {
    const id = newJudgeId();
    const list = [...formRecords(), { id, name: '', role: newRowPosition(settings()), cat: '', city: '', org: '' }];
    await saveList(list);
    focusLater(id);
  },
  judgeDel: async (d: DOMStringMap) => {
    await saveList(formRecords().filter((r) => String(r.id) !== d.id));
  },
  judgesFile: () => {
    if (!chooser) {
      chooser = document.createElement('input');
      chooser.type = 'file';
      chooser.accept = '.xlsx,.xls,.csv,.txt';
      chooser.addEventListener('change', () => void readChosen(chooser!));
    }
    chooser.value = '';
    chooser.click();
  },
  judgesTpl: () => saveFile(TEMPLATE_FILE, templateText(), 'text/csv;charset=utf-8'),
  finalsToggle: () => {
    judgesState.set({ finals: !judgesState.get().finals });
    render();
  },
  crewAdd: (d: DOMStringMap) => {
    const k = crewKey(d.k);
    if (k) return saveCrews(addCrewPlace(settings(), Number(d.m), k));
  },
  crewDel: (d: DOMStringMap) => {
    const k = crewKey(d.k);
    if (k) return saveCrews(removeCrewPlace(settings(), Number(d.m), k, Number(d.i)));
  },
  crewClear: async () => {
    if (!(await confirmDialog(settings().sport === 'judo' ? 'Убрать судей со всех татами?' : 'Убрать судей со всех ковров?', 'Убрать'))) return;
    // An empty crew list, not a missing one: older `mat` marks must not come back.
    await save({ ...(replica.settings ?? settings()), matCrew: {} });
  },
  crewAuto: async () => {
    const crews = drawCrews(settings(), random);
    if (!crews) {
      toast('Свободных судей нет');
      return;
    }
    await saveCrews(crews);
    toast(`Судьи расставлены жеребьёвкой: равномерно по ${settings().sport === 'judo' ? 'татами' : 'коврам'}, из разных организаций`);
  },
  crewPrint: () => {
    const preview = previewWanted();
    const doc = withPrintFlag(() => crewDoc(settings()));
    if (!doc) {
      toast('Сначала расставьте судей');
      return;
    }
    return printDocument(CREW_FILE, doc, { preview });
  },
  finalsAuto: async () => {
    const s = settings();
    const next = autoFinals(s, finalBouts(replica.cats, replica.athletes, s));
    if (next) await save({ ...s, finalRefs: next });
    toast('Судьи распределены');
  },
  finalsClear: async () => {
    if (!(await confirmDialog('Снять всех судей с финалов и схваток за 3-е место?', 'Снять'))) return;
    await save({ ...settings(), finalRefs: {} });
  },
  finalsPrint: () => {
    const preview = previewWanted();
    const doc = withPrintFlag(() => finalsDoc(replica, settings()));
    if (!doc) {
      toast('Сначала назначьте судей');
      return;
    }
    return printDocument(FINALS_FILE, doc, { preview });
  },
};

export const judgeChanges = {
  crewSet: async (el: FieldElement) => {
    const k = crewKey(el.dataset.k);
    const mat = Number(el.dataset.m);
    if (!k || !(mat >= 1)) return;
    const s = settings();
    const r = setCrewPlace(s, mat, k, Number(el.dataset.i) || 0, el.value);
    await saveCrews(r.crews);
    const name = judgesOf(s).find((j) => j.id === el.value)?.name;
    if (r.from !== null && name) {
      toast(`${name} перенесён сюда (раньше: ${s.sport === 'judo' ? 'Татами' : 'Ковёр'} ${r.from})`, 3500);
    }
  },
  finRef: async (el: FieldElement) => {
    const key = el.dataset.key;
    if (!key) return;
    const s = settings();
    await save({ ...s, finalRefs: setFinalRef(s, key, Number(el.dataset.i) || 0, el.value) });
  },
};

export const judgeSubmits = {
  saveJudges: async () => {
    await saveList(formRecords().filter((r) => String(r.name ?? '').trim()));
    toast(TEXT_SAVED);
  },
};
