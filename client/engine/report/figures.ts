// The figures of the head judge's report set, from the tournament's data: the weigh-in protocol's
// groups, the mandate commission's tables, the counts of participants, judges and bouts. Pure,
// memoised by the identity of the athletes, categories and settings documents.
import type { Athlete, EffectiveSettings, SexCode } from '../../model/documents';
import type { Category } from '../../model/category';
import { categoryList, isTeamCategory, lotNumber, systemLabel, winKeys, winLabel } from '../competition';
import { estimateBouts } from '../schedule';
import { normRank, rankCompare, weightOrder } from './words';

export interface ReportData {
  settings: EffectiveSettings;
  athletes: Readonly<Record<string, Athlete>>;
  cats: Readonly<Record<string, Category>>;
}

const GENDERS: readonly SexCode[] = ['m', 'f', 'x', 'b'];
export const GENDER_WORD: Readonly<Record<string, string>> = { m: 'юноши', f: 'девушки', x: 'Mix', b: 'боевое самбо' };
export const GENDER_SHORT_PRINT: Readonly<Record<string, string>> = { m: 'м', f: 'ж', x: '', b: 'бс' };

const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();

function memo<T>(fn: (t: ReportData) => T): (t: ReportData) => T {
  const cache = new WeakMap<object, { cats: object; settings: object; value: T }>();
  return (t) => {
    const hit = cache.get(t.athletes);
    if (hit && hit.cats === t.cats && hit.settings === t.settings) return hit.value;
    const value = fn(t);
    cache.set(t.athletes, { cats: t.cats, settings: t.settings, value });
    return value;
  };
}

/** Admitted athletes: not out, with a measured weight. */
export const weighedAthletes = memo((t) => Object.values(t.athletes).filter((a) => a && a.status !== 'out' && Number(a.kg) > 0));

/** The category list without team matches. */
const entries = memo((t) => categoryList(t.athletes, t.cats, t.settings).filter((c) => !isTeamCategory(c)));

/** Athlete id → his number in his category's draw (the first category that holds him). */
export const drawNumbers = memo((t) => {
  const lot = new Map<string, number>();
  for (const c of entries(t)) {
    if (!c.drawnAt || !Array.isArray(c.slots)) continue;
    c.slots.forEach((id, i) => {
      if (typeof id === 'string' && t.athletes[id] && !lot.has(id)) lot.set(id, lotNumber(c, i));
    });
  }
  return lot;
});

export interface WeighGroup {
  age: string;
  ageName: string;
  g: SexCode;
  /** The weight text, "" without a category. */
  w: string;
  rows: Array<{ a: Athlete; lot: number | null; main?: boolean }>;
}

const genderIndex = (g: unknown): number => {
  const i = GENDERS.indexOf(g as SexCode);
  return i < 0 ? GENDERS.length : i;
};

function ageIndex(s: EffectiveSettings): (age: unknown) => number {
  const order = new Map(s.ages.map((g, i) => [g.id, i] as const));
  return (age) => order.get(String(age)) ?? s.ages.length;
}

/** The weigh-in protocol's groups: age group (settings order), gender, weight; within by weight, then name. */
export const weighGroups = memo((t): WeighGroup[] => {
  const ai = ageIndex(t.settings);
  const lots = drawNumbers(t);
  const byKey = new Map<string, WeighGroup>();
  for (const a of weighedAthletes(t)) {
    const age = str(a.age);
    const w = str(a.cat);
    const key = `${age}|${a.g}|${w}`;
    let g = byKey.get(key);
    if (!g) {
      g = { age, ageName: t.settings.ages.find((x) => x.id === age)?.name ?? '', g: a.g, w, rows: [] };
      byKey.set(key, g);
    }
    g.rows.push({ a, lot: lots.get(a.id) ?? null });
  }
  const groups = [...byKey.values()].sort(
    (x, y) => ai(x.age) - ai(y.age) || x.age.localeCompare(y.age) || genderIndex(x.g) - genderIndex(y.g) || weightOrder(x.w) - weightOrder(y.w) || x.w.localeCompare(y.w),
  );
  const team = t.settings.mode === 'kom';
  for (const g of groups) {
    g.rows.sort((x, y) => Number(x.a.kg) - Number(y.a.kg) || str(x.a.name).localeCompare(str(y.a.name), 'ru'));
    if (team) {
      const seen = new Set<string>();
      for (const r of g.rows) {
        const club = str(r.a.club);
        r.main = !seen.has(club);
        seen.add(club);
      }
    }
  }
  return groups;
});

