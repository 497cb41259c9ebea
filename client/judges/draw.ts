// The automatic distribution of free judges into the mats' crews: by lot, evenly over the mats,
// judges of one organisation on different mats. Pure: the random source is passed in.
import type { Settings } from '../foundation';
import {
  CATEGORIES,
  CREW_KEYS,
  crewsOf,
  freeJudges,
  matCount,
  resolveJudge,
  ROLE_ARBITER,
  ROLE_MAT_HEAD,
  ROLE_TIMER,
  type CrewKey,
  type Crews,
  type Judge,
} from './model';

export type Random = () => number;

function shuffled<T>(list: readonly T[], random: Random): T[] {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    const k = Math.floor(random() * (i + 1));
    [out[i], out[k]] = [out[k]!, out[i]!];
  }
  return out;
}

/** The organisation a judge is counted by: the organisation, else the city, in lower case. */
export function orgKey(j: Pick<Judge, 'org' | 'city'>): string {
  return (j.org.trim() || j.city.trim()).toLowerCase().replace(/\s+/g, ' ');
}

const catRank = (c: string): number => {
  const i = (CATEGORIES as readonly string[]).indexOf(c);
  // ВК first … ЮС, then none (and unknown texts) last.
  return i <= 0 ? CATEGORIES.length : i;
};

/** The crews with every free judge placed, or null when there is nobody free. */
export function drawCrews(s: Settings, random: Random): Crews | null {
  let free = shuffled(freeJudges(s), random);
  if (!free.length) return null;
  const mats = matCount(s);
  const base = crewsOf(s);
  const crews: Crews = {};
  for (let m = 1; m <= mats; m++) {
    const c = base[m]!;
    crews[m] = { chief: [...c.chief], ref: [...c.ref], side: [...c.side], sec: [...c.sec] };
  }
  const perMat = new Map<number, Map<string, number>>();
  const total = new Map<number, number>();
  for (let m = 1; m <= mats; m++) {
    const orgs = new Map<string, number>();
    let n = 0;
    for (const k of CREW_KEYS)
      for (const r of crews[m]![k]) {
        const j = resolveJudge(s, r);
        if (!j) continue;
        n++;
        orgs.set(orgKey(j), (orgs.get(orgKey(j)) ?? 0) + 1);
      }
    perMat.set(m, orgs);
    total.set(m, n);
  }
  const freeByOrg = new Map<string, number>();
  for (const j of free) freeByOrg.set(orgKey(j), (freeByOrg.get(orgKey(j)) ?? 0) + 1);

  const pass = (list: readonly Judge[], keys: readonly CrewKey[], append?: CrewKey) => {
    // Judges of the largest organisations are placed first, while every mat is still open to them.
    const ordered = list
      .map((j, i) => ({ j, i }))
      .sort((a, b) => (freeByOrg.get(orgKey(b.j)) ?? 0) - (freeByOrg.get(orgKey(a.j)) ?? 0) || a.i - b.i)
      .map((x) => x.j);
    for (const j of ordered) {
      const hasEmpty = (m: number) => keys.some((k) => crews[m]![k].includes(''));
      const mats1 = shuffled(
        Array.from({ length: mats }, (_, i) => i + 1),
        random,
      ).filter((m) => append || hasEmpty(m));
      if (!mats1.length) continue;
      const org = orgKey(j);
      let best = mats1[0]!;
      for (const m of mats1) {
        const a = perMat.get(m)!.get(org) ?? 0;
        const b = perMat.get(best)!.get(org) ?? 0;
        if (a < b || (a === b && total.get(m)! < total.get(best)!)) best = m;
      }
      const crew = crews[best]!;
      const key = keys.find((k) => crew[k].includes(''));
      if (key) crew[key][crew[key].indexOf('')] = j.stored || j.name;
      else if (append) crew[append].push(j.stored || j.name);
      else continue;
      perMat.get(best)!.set(org, (perMat.get(best)!.get(org) ?? 0) + 1);
      total.set(best, total.get(best)! + 1);
      free = free.filter((x) => x.id !== j.id);
    }
  };
  const all: CrewKey[] = ['chief', 'ref', 'side', 'sec'];
  const withRole = (role: string) => free.filter((j) => j.role === role);
  pass(withRole(ROLE_MAT_HEAD), ['chief']);
  pass(withRole(ROLE_ARBITER), ['ref']);
  pass(withRole(ROLE_TIMER), ['sec']);
  const others = free
    .filter((j) => j.role !== ROLE_MAT_HEAD && j.role !== ROLE_ARBITER && j.role !== ROLE_TIMER)
    .map((j, i) => ({ j, i }))
    .sort((a, b) => catRank(a.j.cat) - catRank(b.j.cat) || a.i - b.i)
    .map((x) => x.j);
  pass(others, all);
  pass(free, all);
  pass(withRole(ROLE_ARBITER), ['ref'], 'ref');
  pass(withRole(ROLE_TIMER), ['sec'], 'sec');
  pass(free, ['side'], 'side');
  return crews;
}
