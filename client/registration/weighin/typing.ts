// Typing weights: a change of a weight field writes it, Enter writes and moves to the next field,
// and the absent marks. Each write renders at once: the morph changes the row and the counters
// and leaves the field with the cursor as the user has it.
import { clearToast, displayName, pinRow, render, screenContext, settings, state, store, toast, type Athlete } from '../../foundation';
import { WEIGH_LIST } from './rows';
import { weighOrder } from './screen';
import { weighState } from './state';
import { changesWeight, keptText, kgText, readWeightText, withWeight } from './weights';

/** `denied`: this device may not change athletes (the store has said so). */
export type WriteOutcome = 'written' | 'same' | 'refused' | 'denied' | 'missing';

/** The refusal the toast shows: it goes once a weight is saved, so that it is never read beside the next athlete. */
let refusal = '';

/** Writes the athlete; false when the store refused it. The row shows what the replica holds. */
function put(doc: Athlete): boolean {
  const w = store().set('athletes', doc.id, doc);
  w.catch(() => {
    /* the store reports failed writes itself */
  });
  // Written from the list while its cursor is in it: the row stays in its tab until the list is left.
  if (w.applied && fieldOf(document.activeElement)) weighState.get().kept.add(doc.id);
  if (w.applied && refusal) {
    clearToast(refusal);
    refusal = '';
  }
  render();
  return w.applied;
}

/** Writes the weight typed or read for an athlete; a refused text leaves the stored weight. */
export function writeWeight(id: string, text: string): WriteOutcome {
  const a = state.athletes[id];
  if (!a) return 'missing';
  const w = readWeightText(text);
  if (w.kind === 'bad') {
    refusal = keptText(displayName(a.name ?? ''), w.reason);
    toast(refusal, 6000);
    return 'refused';
  }
  if (!changesWeight(a, w)) return 'same';
  return put(withWeight(a, settings(), w.kind === 'kg' ? w.kg : null)) ? 'written' : 'denied';
}

/** The athletes of the weigh-in in the order the table shows them. */
export function shownIds(): string[] {
  return weighOrder(screenContext(), weighState.get());
}

const fieldOf = (el: Element | null): HTMLInputElement | null =>
  el instanceof HTMLInputElement && el.dataset.kg && el.closest('#view') ? el : null;

/** The weight field of an athlete, drawn first when a long list has not drawn its row. */
export function fieldFor(id: string | null | undefined): HTMLInputElement | null {
  if (!id) return null;
  let f = document.getElementById(`kg-${id}`);
  if (!(f instanceof HTMLInputElement)) {
    pinRow(WEIGH_LIST, id);
    render();
    f = document.getElementById(`kg-${id}`);
  }
  return f instanceof HTMLInputElement ? f : null;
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

/** The athlete after this one in the table, or null after the last. */
export function nextAfter(id: string): string | null {
  const ids = shownIds();
  const i = ids.indexOf(id);
  return i >= 0 ? (ids[i + 1] ?? null) : null;
}

function onEnter(el: HTMLInputElement): void {
  const id = el.dataset.kg!;
  const r = edited(el) ? writeWeight(id, el.value) : 'same';
  if (r === 'missing') return;
  showStored(el);
  if (r === 'refused' || r === 'denied') {
    el.select();
    return;
  }
  const next = nextAfter(id);
  // After the last field the list is done: leaving it lets the rows weighed meanwhile go.
  if (next) focusField(fieldFor(next));
  else el.blur();
}

/** The weight field that had the cursor last, while no other text field has taken it. */
let lastField: string | null = null;

/** The athlete whose field has the cursor, or had it last. */
export function lastFocusedId(): string | null {
  const active = fieldOf(document.activeElement);
  if (active) return active.dataset.kg!;
  return lastField && state.athletes[lastField] ? lastField : null;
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
  // The rows weighed from the list go to their tab once the cursor has left the list.
  document.addEventListener('focusout', () => {
    setTimeout(() => {
      const kept = weighState.get().kept;
      if (kept.size === 0 || fieldOf(document.activeElement)) return;
      kept.clear();
      render();
    }, 0);
  });
}

/** "Не явился" marks the athlete absent; "Вернуть" gives back `ok` with a category, else `reg`. */
export function toggleOut(id: string | undefined): void {
  const a = id ? state.athletes[id] : undefined;
  if (!a) return;
  const status = a.status === 'out' ? (a.cat ? 'ok' : 'reg') : 'out';
  put({ ...a, status });
}
