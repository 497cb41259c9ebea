// A new tournament: the sport's defaults for this year with one starting age group.
import { JE } from '../../foundation';
import type { Settings, SportId } from '../../foundation';

/** The local calendar date, "YYYY-MM-DD". */
export const localDate = (now: Date): string => JE().localDate(now);

/** The settings document of a new tournament; the creating device becomes the main computer. */
export function newTournament(sport: SportId | string, adminId: string, now = new Date()): Settings {
  const sp = JE().normSport(sport);
  const year = now.getFullYear();
  const s = JE().DEFAULT_SETTINGS(year, sp);
  s.ages = JE().startingAges(sp, year);
  s.date = JE().localDate(now);
  if (adminId) s.adminId = adminId;
  return s;
}
