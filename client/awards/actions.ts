// What the award group does: mark a category awarded (with the hall's clock) or take it back,
// print medal winners and diplomas, and change the diploma template. The award group's device
// may change only `awarded` of a category and `diploma` of the settings: every write here
// changes that one field of a copy of the stored document.
import { render, serverClock, settings, state, store, toast, ui, isTypingField, type Category, type FieldElement } from '../foundation';
import { previewWanted, printDocument } from '../documents';
import { DIPLOMA_FILE, DIPLOMA_TEST_FILE, diplomaDoc, prizeDoc, PRIZE_FILE, type DiplomaPage } from './docs';
import { awardStates, fieldValues, FIELD_KEYS, num, printRows, readTemplate, sampleValues, SHIFT_MAX, withField, byPlace, type DipField, type FieldKey } from './model';
import { chosenCategory, sheetScale } from './screen';
import { awardsState, picked, scan, setScan } from './state';

const isField = (k: unknown): k is FieldKey => (FIELD_KEYS as readonly unknown[]).includes(k);

// The stored document, not the effective reading: the hall compares the award group's write with
// what it stores, and only `diploma` may differ.
const saveDiploma = (diploma: Record<string, unknown>): Promise<void> => store().set('meta', 'settings', { ...(state.settings ?? settings()), diploma });

const rawTemplate = (): Record<string, unknown> => ({ ...((settings().diploma as Record<string, unknown> | undefined) ?? {}) });

const setField = (k: FieldKey, change: Partial<DipField>): Promise<void> => saveDiploma(withField(settings().diploma, k, change));

function writeCat(id: string | undefined, change: (c: Category) => Category): Promise<void> | void {
  const cur = id ? state.cats[id] : undefined;
  if (!cur) return;
  return store().set('cats', cur.id, change(cur));
}

function print(file: string, doc: ReturnType<typeof prizeDoc>, none: string, preview: boolean): Promise<void> | void {
  if (!doc) {
    toast(none);
    return;
  }
  return printDocument(file, doc, { preview });
}

/** The diplomas of the chosen category, in print order. */
function diplomaPages(first: boolean): DiplomaPage[] {
  const s = settings();
  const st = awardsState.get();
  const c = chosenCategory({ state, settings: s }, st);
  if (!c) return first ? [{ values: sampleValues(s) }] : [];
  const t = readTemplate(s.diploma);
  const rows = first ? [...c.rows].sort(byPlace).slice(0, 1) : printRows(c.rows, (id, r) => picked(st, c.cat.id, id, r.place), t.rev);
  return rows.map((r) => ({ values: fieldValues(s, c.cat.title, r, state.athletes[r.id] ?? null) }));
}

function printDiplomas(first: boolean): Promise<void> | void {
  const preview = previewWanted();
  const t = readTemplate(settings().diploma);
  const st = awardsState.get();
  const pages = diplomaPages(first);
  const doc = diplomaDoc(t, pages, st.withScan ? scan() : null, first ? 'Пробный лист' : 'Дипломы');
  return print(first ? DIPLOMA_TEST_FILE : DIPLOMA_FILE, doc, 'Отметьте, кому печатать дипломы', preview);
}

const SCAN_SIDE = 1920;

function readScan(file: File): void {
  const url = URL.createObjectURL(file);
  const img = new Image();
  img.onload = () => {
    URL.revokeObjectURL(url);
    const k = Math.min(1, SCAN_SIDE / Math.max(img.naturalWidth, img.naturalHeight));
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(img.naturalWidth * k));
    canvas.height = Math.max(1, Math.round(img.naturalHeight * k));
    const g = canvas.getContext('2d');
    if (!g) {
      toast('Не удалось открыть картинку');
      return;
    }
    g.fillStyle = '#fff';
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.drawImage(img, 0, 0, canvas.width, canvas.height);
    setScan(canvas.toDataURL('image/jpeg', 0.82));
    toast('Скан загружен — он виден только в редакторе на этом устройстве');
    render();
  };
  img.onerror = () => {
    URL.revokeObjectURL(url);
    toast('Не удалось открыть картинку');
  };
  img.src = url;
}

let chooser: HTMLInputElement | null = null;

export const awardActions = {
  awardDone: (d: DOMStringMap) => {
    // The hall's clock, so that every device shows the same time of the ceremony.
    const r = writeCat(d.id, (c) => ({ ...c, awarded: Math.round(serverClock.serverNow()) }));
    toast('Награждение отмечено');
    return r;
  },
  awardUndo: (d: DOMStringMap) =>
    writeCat(d.id, (c) => {
      const next = { ...c };
      delete next.awarded;
      return next;
    }),
  awardPrint: (d: DOMStringMap) => {
    const preview = previewWanted();
    const s = settings();
    const v = awardStates(state.athletes, state.cats, s);
    const c = [...v.ready, ...v.awarded].find((x) => x.cat.id === d.id);
    return print(PRIZE_FILE, c ? prizeDoc([c], state.athletes, s) : null, 'Нет категорий, готовых к награждению', preview);
  },
  awardPrintAll: () => {
    const preview = previewWanted();
    const s = settings();
    return print(PRIZE_FILE, prizeDoc(awardStates(state.athletes, state.cats, s).ready, state.athletes, s), 'Нет категорий, готовых к награждению', preview);
  },
  dipPrint: () => printDiplomas(false),
  dipTest: () => printDiplomas(true),
  dipSel: (d: DOMStringMap) => {
    if (!isField(d.k)) return;
    awardsState.set({ sel: d.k });
    render();
  },
  dipBgFile: () => {
    if (!chooser) {
      chooser = document.createElement('input');
      chooser.type = 'file';
      chooser.accept = 'image/*';
      chooser.addEventListener('change', () => {
        const f = chooser!.files?.[0];
        chooser!.value = '';
        if (f) readScan(f);
      });
    }
    chooser.value = '';
    chooser.click();
  },
  dipBgDel: () => {
    setScan(null);
    awardsState.set({ withScan: false });
    render();
  },
};

