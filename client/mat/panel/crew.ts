// The judges the panel shows, as stored by the judges' panel: the mat's crew line and the
// referees assigned to a final or bronze bout. Shown here, never edited.
import type { Settings } from '../../foundation';

const ROLES = ['chief', 'ref', 'side', 'sec'] as const;
type Role = (typeof ROLES)[number];

const TITLES: Readonly<Record<Role, [string, string]>> = {
  chief: ['Руководитель татами', 'Руководитель ковра'],
  ref: ['Рефери', 'Арбитр'],
  side: ['Судья', 'Боковой судья'],
  sec: ['Судья-секундометрист', 'Судья-секундометрист'],
};

export function crewTitle(role: Role, sport: unknown): string {
  return TITLES[role][sport === 'judo' || sport === undefined ? 0 : 1];
}

/** How a stored place reads as a name: the judges' panel plugs in its lookup (places hold judges' ids). */
type PlaceName = (settings: Pick<Settings, 'judges'>, ref: string) => string;
let placeName: PlaceName = (_s, ref) => ref;
export function setPlaceName(fn: PlaceName): void {
  placeName = fn;
}

const names = (settings: Pick<Settings, 'judges'>, v: unknown): string[] =>
  (Array.isArray(v) ? v : []).map((x) => (typeof x === 'string' && x.trim() ? placeName(settings, x.trim()) : '')).filter(Boolean);

/** The crew of a mat by role: the stored crews, or, before crews existed, judges marked with the mat. */
export function matCrew(settings: Pick<Settings, 'matCrew' | 'judges'>, mat: number): Record<Role, string[]> {
  const out: Record<Role, string[]> = { chief: [], ref: [], side: [], sec: [] };
  const crews = settings.matCrew;
  if (crews && typeof crews === 'object') {
    const c = crews[String(mat)];
    if (c && typeof c === 'object') for (const r of ROLES) out[r] = names(settings, c[r]);
    return out;
  }
  for (const j of Array.isArray(settings.judges) ? settings.judges : []) {
    if (!j || typeof j !== 'object') continue;
    const rec = j as { name?: unknown; role?: unknown; mat?: unknown };
    const name = typeof rec.name === 'string' ? rec.name.trim() : '';
    if (!name || Number(rec.mat) !== mat) continue;
    out[rec.role === 'Руководитель ковра' ? 'chief' : 'side'].push(name);
  }
  return out;
}

/** "Руководитель татами: … · Рефери: …, …": the roles that have names; "" when none has. */
export function crewLine(settings: Pick<Settings, 'matCrew' | 'judges' | 'sport'>, mat: number): string {
  const crew = matCrew(settings, mat);
  return ROLES.filter((r) => crew[r].length > 0)
    .map((r) => `${crewTitle(r, settings.sport)}: ${crew[r].join(', ')}`)
    .join(' · ');
}

/** "Судьи схватки: … (рефери), …, …" for a bout with assigned referees; "" otherwise. */
export function boutReferees(settings: Pick<Settings, 'finalRefs' | 'judges'>, catId: string, boutId: string): string {
  const refs = settings.finalRefs?.[`${catId}|${boutId}`];
  if (!Array.isArray(refs)) return '';
  const [ref, ...judges] = refs.map((x) => (typeof x === 'string' && x.trim() ? placeName(settings, x.trim()) : ''));
  const parts = [ref ? `${ref} (рефери)` : '', ...judges.filter(Boolean)].filter(Boolean);
  return parts.length ? `Судьи схватки: ${parts.join(', ')}` : '';
}
