// Whole tournaments for the schedule's tests and benchmark: weighed athletes in categories of
// given sizes, drawn, spread over the mats and partly fought, every choice from a seeded source.
import type { Athlete, Category, Settings } from '../../model/documents';
import { DEFAULT_SETTINGS } from '../presets';
import { categoryForSave, categoryList, drawCategory } from '../competition/categories';
import { resolver } from '../competition/resolver';
import { seededRandom } from '../competition/seeding';
import type { CategoryEntry, RandomSource } from '../competition/types';
import { spread } from './spread';

export interface TournamentOptions {
  sport?: 'judo' | 'sambo' | 'games';
  mats: number;
  /** Athletes per category, one entry per category. */
  sizes: number[];
  /** System choices, taken in turn. */
  systems?: string[];
  seed: number;
  settings?: Partial<Settings>;
  /** Results to write, one after another, on random ready bouts. */
  results?: number;
  /** Mats at random (0 included) instead of the distribution. */
  randomMats?: boolean;
  /** Time of the first result; each next one 0–4 minutes later. */
  start?: number;
}

export interface Tournament {
  settings: Settings;
  athletes: Record<string, Athlete>;
  cats: Record<string, Category>;
  /** The hall clock after the last result. */
  clock: number;
  list(): CategoryEntry[];
}

const CLUBS = 9;

function combos(settings: Settings): { age: string; g: 'm' | 'f' | 'x'; w: string }[] {
  const out: { age: string; g: 'm' | 'f' | 'x'; w: string }[] = [];
  for (const a of settings.ages ?? []) {
    if (settings.sport === 'games') for (const w of a.x?.length ? a.x : a.m) out.push({ age: a.id, g: 'x', w });
    else {
      for (const w of a.m) out.push({ age: a.id, g: 'm', w });
      for (const w of a.f) out.push({ age: a.id, g: 'f', w });
    }
  }
  return out;
}

/** Writes a result on one ready bout: the given side wins by ippon at `at`. */
export function withResult(cat: Category, boutId: string, win: 'a' | 'b', at: number, settings: Settings): Category {
  const s = resolver(cat, settings).st[boutId]!;
  const res = { aId: s.a, bId: s.b, win, type: 'ippon', sec: 60, a: {}, b: {}, gs: false, at, tatami: Number(cat.tatami) || 0 };
  const matches = (cat.matches ?? []).map((m) => (m.id === boutId ? { ...m, res } : m));
  return categoryForSave({ ...cat, matches }, settings)!;
}

function fight(cats: Record<string, Category>, settings: Settings, rnd: RandomSource, count: number, start: number): number {
  let clock = start;
  for (let k = 0; k < count; k++) {
    const open: { cat: Category; ids: string[] }[] = [];
    for (const c of Object.values(cats) as Category[]) {
      const r = resolver(c, settings);
      const ids = r.bouts.filter((b) => r.st[b.id]!.status === 'ready').map((b) => b.id);
      if (ids.length) open.push({ cat: c, ids });
      else {
        // A tie nobody broke: the secretary fixes an order and the category goes on.
        const stuck = Object.keys(c.groups ?? {}).map((g) => r.group(g)).find((t) => t && t.complete && t.unresolved);
        if (stuck) cats[c.id] = { ...c, manualOrder: { ...(c.manualOrder ?? {}), [stuck.key]: stuck.rows.map((x) => x.id) } };
      }
    }
    if (!open.length) break;
    const pick = open[Math.floor(rnd() * open.length)]!;
    const id = pick.ids[Math.floor(rnd() * pick.ids.length)]!;
    clock += Math.floor(rnd() * 240_000);
    cats[pick.cat.id] = withResult(pick.cat, id, rnd() < 0.5 ? 'a' : 'b', clock, settings);
  }
  return clock;
}

export function tournament(o: TournamentOptions): Tournament {
  const rnd = seededRandom(o.seed);
  const settings: Settings = { ...DEFAULT_SETTINGS(2026, o.sport ?? 'judo'), date: '2026-05-16', tatami: o.mats, ...(o.settings ?? {}) };
  const all = combos(settings);
  const athletes: Record<string, Athlete> = {};
  const chosen: Record<string, Category> = {};
  let n = 0;
  o.sizes.forEach((size, i) => {
    const c = all[i % all.length]!;
    const id = `${c.age}_${c.g}_${c.w.replace('+', 'p')}`;
    if (o.systems?.length) chosen[id] = { id, age: c.age, g: c.g, w: c.w, sysChoice: o.systems[i % o.systems.length] };
    for (let j = 0; j < size; j++) {
      const aid = `a${++n}`;
      athletes[aid] = {
        id: aid, name: `Спортсмен ${n}`, dob: '', by: 2012, g: c.g, decl: '', club: `Клуб ${Math.floor(rnd() * CLUBS)}`,
        region: '', coach: '', rank: '', ias: '', level: '', age: c.age, kg: 40, cat: c.w, status: 'ok',
      };
    }
  });
  const cats: Record<string, Category> = {};
  for (const e of categoryList(athletes, chosen, settings)) {
    if (!e.roster.length) continue;
    cats[e.id] = categoryForSave(drawCategory(e, athletes, settings, rnd, 1), settings)!;
  }
  if (o.randomMats) {
    for (const id of Object.keys(cats)) cats[id] = { ...cats[id]!, tatami: Math.floor(rnd() * (o.mats + 1)), order: Math.floor(rnd() * 20) };
  } else {
    for (const doc of spread(categoryList(athletes, cats, settings), settings).docs) cats[doc.id] = doc;
  }
  // A fresh map: the category list is memoised by the identity of the one it was given.
  const fought = { ...cats };
  const clock = fight(fought, settings, rnd, o.results ?? 0, o.start ?? Date.UTC(2026, 4, 16, 7));
  return { settings, athletes, cats: fought, clock, list: () => categoryList(athletes, fought, settings) };
}
