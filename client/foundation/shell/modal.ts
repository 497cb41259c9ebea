// The single modal dialog, and confirmations built on it.
import { html, type SafeHtml } from '../kit/html';

let onClosed: () => void = () => {};
let pendingAnswer: ((yes: boolean) => void) | null = null;
let isPreview = false;

/** The shell renders a deferred view when the modal closes. */
export function onModalClosed(fn: () => void): void {
  onClosed = fn;
}

export function modalOpen(): boolean {
  const m = document.getElementById('modal');
  return !!m && !m.hidden;
}

/** True when the open modal is a document preview (Escape and the backdrop close it). */
export function previewOpen(): boolean {
  return modalOpen() && isPreview;
}

export function openModal(content: SafeHtml, opts: { wide?: boolean; preview?: boolean } = {}): void {
  const m = document.getElementById('modal');
  if (!m) return;
  answer(false);
  isPreview = !!opts.preview;
  m.innerHTML = html`<div class="modal-box${opts.wide ? ' wide' : ''}" role="dialog" aria-modal="true">${content}</div>`.text;
  m.classList.toggle('wide', !!opts.wide);
  m.hidden = false;
  const first = m.querySelector<HTMLElement>('input, select, textarea, button');
  first?.focus();
}

export function closeModal(): void {
  const m = document.getElementById('modal');
  if (!m) return;
  answer(false);
  m.hidden = true;
  m.innerHTML = '';
  m.classList.remove('wide');
  isPreview = false;
  onClosed();
}

function answer(yes: boolean): void {
  const p = pendingAnswer;
  pendingAnswer = null;
  p?.(yes);
}

/** Resolves true for the primary button, false for "Отмена"; both close the modal. */
export function confirmDialog(text: string, yesLabel = 'Подтвердить'): Promise<boolean> {
  return new Promise((resolve) => {
    openModal(
      html`<p class="ask">${text}</p><div class="row end"><button type="button" class="btn" data-act="askNo">Отмена</button><button type="button" class="btn pri" data-act="askYes">${yesLabel}</button></div>`,
    );
    pendingAnswer = resolve;
  });
}

/** The built-in actions of the confirmation buttons. */
export function askYes(): void {
  const p = pendingAnswer;
  pendingAnswer = null;
  closeModal();
  p?.(true);
}

export function askNo(): void {
  closeModal();
}
