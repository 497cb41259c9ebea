// The frame of a report paper: one flowing sheet with the common header (the document's title as
// its kind), the body and the signatures; a landscape paper keeps its orientation inside the full
// report too (a named page of its own).
import { html, type EffectiveSettings, type SafeHtml } from '../foundation';
import { docHeader, signatureBlock, type SignRow } from '../documents';

export interface Frame {
  /** The report key (`data-doc` of the sheet). */
  key: string;
  head?: string | null;
  sign?: readonly SignRow[];
  landscape?: boolean;
  /** Extra classes of the sheet. */
  cls?: string;
}

export function reportSheet(f: Frame, body: SafeHtml, s: EffectiveSettings): SafeHtml {
  const cls = `doc-flow rp-doc${f.landscape ? ' rp-land' : ''}${f.cls ? ` ${f.cls}` : ''}`;
  return html`<section class="${cls}" data-doc="${f.key}">${f.head ? docHeader(f.head, null, null, s) : ''}${body}${
    f.sign?.length ? html`<footer class="rp-sign">${signatureBlock(f.sign)}</footer>` : ''
  }</section>`;
}

/** An empty line to write on by hand, of about `em` letters. */
export const blank = (em = 14): SafeHtml => html`<span class="rp-blank" style="${`min-width:${em}em`}"></span>`;

/** A value, or an empty line in its place. */
export const orBlank = (v: string, em = 14): SafeHtml | string => (v.trim() ? v : blank(em));
