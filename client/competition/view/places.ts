// The places list of a category, and the button that corrects it.
import { JE, html, join, type SafeHtml } from '../../foundation';
import { clubLine, type PlaceRow, type ViewCtx } from './context';

/** "3" or "3 (2)" for a shared third place of the games. */
export function placeText(row: PlaceRow): string {
  return row.sub ? `${row.place} (${row.sub})` : String(row.place);
}

function entry(v: ViewCtx, row: PlaceRow): SafeHtml {
  const fixed = !v.print && Object.prototype.hasOwnProperty.call(v.cat.placeFix ?? {}, row.id);
  const cls = `pl${row.place <= 3 ? ` p${row.place}` : ''}${fixed ? ' fixed' : ''}`;
  const club = clubLine(v.athletes[row.id]);
  return html`<li class="${cls}" data-key="${`pl-${row.id}`}"${fixed ? html` title="Место исправлено вручную"` : ''}><span class="pl-n">${placeText(row)}</span><span class="pl-who"><span class="pl-name">${v.name(
    row.id,
  )}</span>${club ? html`<small>${club}</small>` : ''}</span></li>`;
}

/** The rows of the places list; groups of four get a heading per group. */
export function placesList(v: ViewCtx, rows: readonly PlaceRow[]): SafeHtml {
  if (!rows.length) return html``;
  const grouped = rows.some((r) => r.group);
  if (!grouped) return html`<ol class="places">${rows.map((r) => entry(v, r))}</ol>`;
  const keys = [...new Set(rows.map((r) => r.group ?? ''))];
  return html`<div class="pl-groups">${join(
    keys.map(
      (k) =>
        html`<div class="pl-g"><h4 class="pl-group">${`Подгруппа ${JE().groupLetter(k)}`}</h4><ol class="places">${rows.filter((r) => (r.group ?? '') === k).map((r) => entry(v, r))}</ol></div>`,
    ),
  )}</div>`;
}

/** "Исправить места" under a category that has places (screen only). */
export function fixButton(v: ViewCtx, rows: readonly PlaceRow[]): SafeHtml {
  if (v.print || !rows.length) return html``;
  return html`<button type="button" class="btn small" data-act="fixPlaces" data-id="${v.cat.id}">Исправить места</button>`;
}

/** The block "Места": the list, or the note until places are known. */
export function placesBlock(v: ViewCtx, note: string): SafeHtml {
  if (v.blank) return html``;
  const p = JE().computePlaces(v.cat, v.settings);
  const rows = p.rows;
  return html`<div class="places-block"><h3>Места</h3>${rows.length ? placesList(v, rows) : ''}${
    !p.finished && note && !v.print ? html`<p class="mute small">${note}</p>` : ''
  }${fixButton(v, rows)}</div>`;
}