export interface MandateTable {
  age: string;
  ageName: string;
  g: SexCode;
  /** Weights in order, each with the ranks present in it. */
  weights: Array<{ w: string; ranks: string[] }>;
  /** Club → "weight|rank" → athletes. */
  rows: Array<{ club: string; cells: Record<string, number>; total: number }>;
  /** "weight|rank" → athletes, and per weight. */
  byColumn: Record<string, number>;
  byWeight: Record<string, number>;
  total: number;
}

/** The mandate commission's tables (one per age group and gender) and the count of every rank. */
export const mandateTables = memo((t) => {
  const ai = ageIndex(t.settings);
  const tables = new Map<string, MandateTable>();
  const ranks = new Map<string, number>();
  for (const a of weighedAthletes(t)) {
    const age = str(a.age);
    const key = `${age}|${a.g}`;
    let tb = tables.get(key);
    if (!tb) {
      tb = { age, ageName: t.settings.ages.find((x) => x.id === age)?.name ?? '', g: a.g, weights: [], rows: [], byColumn: {}, byWeight: {}, total: 0 };
      tables.set(key, tb);
    }
    const w = str(a.cat);
    const r = normRank(a.rank);
    ranks.set(r, (ranks.get(r) ?? 0) + 1);
    let wt = tb.weights.find((x) => x.w === w);
    if (!wt) tb.weights.push((wt = { w, ranks: [] }));
    if (!wt.ranks.includes(r)) wt.ranks.push(r);
    const club = str(a.club);
    let row = tb.rows.find((x) => x.club === club);
    if (!row) tb.rows.push((row = { club, cells: {}, total: 0 }));
    const col = `${w}|${r}`;
    row.cells[col] = (row.cells[col] ?? 0) + 1;
    row.total++;
    tb.byColumn[col] = (tb.byColumn[col] ?? 0) + 1;
    tb.byWeight[w] = (tb.byWeight[w] ?? 0) + 1;
    tb.total++;
  }
  const list = [...tables.values()].sort((x, y) => ai(x.age) - ai(y.age) || x.age.localeCompare(y.age) || genderIndex(x.g) - genderIndex(y.g));
  for (const tb of list) {
    tb.weights.sort((x, y) => weightOrder(x.w) - weightOrder(y.w) || x.w.localeCompare(y.w));
    for (const w of tb.weights) w.ranks.sort(rankCompare);
    tb.rows.sort((x, y) => x.club.localeCompare(y.club, 'ru'));
  }
  const rankList = [...ranks.entries()].sort((x, y) => rankCompare(x[0], y[0])).map(([rank, n]) => ({ rank, n }));
  return { tables: list, ranks: rankList, total: weighedAthletes(t).length };
});

const JUDGE_CATS = ['мк', 'вк', '1к', '2к', '3к', 'юс'];

export interface ReportFigures {
  declared: number;
  admitted: number;
  addedAtWeighIn: number;
  clubs: number;
  regions: Array<{ region: string; n: number }>;
  ages: Array<{ name: string; n: number; byGender: Array<{ g: SexCode; n: number }> }>;
  boys: number;
  girls: number;
  judges: { total: number; byCat: Array<{ cat: string; n: number }> };
  systems: string[];
  categories: number;
  withBouts: number;
  boutsDone: number;
  boutsAll: number;
  perMat: Array<{ mat: number; n: number }>;
  /** Mean bout duration, seconds (0 without results). */
  meanSec: number;
  /** First start and last end of the mats' results, ms (0 without). */
  firstStart: number;
  lastEnd: number;
  wins: Array<{ type: string; label: string; n: number }>;
}

