// "Акт приёма места проведения": built from the settings and the judges' list, or the hand-edited
// copy, which is cleaned again every time it is built.
import { html, JE, raw, type EffectiveSettings, type SafeHtml } from '../foundation';
import { officialName, signatureBlock } from '../documents';
import { cleanMarkup } from './clean';
import { orBlank, reportSheet } from './frame';
import { cityOf } from './front';
import { officialOf, ROLE_CHIEF, ROLE_DOCTOR } from './officials';
import { actTexts } from './texts';

const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();
const ROLE_VENUE = 'Представитель сооружения';
const ROLE_ORG = 'Представитель проводящей организации';

/** What the act misses (the form lists it; the act has empty lines there). */
export function actMissing(s: EffectiveSettings): string[] {
  const out: string[] = [];
  if (!str(s.date)) out.push('дата');
  if (!str(s.address)) out.push('адрес спортсооружения');
  if (!str(s.place)) out.push('место проведения (спортивный зал)');
  if (!str(s.orgRep)) out.push('представитель проводящей организации');
  if (!str(s.venueRep)) out.push('представитель спортсооружения');
  if (!officialOf(ROLE_CHIEF, s).name) out.push('главный судья');
  if (!officialOf(ROLE_DOCTOR, s).name) out.push('врач');
  return out;
}

/** The act's own text (inside its sheet), as the template builds it. */
export function actTemplate(s: EffectiveSettings): SafeHtml {
  const chief = officialOf(ROLE_CHIEF, s).name;
  const doctor = officialOf(ROLE_DOCTOR, s).name;
  const name = (n: string) => orBlank(n ? officialName(n) : '', 14);
  const members = [
    html`<li>главный судья соревнований — ${name(chief)}</li>`,
    html`<li>врач соревнований — ${name(doctor)}</li>`,
    html`<li>представитель сооружения — ${name(str(s.venueRep))}</li>`,
    str(s.orgRep) ? html`<li>представитель проводящей организации — ${name(str(s.orgRep))}</li>` : '',
  ];
  const before = JE().dateInWords(JE().dayBefore(s.date));
  const place = str(s.place);
  const notes = actTexts(s).note.split('\n').map((l) => l.trim());
  while (notes.length && !notes[notes.length - 1]) notes.pop();
  const noteLines = [...notes, ...Array.from({ length: Math.max(0, 3 - notes.length) }, () => '')];
  return html`<div class="rp-band">АКТ ПРИЁМА МЕСТА ПРОВЕДЕНИЯ СОРЕВНОВАНИЯ</div><div class="rp-act-top"><span>${orBlank(JE().dateInWords(s.date), 12)}</span><span>${orBlank(
    str(s.address) || cityOf(s),
    22,
  )}</span></div><p>Мы, комиссия в составе:</p><ul class="rp-members">${members}</ul><p>${html`провели ${orBlank(before, 12)} осмотр места проведения соревнований по адресу: ${orBlank(
    str(s.address),
    22,
  )} — соревнования «${orBlank(str(s.name), 24)}».`}</p><p>Место проведения соревнования подготовлено с соблюдением мер безопасности участников и зрителей.</p><p>Имеется акт технического обследования конструкций сооружения.</p><p>Место проведения соответствует требованиям пожарной безопасности и правилам соревнований по виду спорта.</p><p>Имеются необходимые помещения, оборудование и инвентарь.</p><p>${html`Комиссия приняла решение, что спортивный зал ${orBlank(
    place,
    18,
  )} к проведению соревнований готов.`}</p><p><b>Пояснения (если необходимо)</b></p><div class="rp-notes">${noteLines.map((l) => (l ? html`<div class="rp-note-line">${l}</div>` : html`<div class="rp-line"></div>`))}</div><p><b>Члены комиссии:</b></p>${signatureBlock([
    [ROLE_CHIEF, chief],
    [ROLE_VENUE, str(s.venueRep)],
    [ROLE_DOCTOR, doctor],
    [ROLE_ORG, str(s.orgRep)],
  ])}`;
}

/** The act's text: the hand-edited copy (cleaned now, whatever it holds), else the template. */
export function actBody(s: EffectiveSettings): SafeHtml {
  const custom = actTexts(s).custom;
  // The cleaner writes its output from an allow-list of harmless elements and attributes.
  return custom ? raw(cleanMarkup(custom)) : actTemplate(s);
}

export function actSheet(s: EffectiveSettings): SafeHtml {
  return reportSheet({ key: 'actHall', cls: 'rp-act' }, html`<div class="rp-act-body">${actBody(s)}</div>`, s);
}