export const awardChanges = {
  dipCat: (el: FieldElement) => {
    awardsState.set({ cat: el.value });
    render();
  },
  dipPick: (el: FieldElement) => {
    awardsState.get().picks.set(el.dataset.id ?? '', (el as HTMLInputElement).checked);
    render();
  },
  dipPrBg: (el: FieldElement) => {
    awardsState.set({ withScan: (el as HTMLInputElement).checked && !!scan() });
    render();
  },
  dipRev: (el: FieldElement) => saveDiploma({ ...rawTemplate(), rev: el.value === '1' }),
  dipOrient: (el: FieldElement) => saveDiploma({ ...rawTemplate(), orient: el.value === 'land' ? 'land' : 'port' }),
  dipFont: (el: FieldElement) => saveDiploma({ ...rawTemplate(), font: readTemplate({ font: el.value }).font }),
  dipUpper: (el: FieldElement) => saveDiploma({ ...rawTemplate(), upper: (el as HTMLInputElement).checked }),
  dipShift: (el: FieldElement) => {
    const p = el.dataset.p === 'dy' ? 'dy' : 'dx';
    const v = Math.min(SHIFT_MAX, Math.max(-SHIFT_MAX, Math.round(num(el.value, 0) * 2) / 2));
    return saveDiploma({ ...rawTemplate(), [p]: v });
  },
  dipOn: (el: FieldElement) => {
    const k = el.dataset.k;
    if (!isField(k)) return;
    const on = (el as HTMLInputElement).checked;
    if (on) awardsState.set({ sel: k });
    return setField(k, { on });
  },
  dipNum: (el: FieldElement) => {
    const k = el.dataset.k;
    const p = el.dataset.p;
    if (!isField(k) || (p !== 'x' && p !== 'y' && p !== 'size')) return;
    const cur = readTemplate(settings().diploma).fields[k][p];
    return setField(k, { [p]: num(el.value, cur) });
  },
  dipBold: (el: FieldElement) => (isField(el.dataset.k) ? setField(el.dataset.k, { bold: (el as HTMLInputElement).checked }) : undefined),
  dipAlign: (el: FieldElement) => {
    const a = el.value === 'l' || el.value === 'r' ? el.value : 'c';
    return isField(el.dataset.k) ? setField(el.dataset.k, { align: a }) : undefined;
  },
  dipTxt: (el: FieldElement) => {
    const p = el.dataset.p;
    if (!isField(el.dataset.k) || (p !== 'pre' && p !== 'suf' && p !== 'text')) return;
    return setField(el.dataset.k, { [p]: el.value });
  },
};

/** Dragging a field on the sheet; a press that moves less than 2 px only selects it. */
export function installSheetPointer(): void {
  let drag: { el: HTMLElement; key: FieldKey; x0: number; y0: number; left: number; top: number; moved: boolean; k: number } | null = null;
  document.addEventListener('pointerdown', (e) => {
    const el = (e.target as Element | null)?.closest?.('#dipSheet .dip-f') as HTMLElement | null;
    if (!el || !isField(el.dataset.k)) return;
    e.preventDefault();
    const k = readTemplate(settings().diploma);
    drag = { el, key: el.dataset.k, x0: e.clientX, y0: e.clientY, left: k.fields[el.dataset.k].x, top: k.fields[el.dataset.k].y, moved: false, k: sheetScale(k) };
    el.setPointerCapture?.(e.pointerId);
  });
  document.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const dx = e.clientX - drag.x0;
    const dy = e.clientY - drag.y0;
    if (!drag.moved && Math.hypot(dx, dy) <= 2) return;
    drag.moved = true;
    drag.el.style.left = `${(drag.left * drag.k + dx).toFixed(2)}px`;
    drag.el.style.top = `${(drag.top * drag.k + dy).toFixed(2)}px`;
  });
  const end = (e: PointerEvent) => {
    if (!drag) return;
    const d = drag;
    drag = null;
    awardsState.set({ sel: d.key });
    if (!d.moved) {
      render();
      return;
    }
    void setField(d.key, { x: d.left + (e.clientX - d.x0) / d.k, y: d.top + (e.clientY - d.y0) / d.k });
  };
  document.addEventListener('pointerup', end);
  document.addEventListener('pointercancel', () => {
    drag = null;
    render();
  });
  document.addEventListener('keydown', (e) => {
    if (ui.route !== 'nagrada' || !e.key.startsWith('Arrow') || isTypingField(document.activeElement)) return;
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const key = awardsState.get().sel;
    const fd = readTemplate(settings().diploma).fields[key];
    const step = e.shiftKey ? 5 : 0.5;
    const move: Record<string, [number, number]> = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    const m = move[e.key];
    if (!m) return;
    e.preventDefault();
    void setField(key, { x: fd.x + m[0], y: fd.y + m[1] });
  });
}
