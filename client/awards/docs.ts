// The award group's papers: the medal winners' lists and the diplomas printed into blanks.
import { html, JE, type Athlete, type EffectiveSettings, type SafeHtml } from '../foundation';
import { docHeader, officialsBlock, wholeName, type PrintDoc } from '../documents';
import { FIELD_KEYS, FONTS, fieldText, pageSize, podium, type CatState, type DipTemplate, type FieldValues } from './model';

export const PRIZE_FILE = 'prizery.html';
export const DIPLOMA_FILE = 'diplomy.html';
export const DIPLOMA_TEST_FILE = 'diplom-proba.html';

type PlaceRow = CatState['rows'][number];

export const placeLabel = (r: Pick<PlaceRow, 'place' | 'sub'>): string => `${r.place}${r.sub ? ` (${r.sub})` : ''}`;

/** The name with the group of four it came from, when places were shared between groups. */
export function nameWithGroup(a: Athlete | undefined, r: PlaceRow, id: string): string {
  const name = wholeName(a?.name ?? id);
  return r.group ? `${name} (гр. ${JE().cyrGroups(r.group)})` : name;
}

function prizeTable(c: CatState, athletes: Readonly<Record<string, Athlete>>): SafeHtml {
  const rows = podium(c.rows);
  return html`<div class="ng-doc-cat" data-cat="${c.cat.id}"><h3>${c.cat.title}</h3><table class="ng-doc-table"><tbody>${rows.map((r) => {
    const a = athletes[r.id];
    return html`<tr><td class="ng-doc-pl">${placeLabel(r)}</td><td>${nameWithGroup(a, r, r.id)}</td><td>${a?.club ?? ''}</td><td>${a?.rank ?? ''}</td></tr>`;
  })}</tbody></table></div>`;
}

/** "Призёры": places 1–3 of each category given. */
export function prizeDoc(cats: readonly CatState[], athletes: Readonly<Record<string, Athlete>>, s: EffectiveSettings): PrintDoc | null {
  if (!cats.length) return null;
  return {
    title: 'Призёры',
    body: html`<section class="doc-flow ng-doc">${docHeader('Награждение', null, null, s)}${cats.map((c) => prizeTable(c, athletes))}<footer class="ng-doc-foot">${officialsBlock(s)}</footer></section>`,
  };
}

export interface DiplomaPage {
  values: FieldValues;
}

/** The positioned texts of one diploma: at (x + dx, y + dy) mm, aligned about x, never wrapped. */
export function diplomaTexts(t: DipTemplate, values: FieldValues, shift: { dx: number; dy: number }): SafeHtml {
  return html`${FIELD_KEYS.map((k) => {
    const fd = t.fields[k];
    if (!fd.on) return '';
    const text = fieldText(k, fd, values[k], t.upper);
    if (!text) return '';
    // Every number is the template's own (read and clamped), so the style holds nothing from outside.
    const style = `left:${fd.x + shift.dx}mm;top:${fd.y + shift.dy}mm;font-size:${fd.size}pt;font-weight:${fd.bold ? 700 : 400}`;
    return html`<div class="dip-t dip-${fd.align}" data-f="${k}" style="${style}">${text}</div>`;
  })}`;
}

/** "diplomy.html": one page of the sheet's size per diploma, zero margins, the scan optionally behind. */
export function diplomaDoc(t: DipTemplate, pages: readonly DiplomaPage[], scan: string | null, title = 'Дипломы'): PrintDoc | null {
  if (!pages.length) return null;
  const page = pageSize(t.orient);
  const size = `width:${page.w}mm;height:${page.h - 0.5}mm;font-family:${FONTS[t.font].css}`;
  const bg = scan && /^data:image\/(jpeg|png|webp);base64,[A-Za-z0-9+/=]+$/.test(scan) ? scan : null;
  return {
    title,
    landscape: t.orient === 'land',
    body: html`${pages.map(
      (p) =>
        html`<section class="dip-page dip-${t.orient}" style="${size}">${bg ? html`<img class="dip-bg" src="${bg}" alt="">` : ''}${diplomaTexts(t, p.values, { dx: t.dx, dy: t.dy })}</section>`,
    )}`,
  };
}
