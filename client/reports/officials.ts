// The officials the report papers name: from the judges' list (with category and city where it
// has them), the settings' head judge and chief secretary standing in when the list has nobody.
import { type EffectiveSettings } from '../foundation';
import { officialName, officialNames, ROLE_CHIEF, ROLE_SECRETARY } from '../documents';
import { judgesOf, POSITIONS } from '../judges';

export const ROLE_WEIGH = 'Судья на взвешивании';
export const ROLE_DOCTOR = 'Врач соревнований';
export { officialNames, POSITIONS, ROLE_CHIEF, ROLE_SECRETARY };

export interface Official {
  /** Full name, "" when nobody holds the role. */
  name: string;
  cat: string;
  city: string;
}

/** The first official of a role, with the list's category and city. */
export function officialOf(role: string, s: EffectiveSettings): Official {
  const name = officialNames(role, s)[0] ?? '';
  const rec = name ? judgesOf(s).find((j) => j.role === role && j.name === name) : undefined;
  return { name, cat: rec?.cat ?? '', city: rec?.city ?? '' };
}

/** "Иванов И.И., ВК (г. Тула)": the short name, the category and the city, or "". */
export function officialLine(o: Official): string {
  if (!o.name) return '';
  const city = o.city ? ` (${/^г\.\s?/.test(o.city) ? o.city : `г. ${o.city}`})` : '';
  return `${officialName(o.name)}${o.cat ? `, ${o.cat}` : ''}${city}`;
}
