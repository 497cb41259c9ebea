// Who may stand for a team in a weight, and who stands there without a choice.
import type { Athlete, Settings } from '../../model/documents';
import { referenceYear } from '../../model/reference-year';
import { ageGroupFor, normWeight, weightFor } from '../athletes';
import { teamData } from './data';

type Athletes = Readonly<Record<string, Athlete | undefined>>;

const clubKey = (club: unknown): string => (typeof club === 'string' ? club.trim().toLowerCase() : '');

/** The weight category the athlete competes in: the assigned one, else from the weight or the declared one. */
function weightOf(a: Athlete, settings: Settings, age: string, g: string): string {
  if (typeof a.cat === 'string' && a.cat) return normWeight(a.cat);
  const w = weightFor(settings, age, g, typeof a.kg === 'number' ? a.kg : null);
  if (w) return w;
  return normWeight(a.decl);
}

interface Index {
  /** Club key → weight → eligible athletes, main ones first, then by weight. */
  byClub: Map<string, Map<string, Athlete[]>>;
}

// Per athletes collection, one index per settings object: screens reading with different (but
// equal) settings objects do not rebuild each other's index.
const cache = new WeakMap<object, WeakMap<object, Index>>();

function build(athletes: Athletes, settings: Settings): Index {
  const t = teamData(settings);
  const year = referenceYear(settings, new Date());
  const byClub = new Map<string, Map<string, Athlete[]>>();
  for (const a of Object.values(athletes)) {
    if (!a || a.status === 'out' || !(typeof a.kg === 'number' && a.kg > 0)) continue;
    if (a.g !== t.g) continue;
    const age = a.age || ageGroupFor(settings, Number(a.by), year);
    if (age !== t.age) continue;
    const key = clubKey(a.club);
    if (!key) continue;
    const w = weightOf(a, settings, t.age, t.g);
    if (!w) continue;
    let club = byClub.get(key);
    if (!club) byClub.set(key, (club = new Map()));
    let list = club.get(w);
    if (!list) club.set(w, (list = []));
    list.push(a);
  }
  for (const club of byClub.values()) {
    for (const list of club.values()) {
      list.sort((x, y) => Number(y.dub === 'main') - Number(x.dub === 'main') || (x.kg ?? 0) - (y.kg ?? 0) || (x.id < y.id ? -1 : 1));
      Object.freeze(list);
    }
  }
  return { byClub };
}

const NONE: readonly Athlete[] = Object.freeze([]);
const NO_ATHLETES: Athletes = Object.freeze({});
const counts = new WeakMap<object, Map<string, number>>();

/**
 * The eligible athletes of a club in a weight: weighed and not out, of the team age group and
 * gender, in that weight category. Memoised by the identity of the athletes and the settings.
 */
export function eligible(athletes: Athletes, settings: Settings, club: string, weight: string): readonly Athlete[] {
  const a = athletes ?? NO_ATHLETES;
  let bySettings = cache.get(a);
  if (!bySettings) cache.set(a, (bySettings = new WeakMap()));
  let index = bySettings.get(settings);
  if (!index) bySettings.set(settings, (index = build(a, settings)));
  return index.byClub.get(clubKey(club))?.get(weight) ?? NONE;
}

/** Athletes of a club (the "Заявлено" column); counted once per athletes collection. */
export function clubCount(athletes: Athletes, club: string): number {
  const a = athletes ?? NO_ATHLETES;
  let byClub = counts.get(a);
  if (!byClub) {
    byClub = new Map();
    for (const x of Object.values(a)) {
      if (!x) continue;
      const key = clubKey(x.club);
      byClub.set(key, (byClub.get(key) ?? 0) + 1);
    }
    counts.set(a, byClub);
  }
  return byClub.get(clubKey(club)) ?? 0;
}

/**
 * The athlete who stands in a weight: the chosen one; otherwise the only eligible one, or the only
 * eligible one marked main; otherwise nobody (the secretary chooses).
 */
export function autoPick(chosen: string | null | undefined, elig: readonly Athlete[]): string | null {
  if (chosen) return chosen;
  if (elig.length === 1) return elig[0]!.id;
  const main = elig.filter((a) => a.dub === 'main');
  return main.length === 1 ? main[0]!.id : null;
}
