// What the panel's buttons and keys do. Every change of the bout goes through the write path
// (`matBoards.apply`): the operation at the mat clock, a state that differs written with undo
// history. Calling a pair and committing a result are here too.
import {
  JE,
  actions,
  closeModal,
  confirmDialog,
  displayName,
  html,
  navigate,
  openModal,
  render,
  screenContext,
  toast,
  ui,
  type BoutState,
  type Side,
} from '../../foundation';
import { matBoards } from '../board-binding';
import { manualForm } from './manual';
import { recordDocument, recordFileName, printDocumentText } from './print-record';
import { panelState } from './state';
import { categoriesOf, panelView, scheduleOf } from './view';

export const TEXT_REPLACE = 'На табло идёт другая схватка. Заменить её?';
export const TEXT_UNLOAD = 'Снять пару с табло? Текущая схватка не запишется.';
export const TEXT_NOT_READY = 'Эта схватка уже не готова к вызову: очередь обновилась.';

const isSide = (v: unknown): v is Side => v === 'a' || v === 'b';

/** The note typed but not yet written goes first, so no action's render takes it back. */
let flushNote: () => void = () => {};
export function setNoteFlush(fn: () => void): void {
  flushNote = fn;
}

/** Applies an operation to the bout of the panel's mat. */
export function change(op: (s: BoutState, now: number) => BoutState | null, skipUndo = false): BoutState | null {
  flushNote();
  return matBoards.apply(ui.tat, op, skipUndo);
}

export function toggle(): void {
  const s = matBoards.board(ui.tat);
  if (!s) return;
  flushNote();
  if (s.phase === 'live') matBoards.apply(ui.tat, (x, now) => JE().Board.mate(x, now));
  else if (s.phase === 'ready' || s.phase === 'paused') matBoards.startBout(ui.tat);
}

export function score(side: Side, kind: string, delta: number): void {
  if (!isSide(side) || (delta !== 1 && delta !== -1) || !kind) return;
  change((s, now) => JE().Board.add(s, side, kind, delta, now));
}

/** Puts a ready bout of a category on the mat as a new bout state, without undo history. */
export function loadPair(catId: string, boutId: string, mat: number): boolean {
  const ctx = screenContext();
  const E = JE();
  const cat = categoriesOf(ctx).find((c) => c.id === catId);
  const r = cat ? E.resolver(cat, ctx.settings) : null;
  const st = r?.st[boutId];
  const bout = r?.byId[boutId];
  if (!cat || !st || !bout || st.status !== 'ready') {
    toast(TEXT_NOT_READY);
    return false;
  }
  const elsewhere = scheduleOf(ctx).liveMat(catId, boutId);
  if (elsewhere && elsewhere !== mat) {
    const w = E.sportWords(ctx.settings.sport, ctx.settings.disc);
    toast(`Эта схватка уже на ${w.matPrep} ${elsewhere}.`);
    return false;
  }
  const snap = (id: string) => {
    const a = ctx.state.athletes[id];
    return { id, name: a?.name ?? '', club: a?.club ?? '', region: a?.region ?? '' };
  };
  const age = ctx.settings.ages.find((g) => g && g.id === cat.age);
  const board = { ...E.newBoard(cat, bout, snap(st.a), snap(st.b), age, mat, ctx.settings.sport), catName: cat.title };
  if (ui.route !== 'tatami' || ui.tat !== mat) navigate('tatami', mat);
  return matBoards.callPair(mat, board) !== null;
}

/** "Результат не записан…": the ended bout on the mat is recorded first, dropped, or the call is given up. */
let unrecorded: ((choice: 'record' | 'drop' | 'cancel') => void) | null = null;

function askUnrecorded(s: BoutState): Promise<'record' | 'drop' | 'cancel'> {
  const w = s.winner === 'a' || s.winner === 'b' ? s.winner : null;
  const who = w ? `${displayName(s[w]?.name)} — ${JE().winLabel(s.winType, s.sport)}` : '';
  return new Promise((resolve) => {
    openModal(
      html`<p class="ask">Результат не записан: схватка №${s.no} (${s.catName}) закончилась${who ? html`, победа: ${who}` : ''}. Записать её результат перед вызовом новой пары?</p><div class="row end"><button type="button" class="btn" data-act="unrecCancel">Отмена</button><button type="button" class="btn danger" data-act="unrecDrop">Не записывать</button><button type="button" class="btn pri" data-act="unrecRecord">Записать и вызвать</button></div>`,
    );
    unrecorded = resolve;
  });
}

function answerUnrecorded(choice: 'record' | 'drop' | 'cancel'): void {
  const r = unrecorded;
  unrecorded = null;
  closeModal();
  r?.(choice);
}

