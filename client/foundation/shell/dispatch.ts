// One set of document-wide listeners that hands user actions to the screens by name.
import { ui } from '../app-context';
import { toast } from './toast';
import { closeModal, modalOpen, previewOpen } from './modal';
import { routeRecord } from '../kit/routes';
import { actions, changes, submits, type FieldElement } from './registry';
import { isPrintAction, withPrintFlag } from './names';
import { isTypingField, render, renderDeferred, screenContext } from './render';
import { wayBackOffered } from './way-back';

export const TEXT_PICK_WINNER = 'Выберите победителя: нажмите на спортсмена';
export const SEARCH_DELAY_MS = 200;

function isDisabled(el: Element): boolean {
  return (el as HTMLButtonElement).disabled === true || el.getAttribute('aria-disabled') === 'true';
}

/** Calls an action; the print flag is set while a print action runs. */
export function runAction(name: string, el: HTMLElement, ev: Event): unknown {
  const fn = actions[name];
  if (!fn) return undefined;
  const call = (): unknown => fn(el.dataset, el, ev);
  return isPrintAction(name) ? withPrintFlag(call) : call();
}

function onClick(ev: MouseEvent): void {
  const target = ev.target as Element | null;
  const modal = document.getElementById('modal');
  // A click on the backdrop around a document preview closes it.
  if (target === modal && previewOpen()) {
    closeModal();
    return;
  }
  const el = target?.closest<HTMLElement>('[data-act]');
  if (!el || isDisabled(el)) return;
  const name = el.dataset.act!;
  if (!actions[name]) return;
  if (el.tagName === 'A') ev.preventDefault();
  const r = runAction(name, el, ev);
  if (r instanceof Promise) void r;
}

function onChange(ev: Event): void {
  const el = (ev.target as Element | null)?.closest<HTMLElement>('[data-chg]');
  if (!el || isDisabled(el)) return;
  const fn = changes[el.dataset.chg!];
  if (fn) void fn(el as FieldElement, ev);
}

function onSubmit(ev: SubmitEvent): void {
  const form = ev.target as HTMLFormElement | null;
  if (!form?.dataset?.submit) return;
  ev.preventDefault();
  if (!form.checkValidity()) {
    form.reportValidity();
    return;
  }
  const picks = form.querySelectorAll<HTMLInputElement>('input[name="winpick"]');
  if (picks.length > 0 && ![...picks].some((p) => p.checked)) {
    toast(TEXT_PICK_WINNER);
    return;
  }
  const fn = submits[form.dataset.submit];
  if (fn) void fn(form, ev);
}

let searchTimer: ReturnType<typeof setTimeout> | undefined;

function onInput(ev: Event): void {
  const el = ev.target as HTMLInputElement | null;
  if (el?.dataset?.inp !== 'q') return;
  ui.q = el.value;
  if (searchTimer !== undefined) clearTimeout(searchTimer);
  searchTimer = setTimeout(() => {
    searchTimer = undefined;
    render({ force: true });
  }, SEARCH_DELAY_MS);
}

function onKeyDown(ev: KeyboardEvent): void {
  const target = ev.target as HTMLElement | null;
  if (ev.key === 'Escape' && previewOpen()) {
    closeModal();
    return;
  }
  if (ev.key === 'Enter' && target instanceof HTMLInputElement && !target.dataset.kg && isTypingField(target)) {
    const form = target.form;
    if (form?.dataset.submit) {
      ev.preventDefault();
      form.requestSubmit();
      return;
    }
  }
  if (modalOpen()) return;
  if (target && (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement)) return;
  routeRecord(ui.route)?.keys?.(ev, screenContext());
  // A full-screen route has no header: Escape leads back, unless the screen took the key itself.
  if (ev.key === 'Escape' && !ev.defaultPrevented && wayBackOffered()) runAction('wayBack', document.body, ev);
}

/** Renders what waited for the typing to end, unless the focus went into another field of the view. */
function renderWaiting(): void {
  if (!renderDeferred()) return;
  const view = document.getElementById('view');
  const a = document.activeElement;
  if (view && a && view.contains(a) && isTypingField(a)) return;
  render();
}

/**
 * A pointer is pressed and not yet released. A press on a button is what takes the focus out of
 * a field; the render that waited for that must not move the page before the release, or the
 * button slides away from under the pointer and the click is lost.
 */
let pressed = false;

function onPointerDown(): void {
  pressed = true;
}

function onPointerUp(): void {
  if (!pressed) return;
  pressed = false;
  // The click of this press fires in the same turn as the release: render after it.
  if (renderDeferred()) setTimeout(renderWaiting, 0);
}

function onFocusOut(ev: FocusEvent): void {
  if (!renderDeferred()) return;
  const view = document.getElementById('view');
  if (!view || !view.contains(ev.target as Node)) return;
  // On the next turn the focus has landed; during a press the release renders.
  setTimeout(() => {
    if (!pressed) renderWaiting();
  }, 0);
}

export function installDispatch(): void {
  document.addEventListener('click', onClick);
  document.addEventListener('change', onChange);
  document.addEventListener('submit', onSubmit);
  document.addEventListener('input', onInput);
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('focusout', onFocusOut);
  document.addEventListener('pointerdown', onPointerDown, true);
  for (const type of ['pointerup', 'pointercancel']) document.addEventListener(type, onPointerUp, true);
  // A release outside the window may never arrive here.
  window.addEventListener('blur', onPointerUp);
}