/** The counts of the head judge's report. */
export const reportFigures = memo((t): ReportFigures => {
  const s = t.settings;
  const all = Object.values(t.athletes).filter(Boolean);
  const admitted = weighedAthletes(t);
  const clubs = new Set(admitted.map((a) => str(a.club)).filter(Boolean));
  const regionCount = new Map<string, number>();
  for (const a of admitted) {
    const r = str(a.region);
    if (r) regionCount.set(r, (regionCount.get(r) ?? 0) + 1);
  }
  const regions = [...regionCount.entries()].map(([region, n]) => ({ region, n })).sort((x, y) => y.n - x.n || x.region.localeCompare(y.region, 'ru'));
  const ai = ageIndex(s);
  const ageMap = new Map<string, Map<SexCode, number>>();
  for (const a of admitted) {
    const age = str(a.age);
    let m = ageMap.get(age);
    if (!m) ageMap.set(age, (m = new Map()));
    m.set(a.g, (m.get(a.g) ?? 0) + 1);
  }
  const ages = [...ageMap.entries()]
    .sort((x, y) => ai(x[0]) - ai(y[0]) || x[0].localeCompare(y[0]))
    .map(([age, m]) => ({
      name: s.ages.find((g) => g.id === age)?.name || 'без группы',
      n: [...m.values()].reduce((p, q) => p + q, 0),
      byGender: [...m.entries()].sort((x, y) => genderIndex(x[0]) - genderIndex(y[0])).map(([g, n]) => ({ g, n })),
    }));

  const judgeList = (Array.isArray(s.judges) ? s.judges : []).filter((j) => j && str(j.name));
  const catCount = new Map<string, number>();
  for (const j of judgeList) {
    const c = str(j.cat);
    catCount.set(c, (catCount.get(c) ?? 0) + 1);
  }
  const catRank = (c: string): number => (c ? (JUDGE_CATS.includes(c.toLowerCase()) ? JUDGE_CATS.indexOf(c.toLowerCase()) : JUDGE_CATS.length) : JUDGE_CATS.length + 1);
  const byCat = [...catCount.entries()]
    .sort((x, y) => catRank(x[0]) - catRank(y[0]) || x[0].localeCompare(y[0], 'ru'))
    .map(([cat, n]) => ({ cat: cat || 'без категории', n }));

  const cats = entries(t);
  const systems: string[] = [];
  let withBouts = 0;
  let boutsDone = 0;
  let boutsAll = 0;
  const perMat = new Map<number, number>();
  let secSum = 0;
  let secN = 0;
  let firstStart = 0;
  let lastEnd = 0;
  const winCount = new Map<string, number>();
  for (const c of cats) {
    const n = Array.isArray(c.roster) ? c.roster.length : 0;
    if (n >= 2) withBouts++;
    if (c.drawnAt) {
      const label = systemLabel(c.system);
      if (label && !systems.includes(label)) systems.push(label);
    }
    const est = estimateBouts(c, s);
    boutsAll += est.all;
    boutsDone += est.all - est.left;
    if (!c.drawnAt) continue;
    for (const b of c.matches ?? []) {
      const r = b.res;
      if (!r || !r.aId || !r.bId) continue;
      const mat = Number(r.tatami) || Number(c.tatami) || 0;
      if (mat > 0) perMat.set(mat, (perMat.get(mat) ?? 0) + 1);
      const sec = Number(r.sec);
      if (sec > 0) {
        secSum += sec;
        secN++;
      }
      winCount.set(r.type, (winCount.get(r.type) ?? 0) + 1);
      if (!r.manual && Number(r.at) > 0) {
        const end = Number(r.at);
        const start = end - Math.max(0, sec) * 1000;
        if (!firstStart || start < firstStart) firstStart = start;
        if (end > lastEnd) lastEnd = end;
      }
    }
  }
  const order = winKeys(s.sport);
  const wins = [...winCount.entries()]
    .sort((x, y) => (order.indexOf(x[0]) < 0 ? 99 : order.indexOf(x[0])) - (order.indexOf(y[0]) < 0 ? 99 : order.indexOf(y[0])))
    .map(([type, n]) => ({ type, label: winLabel(type, s.sport) || type, n }));
  return {
    declared: all.length,
    admitted: admitted.length,
    addedAtWeighIn: admitted.filter((a) => a.late).length,
    clubs: clubs.size,
    regions,
    ages,
    boys: admitted.filter((a) => a.g === 'm').length,
    girls: admitted.filter((a) => a.g === 'f').length,
    judges: { total: judgeList.length, byCat },
    systems,
    categories: cats.length,
    withBouts,
    boutsDone,
    boutsAll,
    perMat: [...perMat.entries()].sort((x, y) => x[0] - y[0]).map(([mat, n]) => ({ mat, n })),
    meanSec: secN ? Math.round(secSum / secN) : 0,
    firstStart,
    lastEnd,
    wins,
  };
});
