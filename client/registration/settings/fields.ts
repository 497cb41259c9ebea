// Markup of the form fields of the tournament screen; drafted fields show unsaved edits.
import { escapeHtml } from '../../foundation/shell/escape';
import type { Ui } from '../../foundation/shell/ui-state';
import { shown } from './drafts';

export type Attrs = Record<string, string | number | boolean | null | undefined>;

export function attrs(a: Attrs): string {
  let out = '';
  for (const [k, v] of Object.entries(a)) {
    if (v === null || v === undefined || v === false) continue;
    out += v === true ? ` ${k}` : ` ${k}="${escapeHtml(v)}"`;
  }
  return out;
}

/** An input of a draft form: rendered from `stored`, showing the user's unsaved text over it. */
export function draftInput(ui: Ui, form: string, name: string, stored: string, a: Attrs = {}): string {
  const value = shown(ui, form, name, stored);
  return `<input${attrs({ type: 'text', ...a, name, id: a.id ?? fieldId(form, name), value, 'data-base': stored })}>`;
}

export function draftSelect(ui: Ui, form: string, name: string, stored: string, options: ReadonlyArray<[string, string]>, a: Attrs = {}): string {
  const value = shown(ui, form, name, stored);
  const opts = options
    .map(([v, label]) => `<option value="${escapeHtml(v)}"${v === value ? ' selected' : ''}>${escapeHtml(label)}</option>`)
    .join('');
  return `<select${attrs({ ...a, name, id: a.id ?? fieldId(form, name), 'data-base': stored })}>${opts}</select>`;
}

/** A labelled field; `forId` ties the label to its control. */
export function field(label: string, control: string, forId?: string, cls = ''): string {
  return `<div class="field${cls ? ` ${cls}` : ''}"><label${forId ? ` for="${escapeHtml(forId)}"` : ''}>${escapeHtml(label)}</label>${control}</div>`;
}

export const fieldId = (form: string, name: string): string => `f_${form}_${name}`;

/** 0.5 → "0,5". */
export const commaNumber = (n: number): string => String(n).replace('.', ',');