/** "Вызвать": asks over a bout that is on (or ended and not recorded), then calls the pair. */
export async function callBout(catId: string, boutId: string, mat: number): Promise<void> {
  const cur = matBoards.board(mat);
  if (cur && cur.phase !== 'end') {
    if (!(await confirmDialog(TEXT_REPLACE, 'Заменить'))) return;
  } else if (cur) {
    const choice = await askUnrecorded(cur);
    if (choice === 'cancel') return;
    // The state may have moved on while the question was open: the one shown now is recorded.
    if (choice === 'record' && matBoards.board(mat)?.phase === 'end' && !matBoards.commit(mat)) return;
  }
  loadPair(catId, boutId, mat);
}

/** "Записать и вызвать следующую": the result into the category, then the first bout of the queue. */
export function commitAndNext(): void {
  const mat = ui.tat;
  const s = matBoards.board(mat);
  if (!s || s.phase !== 'end') return;
  flushNote();
  if (!matBoards.commit(mat)) return;
  const next = scheduleOf(screenContext()).queue(mat, matBoards.hallNow())[0];
  if (next) loadPair(next.cat.id, next.bout.id, mat);
}

async function unload(): Promise<void> {
  if (!matBoards.board(ui.tat)) return;
  if (!(await confirmDialog(TEXT_UNLOAD, 'Снять'))) return;
  matBoards.takeOff(ui.tat);
}

function openManual(): void {
  const s = matBoards.board(ui.tat);
  if (!s) return;
  const ctx = screenContext();
  openModal(manualForm(s, JE().sportWords(ctx.settings.sport, ctx.settings.disc)));
}

function saveFinish(form: HTMLFormElement): void {
  const data = new FormData(form);
  const side = data.get('winpick');
  const type = String(data.get('type') ?? '');
  if (!isSide(side) || !type) return;
  closeModal();
  change((s, now) => JE().Board.finishManual(s, side, type, now));
}

function printRecord(): void {
  const v = panelView(screenContext());
  if (!v.board) return;
  printDocumentText(recordFileName(v.board), recordDocument(v, v.board));
}

/** A category's protocol: the documents' view when it is there, else the category on «Жеребьёвка и протоколы». */
function openProtocol(catId: string): void {
  const view = actions.catView;
  if (view) {
    const el = document.createElement('button');
    el.dataset.id = catId;
    void view(el.dataset, el, new Event('click'));
    return;
  }
  ui.cat = catId;
  navigate('setki');
}

export const panelActions = {
  load: (d: DOMStringMap) => callBout(d.cat ?? '', d.m ?? '', Number(d.mat) || ui.tat),
  toggle: () => toggle(),
  toketa: () => change((s, now) => JE().Board.toketa(s, now)),
  painStop: () => change((s, now) => JE().Board.painStop(s, now)),
  osae: (d: DOMStringMap) => isSide(d.side) && change((s, now) => JE().Board.osae(s, d.side as Side, now)),
  pain: (d: DOMStringMap) => isSide(d.side) && change((s, now) => JE().Board.pain(s, d.side as Side, now)),
  sc: (d: DOMStringMap) => score(d.side as Side, d.k ?? '', Number(d.d)),
  adj: (d: DOMStringMap) => change((s) => JE().Board.adjust(s, Number(d.d))),
  nsToggle: (d: DOMStringMap) => isSide(d.side) && (flushNote(), matBoards.nsToggle(ui.tat, d.side)),
  nsReset: (d: DOMStringMap) => isSide(d.side) && (flushNote(), matBoards.nsReset(ui.tat, d.side)),
  medToggle: (d: DOMStringMap) => isSide(d.side) && (flushNote(), matBoards.medToggle(ui.tat, d.side)),
  decide: (d: DOMStringMap) =>
    isSide(d.side) && change((s, now) => (s.phase === 'decision' ? JE().Board.finishManual(s, d.side as Side, 'hantei', now) : s)),
  manual: () => openManual(),
  reopen: () => change((s, now) => JE().Board.reopen(s, now)),
  undo: () => (flushNote(), matBoards.undo(ui.tat)),
  unload: () => unload(),
  commit: () => commitAndNext(),
  secToggle: () => {
    panelState.set({ secOpen: !panelState.get().secOpen });
    // Actions named "sec…" run with the print flag (full names); the screen is drawn after it.
    queueMicrotask(() => render());
  },
  secPrint: () => printRecord(),
  panelProto: (d: DOMStringMap) => openProtocol(d.id ?? ''),
  unrecRecord: () => answerUnrecorded('record'),
  unrecDrop: () => answerUnrecorded('drop'),
  unrecCancel: () => answerUnrecorded('cancel'),
};

export const panelSubmits = {
  saveFinish: (form: HTMLFormElement) => saveFinish(form),
};
