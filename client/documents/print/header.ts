// The header every document opens with, and the signature lines it closes with.
import { html, join, settings as currentSettings, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { officialName } from './names';
import { officialNames, ROLE_CHIEF, ROLE_DEPUTY, ROLE_SECRETARY } from './officials';

const DAY_MS = 86_400_000;

function dmy(t: number): string {
  const d = new Date(t);
  return `${String(d.getUTCDate()).padStart(2, '0')}.${String(d.getUTCMonth() + 1).padStart(2, '0')}.${d.getUTCFullYear()}`;
}

/** "30.05.2026", or "30.05.2026 – 31.05.2026" for a tournament of several days; "" without a date. */
export function tournamentDates(s: Pick<EffectiveSettings, 'date' | 'days'>): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(s.date ?? '').trim());
  if (!m) return '';
  const first = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  const days = Math.floor(Number(s.days));
  return days > 1 ? `${dmy(first)} – ${dmy(first + (days - 1) * DAY_MS)}` : dmy(first);
}

const AGE_PART = /\d{4}\s*[–—-]\s*\d{4}|г\.\s*р\.|(^|[^а-яё])лет([^а-яё]|$)/i;

/** True for a text that states ages: a year range, "г.р." or "лет". */
export const statesAge = (text: string): boolean => AGE_PART.test(text);

/**
 * What the highlighted box of the kind line shows of a category text: the parts (split at ", ")
 * that state ages are dropped. A games stage in front of the age ("Игра «…»: 2012–2013 г.р.")
 * stays, so the two stages of one weight are told apart.
 */
export function categoryBoxText(text: string): string {
  let lead = '';
  const kept: string[] = [];
  for (const part of text.split(', ')) {
    if (!AGE_PART.test(part)) {
      kept.push(part);
      continue;
    }
    const colon = part.lastIndexOf(': ');
    if (colon > 0 && !AGE_PART.test(part.slice(0, colon))) lead = `${part.slice(0, colon)}: `;
  }
  return lead + kept.join(', ');
}

/**
 * The header: the organising body, the tournament, place and dates, the document's kind between
 * two rules (with the category, without its ages, in a box at the right end), the system line
 * (the part of the category text after " · ") and the sub line.
 */
export function docHeader(kind: string, sub?: string | null, categoryText?: string | null, s: EffectiveSettings = currentSettings()): SafeHtml {
  const where = [String(s.place ?? '').trim(), tournamentDates(s)].filter(Boolean).join(' · ');
  const cat = String(categoryText ?? '');
  const dot = cat.indexOf(' · ');
  const catMain = dot >= 0 ? cat.slice(0, dot) : cat;
  const system = dot >= 0 ? cat.slice(dot + 3) : '';
  const box = catMain ? categoryBoxText(catMain) : '';
  return html`<header class="doc-head">${s.orgName ? html`<div class="doc-org">${s.orgName}</div>` : ''}${
    s.name ? html`<div class="doc-tname">${s.name}</div>` : ''
  }${where ? html`<div class="doc-where">${where}</div>` : ''}<div class="doc-kind"><span class="doc-kind-t">${kind}</span>${
    box ? html`<span class="doc-cat">${box}</span>` : ''
  }</div>${system ? html`<div class="doc-sys">${system}</div>` : ''}${sub ? html`<div class="doc-sub">${sub}</div>` : ''}</header>`;
}

/** One row of signatures: the role and the names holding it (none: an empty line captioned "ф.и.о."). */
export type SignRow = readonly [role: string, names?: string | readonly string[] | null];

/** The signature lines; rows without a role are left out. */
export function signatureBlock(rows: readonly SignRow[]): SafeHtml {
  const shown = rows.filter(([role]) => String(role ?? '').trim());
  if (!shown.length) return html``;
  return html`<div class="doc-sign">${join(
    shown.map(([role, names]) => {
      const list = (Array.isArray(names) ? names : [names]).map((n) => officialName(n)).filter(Boolean);
      const name = list.length
        ? html`<span class="doc-sign-name">${list.join(', ')}</span>`
        : html`<span class="doc-sign-name empty"><span class="doc-sign-blank"></span><span class="doc-sign-cap">ф.и.о.</span></span>`;
      return html`<div class="doc-sign-row"><span class="doc-sign-role">${role}</span><span class="doc-sign-line"></span>${name}</div>`;
    }),
  )}</div>`;
}

/** The standard rows of protocols: the chief judge, the deputy (only when someone is one), the chief secretary. */
export function officialsRows(s: EffectiveSettings = currentSettings()): SignRow[] {
  const rows: SignRow[] = [[ROLE_CHIEF, officialNames(ROLE_CHIEF, s)]];
  const deputies = officialNames(ROLE_DEPUTY, s);
  if (deputies.length) rows.push([ROLE_DEPUTY, deputies]);
  rows.push([ROLE_SECRETARY, officialNames(ROLE_SECRETARY, s)]);
  return rows;
}

export function officialsBlock(s: EffectiveSettings = currentSettings()): SafeHtml {
  return signatureBlock(officialsRows(s));
}
