// The view is patched in place, never replaced: a keyed DOM morph (morphdom) turns the markup on
// the page into the new markup, element by element, so focus, caret, selection, scroll and open
// pickers survive and an unchanged row costs nothing. Elements are matched by `id` or `data-key`;
// one whose `data-v` is the same as before is not compared at all.
import morphdom from 'morphdom';
import type { SafeHtml } from './html';

const key = (n: Node): string | undefined => {
  if (n.nodeType !== 1) return undefined;
  const el = n as HTMLElement;
  return el.id || el.getAttribute('data-key') || undefined;
};

/** A text field the user typed into and has not left: its text is theirs until they leave it. */
function editedField(el: Element, active: Element | null): el is HTMLInputElement | HTMLTextAreaElement {
  if (el !== active) return false;
  if (el instanceof HTMLTextAreaElement) return el.value !== el.defaultValue;
  return el instanceof HTMLInputElement && el.type !== 'checkbox' && el.type !== 'radio' && el.value !== el.defaultValue;
}

/**
 * Makes the children of `target` equal to `markup`; with `self`, `markup` is one element that
 * takes the place of `target` itself (a card redrawn on its own between renders).
 */
export function patch(target: HTMLElement, markup: SafeHtml, opts: { self?: boolean } = {}): void {
  const active = document.activeElement;
  const caret = caretOf(active);
  morphdom(target, opts.self ? markup.text : `<div>${markup.text}</div>`, {
    childrenOnly: !opts.self,
    getNodeKey: key,
    onBeforeElUpdated(from, to) {
      // An element that says it is drawn from the same inputs as before (`data-v`) is left as it
      // is, children and all: big views then cost only what changed.
      const v = (to as Element).getAttribute('data-v');
      if (v !== null && v === from.getAttribute('data-v')) return false;
      // What the user is typing stays as typed (with its caret); the rest of the element follows.
      if (editedField(from, active)) (to as HTMLInputElement | HTMLTextAreaElement).value = from.value;
      return true;
    },
  });
  keepFocus(active, caret);
}

type Caret = [number, number, 'forward' | 'backward' | 'none'] | null;

function caretOf(el: Element | null): Caret {
  if (!(el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement)) return null;
  try {
    return el.selectionStart === null || el.selectionEnd === null ? null : [el.selectionStart, el.selectionEnd, el.selectionDirection ?? 'none'];
  } catch {
    return null;
  }
}

/**
 * A keyed element the morph moved (a long list drawn from another first row moves every row it
 * keeps) has lost the focus on the way: it gets it back with its caret, unless the focus went
 * somewhere else meanwhile.
 */
function keepFocus(el: Element | null, caret: Caret): void {
  if (!(el instanceof HTMLElement) || el === document.body || !el.isConnected || document.activeElement === el) return;
  if (document.activeElement && document.activeElement !== document.body) return;
  el.focus({ preventScroll: true });
  if (!caret || !(el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement)) return;
  try {
    el.setSelectionRange(caret[0], caret[1], caret[2]);
  } catch {
    /* inputs without a caret */
  }
}
