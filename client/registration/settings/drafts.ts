// Unsaved edits of the tournament screen's forms survive re-rendering.
//
// The screen is rebuilt whenever any device changes data; a form half filled in must not fall back
// to the stored values then. Every field of a form marked `data-draft` carries in `data-base` the
// value it was rendered from; what the user types is kept in the screen state together with that
// base, and shown again as long as the stored value it was typed over has not changed meanwhile.
export interface Draft {
  value: string;
  base: string;
}
export type Drafts = Record<string, Record<string, Draft>>;

/** Where the drafts are kept: the tournament screen's state. */
export interface DraftHolder {
  drafts: Drafts;
}

function drafts(ui: DraftHolder): Drafts {
  return ui.drafts;
}

/** The value a field shows: the user's unsaved text, unless the stored value changed under it. */
export function shown(ui: DraftHolder, form: string, name: string, stored: string): string {
  const d = ui.drafts[form]?.[name];
  return d && d.base === stored ? d.value : stored;
}

export function keep(ui: DraftHolder, form: string, name: string, value: string, base: string): void {
  const all = drafts(ui);
  const f = (all[form] ??= {});
  if (value === base) delete f[name];
  else f[name] = { value, base };
}

export function forget(ui: DraftHolder, form?: string): void {
  if (form === undefined) ui.drafts = {};
  else delete drafts(ui)[form];
}

/** Records an edit of a field inside a draft form; returns the form's name, or null for other fields. */
export function recordEdit(ui: DraftHolder, el: EventTarget | null): string | null {
  if (!(el instanceof HTMLInputElement || el instanceof HTMLSelectElement || el instanceof HTMLTextAreaElement)) return null;
  const base = el.dataset.base;
  const form = el.form?.dataset.draft;
  if (base === undefined || !form || !el.name) return null;
  const value = el instanceof HTMLInputElement && el.type === 'checkbox' ? (el.checked ? '1' : '') : el.value;
  keep(ui, form, el.name, value, base);
  return form;
}
