// Typing weights: a change of a weight field writes it, Enter writes and moves to the next field,
// and the absent marks. Each write redraws only its row and the counters.
import { settings, state, store } from '../../foundation/app-context';
import type { Athlete } from '../../foundation/model/documents';
import { toast } from '../../foundation/shell/toast';
import { patchCounters, patchRow } from './live-rows';
import { changesWeight, kgText, readWeightText, refusalText, TEXT_WEIGHT_KEPT, withWeight } from './weights';

/** `denied`: this device may not change athletes (the store has said so). */
export type WriteOutcome = 'written' | 'same' | 'refused' | 'denied' | 'missing';

/** Writes the athlete; false when the store refused it. The row shows what the replica holds. */
function put(doc: Athlete): boolean {
  store()
    .set('athletes', doc.id, doc)
    .catch(() => {
      /* the store reports failed writes itself */
    });
  patchRow(doc.id);
  patchCounters();
  // Every store takes an accepted write into the replica at once.
  return state.athletes[doc.id] === doc;
}

/** Writes the weight typed or read for an athlete; a refused text leaves the stored weight. */
export function writeWeight(id: string, text: string): WriteOutcome {
  const a = state.athletes[id];
  if (!a) return 'missing';
  const w = readWeightText(text);
  if (w.kind === 'bad') {
    toast(`${refusalText(w.reason)} ${TEXT_WEIGHT_KEPT}`, 6000);
    return 'refused';
  }
  if (!changesWeight(a, w)) return 'same';
  return put(withWeight(a, settings(), w.kind === 'kg' ? w.kg : null)) ? 'written' : 'denied';
}

export function weightFields(): HTMLInputElement[] {
  return [...document.querySelectorAll<HTMLInputElement>('#view input[data-kg]')];
}

/** Shows the stored weight again (after a refusal, or in the normal form "46.5" after "46,5"). */
function showStored(el: HTMLInputElement): void {
  const a = state.athletes[el.dataset.kg!];
  el.value = kgText(a?.kg);
  el.defaultValue = el.value;
}

/**
 * Whether the user changed the field. A field keeps the text it was drawn with while the cursor is
 * in it, even when another device writes that athlete meanwhile: Enter on an untouched field must
 * not write that old text back over the other device's weight.
 */
const edited = (el: HTMLInputElement): boolean => el.value.trim() !== el.defaultValue.trim();

export function onWeightChange(el: HTMLInputElement): void {
  if (!edited(el)) return;
  const r = writeWeight(el.dataset.kg!, el.value);
  if (r !== 'missing') showStored(el);
}

export function focusField(el: HTMLInputElement | null | undefined): void {
  if (!el) return;
  el.focus();
  el.select();
  el.scrollIntoView?.({ block: 'nearest' });
}

function onEnter(el: HTMLInputElement): void {
  const r = edited(el) ? writeWeight(el.dataset.kg!, el.value) : 'same';
  if (r === 'missing') return;
  showStored(el);
  if (r === 'refused' || r === 'denied') {
    el.select();
    return;
  }
  const all = weightFields();
  const next = all[all.indexOf(el) + 1];
  // After the last field the list is done: leaving it lets the waiting render through.
  if (next) focusField(next);
  else el.blur();
}

/** The weight field that had the cursor last, while no other text field has taken it. */
let lastField: string | null = null;

export function lastFocusedField(): HTMLInputElement | null {
  const active = document.activeElement;
  if (active instanceof HTMLInputElement && active.dataset.kg) return active;
  if (!lastField) return null;
  return weightFields().find((f) => f.dataset.kg === lastField) ?? null;
}

export function installTyping(): void {
  document.addEventListener('keydown', (ev) => {
    const el = ev.target;
    if (ev.key !== 'Enter' || !(el instanceof HTMLInputElement) || !el.dataset.kg || ev.isComposing) return;
    ev.preventDefault();
    onEnter(el);
  });
  document.addEventListener('focusin', (ev) => {
    const el = ev.target;
    if (el instanceof HTMLInputElement && el.dataset.kg) lastField = el.dataset.kg;
    else if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement) {
      if (el.type !== 'checkbox') lastField = null;
    }
  });
}

/** "Не явился" marks the athlete absent; "Вернуть" gives back `ok` with a category, else `reg`. */
export function toggleOut(id: string | undefined): void {
  const a = id ? state.athletes[id] : undefined;
  if (!a) return;
  const status = a.status === 'out' ? (a.cat ? 'ok' : 'reg') : 'out';
  put({ ...a, status });
}
