// Fixing the reading of the scales into a weight field: by the button, by "ВЗВЕСИТЬ" on a row, or
// automatically once the weight is steady.
import { JE } from '../../foundation/engine';
import { isTypingField } from '../../foundation/shell/render';
import { toast } from '../../foundation/shell/toast';
import { disarmAuto, scale } from '../scales';
import { focusField, lastFocusedField, weightFields, writeWeight } from './typing';

export const TEXT_NOWHERE = 'Некуда записать вес: откройте взвешивание и выберите спортсмена';
export const TEXT_NO_READING = 'Весы ещё не передали вес';
export const NEXT_FOCUS_MS = 120;

export const implausibleText = (kg: number): string =>
  `Весы показывают ${kg.toFixed(1)} кг — такой вес не записывается: нужен вес от 10 до 300 кг.`;

const isEmpty = (f: HTMLInputElement): boolean => f.value.trim() === '';
/** Absent athletes are never chosen for a weight; only a field the user put the cursor into is. */
const isOpen = (f: HTMLInputElement): boolean => isEmpty(f) && !f.hasAttribute('data-out');

/** The focused empty field; the remembered next one; the first empty one; by hand the focused one. */
export function chooseField(byHand: boolean): HTMLInputElement | null {
  const all = weightFields();
  const focused = lastFocusedField();
  if (focused && isEmpty(focused)) return focused;
  const next = scale.nextId ? all.find((f) => f.dataset.kg === scale.nextId) : undefined;
  if (next && isOpen(next)) return next;
  const first = all.find(isOpen);
  if (first) return first;
  return byHand ? focused : null;
}

/** The athlete after this one in the table is filled next and gets the cursor shortly. */
function rememberNext(id: string): void {
  const all = weightFields();
  const i = all.findIndex((f) => f.dataset.kg === id);
  const nextId = i >= 0 ? (all[i + 1]?.dataset.kg ?? null) : null;
  scale.nextId = nextId;
  if (!nextId) return;
  setTimeout(() => {
    const active = document.activeElement;
    // Someone typing a search or a new athlete keeps the cursor.
    if (active instanceof HTMLElement && isTypingField(active) && !active.dataset.kg) return;
    focusField(weightFields().find((f) => f.dataset.kg === nextId));
  }, NEXT_FOCUS_MS);
}

function writeReading(id: string, auto: boolean): boolean {
  const text = scale.kg!.toFixed(1);
  const r = writeWeight(id, text);
  if (r !== 'written' && r !== 'same') return false;
  const field = weightFields().find((f) => f.dataset.kg === id);
  if (field) {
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
  const field = chooseField(!auto);
  if (!field) {
    if (!auto) toast(TEXT_NOWHERE, 5000);
    return false;
  }
  return writeReading(field.dataset.kg!, auto);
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
