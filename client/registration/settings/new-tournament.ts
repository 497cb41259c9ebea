// A new tournament: the sport's defaults for this year with one starting age group.
import { DEFAULT_SETTINGS, normSport, startingAges } from '../../engine/presets';
import type { Settings, SportId } from '../../foundation/model/documents';

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** The calendar date where the secretary is, "YYYY-MM-DD" (a tournament created after midnight UTC+3 is still today). */
export function localDate(now: Date): string {
  return `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}

/** The settings document of a new tournament; the creating device becomes the main computer. */
export function newTournament(sport: SportId | string, adminId: string, now = new Date()): Settings {
  const sp = normSport(sport);
  const year = now.getFullYear();
  const s = DEFAULT_SETTINGS(year, sp);
  s.ages = startingAges(sp, year);
  s.date = localDate(now);
  if (adminId) s.adminId = adminId;
  return s;
}
