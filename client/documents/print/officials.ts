// Who signs the documents and who judges on each mat. The judges' list is read through this one
// place: the judges' panel plugs its own reading in with `setOfficialsSource`; until it does (or
// where it knows nobody) the settings' officials stand.
import { JE, type EffectiveSettings } from '../../foundation';

export const ROLE_CHIEF = 'Главный судья соревнований';
export const ROLE_DEPUTY = 'Зам. главного судьи';
export const ROLE_SECRETARY = 'Главный секретарь';

export interface OfficialsSource {
  /** Full names holding a position ("Главный судья соревнований", …), in list order. */
  names?(role: string, s: EffectiveSettings): readonly string[] | null | undefined;
  /** A mat's crew as documents print it: [crew role title, names] in crew order. */
  crew?(mat: number, s: EffectiveSettings): ReadonlyArray<readonly [string, readonly string[]]> | null | undefined;
}

let source: OfficialsSource = {};

export function setOfficialsSource(s: OfficialsSource): void {
  source = s;
}

const clean = (list: readonly unknown[]): string[] => list.map((x) => String(x ?? '').trim()).filter(Boolean);

/** The settings' own field for a position (the deputies' field may list several, joined by ", "). */
function settingsNames(role: string, s: EffectiveSettings): string[] {
  if (role === ROLE_CHIEF) return clean([s.judge]);
  if (role === ROLE_SECRETARY) return clean([s.secretary]);
  if (role === ROLE_DEPUTY) return clean(String(s.deputy ?? '').split(','));
  return [];
}

/** The names holding a position: the plugged-in reading, else the judges' list, else the settings. */
export function officialNames(role: string, s: EffectiveSettings): string[] {
  const plugged = source.names?.(role, s);
  if (plugged && clean(plugged).length) return clean(plugged);
  const list = Array.isArray(s.judges) ? s.judges : [];
  const fromList = clean(list.filter((j) => j && String(j.role ?? '').trim() === role).map((j) => j.name));
  return fromList.length ? fromList : settingsNames(role, s);
}

const CREW_KEYS = ['chief', 'ref', 'side', 'sec'] as const;

/** A mat's crew: the plugged-in reading, else the stored crews with the sport's role titles. */
export function crewOf(mat: number, s: EffectiveSettings): Array<readonly [string, string[]]> {
  const plugged = source.crew?.(mat, s);
  if (plugged) return plugged.map(([t, n]) => [t, clean(n)] as const).filter(([, n]) => n.length > 0);
  const crew = s.matCrew?.[String(mat)];
  if (!crew || typeof crew !== 'object') return [];
  const w = JE().sportWords(s.sport, s.disc);
  const judo = w.sport === 'judo';
  const titles: Record<(typeof CREW_KEYS)[number], string> = {
    chief: judo ? 'Руководитель татами' : 'Руководитель ковра',
    ref: judo ? 'Рефери' : 'Арбитр',
    side: judo ? 'Судья' : 'Боковой судья',
    sec: 'Судья-секундометрист',
  };
  const out: Array<readonly [string, string[]]> = [];
  for (const k of CREW_KEYS) {
    const names = Array.isArray(crew[k]) ? clean(crew[k] as unknown[]) : [];
    if (names.length) out.push([titles[k], names] as const);
  }
  return out;
}
