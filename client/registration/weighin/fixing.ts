// Fixing the reading of the scales into a weight field: by the button, by "ВЗВЕСИТЬ" on a row, or
// automatically once the weight is steady.
import { JE, isTypingField, state, toast } from '../../foundation';
import { disarmAuto, scale } from '../scales';
import { fieldFor, focusField, lastFocusedId, nextAfter, shownIds, writeWeight } from './typing';

export const TEXT_NOWHERE = 'Некуда записать вес: откройте взвешивание и выберите спортсмена';
export const TEXT_NO_READING = 'Весы ещё не передали вес';
export const NEXT_FOCUS_MS = 120;

export const implausibleText = (kg: number): string =>
  `Весы показывают ${kg.toFixed(1)} кг — такой вес не записывается: нужен вес от 10 до 300 кг.`;

/** The field is empty: the athlete has no weight, and what is typed there is nothing either. */
function isEmpty(id: string): boolean {
  const f = document.getElementById(`kg-${id}`);
  if (f instanceof HTMLInputElement) return f.value.trim() === '';
  return typeof state.athletes[id]?.kg !== 'number';
}
/** Absent athletes are never chosen for a weight; only a field the user put the cursor into is. */
const isOpen = (id: string): boolean => isEmpty(id) && state.athletes[id]?.status !== 'out';

/** The focused empty field; the remembered next one; the first empty one; by hand the focused one. */
export function chooseField(byHand: boolean): string | null {
  const ids = shownIds();
  const focused = lastFocusedId();
  if (focused && ids.includes(focused) && isEmpty(focused)) return focused;
  const next = scale.nextId && ids.includes(scale.nextId) ? scale.nextId : null;
  if (next && isOpen(next)) return next;
  const first = ids.find(isOpen);
  if (first) return first;
  return byHand && focused && ids.includes(focused) ? focused : null;
}

/** The cursor move to the next athlete that is still to come, if any. */
let pendingMove: ReturnType<typeof setTimeout> | undefined;

function cancelMove(): void {
  if (pendingMove !== undefined) clearTimeout(pendingMove);
  pendingMove = undefined;
}

/** The athlete after this one in the table is filled next and gets the cursor shortly. */
function rememberNext(id: string): void {
  const nextId = nextAfter(id);
  scale.nextId = nextId;
  cancelMove();
  if (!nextId) return;
  const before = document.activeElement;
  pendingMove = setTimeout(() => {
    pendingMove = undefined;
    const active = document.activeElement;
    // Someone typing a search or a new athlete keeps the cursor, and so does someone who has put
    // it elsewhere meanwhile.
    if (active instanceof HTMLElement && isTypingField(active) && !active.dataset.kg) return;
    if (active !== before && active !== document.body) return;
    focusField(fieldFor(nextId));
  }, NEXT_FOCUS_MS);
}

/**
 * Whatever the user puts the cursor on meanwhile (another field, the button once more) keeps it
 * there: the move is dropped, even if the cursor comes back to where it was.
 */
export function installCursorMoves(): void {
  document.addEventListener('focusin', cancelMove, true);
  document.addEventListener('pointerdown', cancelMove, true);
}

function writeReading(id: string, auto: boolean): boolean {
  const text = scale.kg!.toFixed(1);
  const r = writeWeight(id, text);
  if (r !== 'written' && r !== 'same') return false;
  const field = document.getElementById(`kg-${id}`);
  if (field instanceof HTMLInputElement) {
    field.value = String(Number(text));
    field.defaultValue = field.value;
  }
  rememberNext(id);
  toast(`Вес ${text} кг записан${auto ? ' автоматически' : ''}`);
  return true;
}

/** "Зафиксировать вес" (`auto` false) and automatic fixing; true when a weight was written. */
export function fixReading(auto: boolean): boolean {
  const kg = scale.kg;
  if (kg === null) return false;
  if (!JE().isPlausibleWeight(kg)) {
    if (!auto) toast(implausibleText(kg), 5000);
    return false;
  }
  // The person on the scales is the one being added: the form writes their weight.
  if (auto && document.activeElement?.closest('#vesyAddCard')) return false;
  const id = chooseField(!auto);
  if (!id) {
    if (!auto) toast(TEXT_NOWHERE, 5000);
    return false;
  }
  return writeReading(id, auto);
}

/** The button: a weight fixed by hand is not written again when it stays on the scales. */
export function fixByHand(): void {
  if (fixReading(false)) disarmAuto();
}

/** "ВЗВЕСИТЬ" on a row. */
export function putReading(id: string | undefined): void {
  if (!id) return;
  const kg = scale.kg;
  if (kg === null) {
    toast(TEXT_NO_READING, 4000);
    return;
  }
  if (!JE().isPlausibleWeight(kg)) {
    toast(implausibleText(kg), 5000);
    return;
  }
  if (writeReading(id, false)) disarmAuto();
}
