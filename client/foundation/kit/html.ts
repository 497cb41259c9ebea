// Markup that is safe by default. `html` escapes every value put into it; only SafeHtml (another
// template, or `raw()` of a fragment the code itself made) goes in as markup. A forgotten escape
// cannot happen: there is no way to put a plain string into a template unescaped.
const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Replaces `&`, `<`, `>`, `"` and `'` by their character entities. */
export function escapeHtml(text: unknown): string {
  return String(text ?? '').replace(/[&<>"']/g, (c) => ENTITIES[c]!);
}

const BRAND: unique symbol = Symbol('SafeHtml');

/** Markup built by `html` or marked by `raw`; its text is ready to go into a page. */
export interface SafeHtml {
  readonly [BRAND]: true;
  readonly text: string;
  toString(): string;
}

class Markup implements SafeHtml {
  readonly [BRAND] = true as const;
  constructor(readonly text: string) {}
  toString(): string {
    return this.text;
  }
}

export function isSafeHtml(v: unknown): v is SafeHtml {
  return v instanceof Markup;
}

/** Trusted markup: only for fragments this code made itself (an SVG drawn here, a built page part). */
export function raw(markup: string): SafeHtml {
  return new Markup(markup);
}

export const EMPTY: SafeHtml = raw('');

/** What a template takes: text (escaped), numbers, markup, lists of these; null, undefined and false give nothing. */
export type HtmlValue = SafeHtml | string | number | boolean | null | undefined | readonly HtmlValue[];

function piece(v: HtmlValue): string {
  if (v === null || v === undefined || v === false) return '';
  if (v instanceof Markup) return v.text;
  if (Array.isArray(v)) {
    let out = '';
    for (const x of v) out += piece(x);
    return out;
  }
  return escapeHtml(v);
}

/** The tagged template: every `${value}` is escaped unless it is SafeHtml. */
export function html(strings: TemplateStringsArray, ...values: readonly HtmlValue[]): SafeHtml {
  let out = strings[0]!;
  for (let i = 0; i < values.length; i++) out += piece(values[i]!) + strings[i + 1]!;
  return new Markup(out);
}

/** Joins markup pieces (text pieces are escaped). */
export function join(parts: readonly HtmlValue[], separator: HtmlValue = ''): SafeHtml {
  const sep = piece(separator);
  return new Markup(parts.map(piece).join(sep));
}

export type Attrs = Record<string, string | number | boolean | null | undefined>;

/** ` name="value"` for each attribute; true gives a bare attribute, false, null and undefined none. */
export function attrs(a: Attrs): SafeHtml {
  let out = '';
  for (const [k, v] of Object.entries(a)) {
    if (v === null || v === undefined || v === false) continue;
    if (!/^[a-zA-Z_:][-a-zA-Z0-9_:.]*$/.test(k)) throw new Error(`bad attribute name ${k}`);
    out += v === true ? ` ${k}` : ` ${k}="${escapeHtml(v)}"`;
  }
  return new Markup(out);
}

/** The `<option>` elements of a list of [value, text], with `current` selected. */
export function options(list: ReadonlyArray<readonly [string, string]>, current: string): SafeHtml {
  return join(list.map(([v, t]) => html`<option value="${v}"${v === current ? raw(' selected') : ''}>${t}</option>`));
}

/** A labelled field: `<div class="field"><label for>…</label>control</div>`. */
export function field(label: string, control: SafeHtml, forId?: string, cls = ''): SafeHtml {
  return html`<div class="${cls ? `field ${cls}` : 'field'}"><label${forId ? attrs({ for: forId }) : ''}>${label}</label>${control}</div>`;
}

/** A control inside its label: `<label class="field">label control</label>`. */
export function labelled(label: string, control: SafeHtml): SafeHtml {
  return html`<label class="field">${label}${control}</label>`;
}
