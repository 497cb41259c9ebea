// A new tournament: the sport's defaults for this year with one starting age group.
import { localDate } from '../../engine/dates';
import { DEFAULT_SETTINGS, normSport, startingAges } from '../../engine/presets';
import type { Settings, SportId } from '../../foundation/model/documents';

export { localDate };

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
