// Folded sections keep their open or closed state across renders: screens are rebuilt on every
// change, and a section the user just opened must not close under their hands.
import { attrs, type SafeHtml } from '../kit/html';

const state = new Map<string, boolean>();
let installed = false;

/** The attributes of a `<details>` element whose state is remembered under `key`. */
export function foldAttrs(key: string, openByDefault = false): SafeHtml {
  return attrs({ 'data-fold': key, open: state.get(key) ?? openByDefault });
}

export function installFoldTracking(): void {
  if (installed || typeof document === 'undefined') return;
  installed = true;
  // `toggle` does not bubble: listen while it travels down.
  document.addEventListener(
    'toggle',
    (ev) => {
      const d = ev.target;
      if (d instanceof HTMLDetailsElement && d.dataset.fold) state.set(d.dataset.fold, d.open);
    },
    true,
  );
}
