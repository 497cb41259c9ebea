// Effective settings: the stored settings document as every screen reads it.
// Corrections are applied on reading only; they reach the store when the settings are next saved.
import { DEFAULT_SETTINGS, DEFAULT_TEAM_PTS, groupName, normSport } from './presets';
import type { AgeGroup, EffectiveSettings, Settings, SportId } from '../model/documents';
import { referenceYear } from '../model/reference-year';

export { referenceYear };

/** Team points of older builds that now read as the current default. */
const OLD_TEAM_PTS = new Set(['1:10,2:7,3:5,5:3,7:1', '1:10,2:7,3:5,5:3']);

function correct(doc: Settings, buildSport: SportId | null, now: Date): EffectiveSettings {
  const year = referenceYear(doc, now);
  const sport = doc.sport === undefined ? (buildSport ?? 'judo') : normSport(doc.sport);
  const defaults = DEFAULT_SETTINGS(year, sport);
  const s = { ...doc } as EffectiveSettings;
  // A stored document may lack any field: the sport's defaults stand in for the missing ones.
  for (const [k, v] of Object.entries(defaults)) if (s[k] === undefined) s[k] = v;
  s.sport = sport;
  if (!s.tatamiSet && s.tatami === 2 && sport !== 'games') s.tatami = 3;
  if (typeof s.teamPts === 'string' && OLD_TEAM_PTS.has(s.teamPts.replace(/\s+/g, ''))) s.teamPts = DEFAULT_TEAM_PTS;
  let ages: AgeGroup[] = Array.isArray(s.ages) ? s.ages : (defaults.ages ?? []);
  if (sport === 'games') ages = ages.slice(0, 3);
  s.ages = ages.map((g) => ({ ...g, name: groupName(g, year) }));
  return s;
}

function defaultsFor(buildSport: SportId | null, now: Date): EffectiveSettings {
  const year = now.getFullYear();
  const d = DEFAULT_SETTINGS(year, buildSport ?? 'judo') as EffectiveSettings;
  d.ages = d.ages.map((g) => ({ ...g, name: groupName(g, year) }));
  return d;
}

/**
 * Caches the effective settings by the identity of the stored document (the replica replaces the
 * document on every change), and for a missing document by the current year.
 */
export class EffectiveSettingsCache {
  private doc: Settings | null | undefined = undefined;
  private year = 0;
  private value: EffectiveSettings | null = null;

  constructor(private readonly buildSport: () => SportId | null) {}

  get(doc: Settings | null, now = new Date()): EffectiveSettings {
    const year = now.getFullYear();
    if (this.value && this.doc === doc && (doc !== null || this.year === year)) return this.value;
    this.doc = doc;
    this.year = year;
    this.value = doc ? correct(doc, this.buildSport(), now) : defaultsFor(this.buildSport(), now);
    return this.value;
  }
}

export function effectiveSettingsOf(doc: Settings | null, buildSport: SportId | null = null, now = new Date()): EffectiveSettings {
  return doc ? correct(doc, buildSport, now) : defaultsFor(buildSport, now);
}
