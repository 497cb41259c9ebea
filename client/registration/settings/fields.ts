// Markup of the form fields of the tournament screen; drafted fields show unsaved edits.
import { attrs, html, options, type Attrs, type SafeHtml } from '../../foundation';
import { shown, type DraftHolder } from './drafts';

export { attrs, type Attrs };

/** An input of a draft form: rendered from `stored`, showing the user's unsaved text over it. */
export function draftInput(ui: DraftHolder, form: string, name: string, stored: string, a: Attrs = {}): SafeHtml {
  const value = shown(ui, form, name, stored);
  return html`<input${attrs({ type: 'text', ...a, name, id: a.id ?? fieldId(form, name), value, 'data-base': stored })}>`;
}

export function draftSelect(ui: DraftHolder, form: string, name: string, stored: string, list: ReadonlyArray<[string, string]>, a: Attrs = {}): SafeHtml {
  const value = shown(ui, form, name, stored);
  return html`<select${attrs({ ...a, name, id: a.id ?? fieldId(form, name), 'data-base': stored })}>${options(list, value)}</select>`;
}

export { field } from '../../foundation';

export const fieldId = (form: string, name: string): string => `f_${form}_${name}`;

/** 0.5 → "0,5". */
export const commaNumber = (n: number): string => String(n).replace('.', ',');
