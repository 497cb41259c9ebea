// The print actions of every screen: protocols of one category or of many, the start protocol,
// the award sheet, the mats' plan and distribution, the preview of any of them.
import {
  actions,
  closeModal,
  JE,
  openModal,
  settings,
  state,
  toast,
  withPrintFlag,
  type EffectiveSettings,
} from '../foundation';
import { awardsDoc, awardsFile, TEXT_AWARDS_BEFORE_DRAW } from './awards/sheet';
import { MATS_FILE, matsDoc, planDoc, planFile, TEXT_PLAN_EMPTY } from './mats/plan';
import { selectedCats, printableCats } from './pechat/filters';
import { pechatState } from './pechat/state';
import { asPreview, previewDocument, previewWanted, printDocument, printShown, saveDocument } from './print/pipeline';
import type { PrintDoc } from './print/page';
import type { SheetCtx } from './protocol/context';
import { chessDoc, chessFileOf, FILE_CHESS_MANY, FILE_CHESS_ONE, FILE_START, printable, startDoc, startSplitDoc } from './protocol/sheet';
import { startDialog } from './protocol/start-dialog';

export const TEXT_CHESS_NONE = 'Шахматки появятся после жеребьёвки.';
export const TEXT_CHESS_NONE_SELECTED = 'Нет шахматок для выбранных условий.';
export const TEXT_MATS_EMPTY = 'Категорий пока нет — они появятся после взвешивания.';
/** More protocols than this are announced before they are built. */
export const CHESS_ANNOUNCE_OVER = 12;
export const CHESS_DELAY_MS = 120;
export const chessAnnounce = (n: number, all: boolean): string =>
  `Готовлю ${n} шахматок — это займёт около минуты.${all ? ' Можно печатать по коврам или по возрастам в разделе «Печать».' : ''}`;

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];

export function categories(s: EffectiveSettings = settings()): Entry[] {
  return JE().categoryList(state.athletes, state.cats, s);
}

export function sheetCtx(s: EffectiveSettings = settings()): SheetCtx {
  return { s, athletes: state.athletes, blank: false };
}

function categoryById(id: string | undefined): Entry | undefined {
  return id ? categories().find((c) => c.id === id) : undefined;
}

/** Builds (with full names) and prints a document, or says why there is none. */
function print(fileName: string, build: () => PrintDoc | null, none: string, preview = previewWanted()): Promise<void> | void {
  const doc = withPrintFlag(build);
  if (!doc) {
    toast(none);
    return;
  }
  return printDocument(fileName, doc, { preview });
}

/** Many protocols: announced first when there are more than twelve, then built a moment later. */
function printMany(cats: Entry[], none: string, all: boolean): void {
  const preview = previewWanted();
  if (!cats.length) {
    toast(none);
    return;
  }
  const go = () => print(FILE_CHESS_MANY, () => chessDoc(cats, sheetCtx()), none, preview);
  if (cats.length > CHESS_ANNOUNCE_OVER) {
    toast(chessAnnounce(cats.length, all), 6000);
    setTimeout(() => void go(), CHESS_DELAY_MS);
  } else {
    void go();
  }
}

export const docActions = {
  /** "Протокол", "Печать шахматки": one category's protocol. */
  chessOne: (d: DOMStringMap) => {
    const cat = categoryById(d.id);
    return print(FILE_CHESS_ONE, () => (printable(cat) ? chessDoc([cat!], sheetCtx()) : null), TEXT_CHESS_NONE);
  },
  /** "Сохранить для печати": the protocol as a file, for when the print window does not open. */
  chessSave: async (d: DOMStringMap) => {
    const cat = categoryById(d.id);
    const doc = withPrintFlag(() => (printable(cat) ? chessDoc([cat!], sheetCtx()) : null));
    if (!doc) {
      toast(TEXT_CHESS_NONE);
      return;
    }
    await saveDocument(chessFileOf(cat!.id), doc);
  },
  /** "Печать всех шахматок". */
  chessAll: () => printMany(printableCats(categories()), TEXT_CHESS_NONE, true),
  /** "Печать шахматок" of the Печать screen: the categories its filters leave. */
  printChessSel: () => {
    const list = categories();
    if (!printableCats(list).length) {
      toast(TEXT_CHESS_NONE);
      return;
    }
    printMany(selectedCats(list, pechatState.get()), TEXT_CHESS_NONE_SELECTED, false);
  },
  /** "Стартовый протокол": the choice of one sheet or a stand's two sheets. */
  startProto: (d: DOMStringMap) => {
    const cat = categoryById(d.id);
    if (!printable(cat)) {
      toast(TEXT_CHESS_NONE);
      return;
    }
    openModal(startDialog(cat!.id, cat!.title, 'startProtoGo'));
  },
  startProtoGo: (d: DOMStringMap) => {
    const preview = previewWanted();
    closeModal();
    const cat = categoryById(d.id);
    const split = d.mode === 'a3';
    return print(FILE_START, () => (printable(cat) ? (split ? startSplitDoc(cat!, sheetCtx()) : startDoc(cat!, sheetCtx())) : null), TEXT_CHESS_NONE, preview);
  },
  /** A look at one category's protocol: the plain preview, without signatures and legends. */
  catView: (d: DOMStringMap) => {
    const cat = categoryById(d.id);
    if (!printable(cat)) {
      toast(TEXT_CHESS_NONE);
      return;
    }
    previewDocument(`Протокол: ${cat!.title}`, FILE_CHESS_ONE, () => chessDoc([cat!], sheetCtx()), true);
  },
  /** "Наградной лист" (in the games of one stage, `data-stage`). */
  printAwards: (d: DOMStringMap) => {
    const stage = d.stage || null;
    return print(awardsFile(stage), () => awardsDoc(categories(), sheetCtx(), stage), TEXT_AWARDS_BEFORE_DRAW);
  },
  /** "🖶 Распечатать" of the card "Кто на каких татами борется". */
  printPlan: () => print(planFile(settings()), () => planDoc(categories(), sheetCtx()), TEXT_PLAN_EMPTY),
  /** "Распределение весовых категорий по татами". */
  printMats: () => print(MATS_FILE, () => matsDoc(categories(), sheetCtx()), TEXT_MATS_EMPTY),
  /** "Посмотреть" and the eye buttons: the preview of the action named in `data-a`. */
  prView: (d: DOMStringMap, el: HTMLElement, ev: Event) => {
    const name = d.a ?? '';
    const fn = name !== 'prView' ? actions[name] : undefined;
    if (!fn) return undefined;
    return withPrintFlag(() => asPreview(() => fn(d, el, ev)));
  },
  /** "Печать" of the preview dialog. */
  docPrev: () => printShown(),
};
