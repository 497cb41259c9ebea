// The tournament the result documents are built from: the live one, or a history entry's data,
// each with its own effective settings. Building never touches the live data.
import { buildSport, JE, settings, state, type Athlete, type Category, type EffectiveSettings, type Settings } from '../foundation';
import { officialNames, ROLE_CHIEF, ROLE_SECRETARY } from '../documents';

export interface Tournament {
  settings: EffectiveSettings;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
}

/** The live tournament. */
export function liveTournament(): Tournament {
  return { settings: settings(), athletes: state.athletes, cats: state.cats };
}

const effective = new WeakMap<object, EffectiveSettings>();

/** A stored tournament's data (a history entry's or a copy's). */
export function storedTournament(d: { settings: Settings | null; athletes: Tournament['athletes']; cats: Tournament['cats'] }): Tournament {
  const doc = d.settings ?? {};
  let s = effective.get(doc);
  if (!s) effective.set(doc, (s = JE().effectiveSettingsOf(doc, buildSport())));
  return { settings: s, athletes: d.athletes ?? {}, cats: d.cats ?? {} };
}

/** The chief judge and the chief secretary as the site data names them. */
export function siteOfficials(s: EffectiveSettings): { chief: string; secretary: string } {
  return { chief: officialNames(ROLE_CHIEF, s).join(', '), secretary: officialNames(ROLE_SECRETARY, s).join(', ') };
}

type SiteData = ReturnType<ReturnType<typeof JE>['siteData']>;
const siteCache = new WeakMap<object, { cats: object; settings: object; value: SiteData }>();

/** The site data of a tournament (the same object while its documents stay the same). */
export function siteDataOf(t: Tournament): SiteData {
  const hit = siteCache.get(t.athletes);
  if (hit && hit.cats === t.cats && hit.settings === t.settings) return hit.value;
  const value = JE().siteData({ settings: t.settings, athletes: t.athletes, cats: t.cats }, t.settings, siteOfficials(t.settings));
  siteCache.set(t.athletes, { cats: t.cats, settings: t.settings, value });
  return value;
}
