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
}
