// Referees of the finals and bronze bouts: which bouts they are, who may judge them, and the
// automatic assignment with an even load. Pure functions of documents.
import { JE, type Athlete, type Bout, type Category, type Settings } from '../foundation';
import { crewPlace, judgesOf, NOT_FOR_FINALS, POSITIONS, resolveJudge, type Judge } from './model';

export interface FinalBout {
  key: string;
  cat: Category;
  title: string;
  bout: Bout;
  mat: number;
  /** 1 for a final, 3 for a bout for third place. */
  place: 1 | 3;
  /** The two sides: resolved short names, or the bracket's placeholder. */
  pair: [string, string];
}

export const boutKey = (catId: string, boutId: string): string => `${catId}|${boutId}`;
export const boutNumber = (b: Pick<Bout, 'id'>): string => String(b.id).replace(/^m/, '');

function placeholder(ref: unknown): string {
  const r = ref as { t?: string; m?: string; g?: string; p?: number } | null;
  if (r?.t === 'w' && r.m) return `Победитель №${String(r.m).replace(/^m/, '')}`;
  if (r?.t === 'l' && r.m) return `Проигравший №${String(r.m).replace(/^m/, '')}`;
  if (r?.t === 'g' && r.g) return `${r.p ?? ''} место гр. ${JE().cyrGroups(r.g)}`.trim();
  return '—';
}

const listMemo = new WeakMap<object, WeakMap<object, WeakMap<object, FinalBout[]>>>();

/** The finals and bronze bouts of drawn categories, by mat, running order, final first, number. */
export function finalBouts(cats: Readonly<Record<string, Category>>, athletes: Readonly<Record<string, Athlete>>, s: Settings): FinalBout[] {
  const a1 = listMemo.get(cats) ?? new WeakMap();
  listMemo.set(cats, a1);
  const a2 = a1.get(athletes) ?? new WeakMap();
  a1.set(athletes, a2);
  const hit = a2.get(s);
  if (hit) return hit;
  const J = JE();
  const out: Array<FinalBout & { order: number; n: number }> = [];
  for (const cat of Object.values(cats)) {
    if (!cat || !J.isDrawn(cat) || !Array.isArray(cat.matches)) continue;
    const r = J.resolver(cat, s);
    for (const b of r.bouts) {
      if (b.placeW !== 1 && b.placeW !== 3) continue;
      const st = r.st[b.id];
      if (!st || st.status === 'void' || st.status === 'bye') continue;
      const side = (id: string, ref: unknown) => (J.isAthlete(id) ? J.shortName(athletes[id]?.name ?? id) : placeholder(ref));
      out.push({
        key: boutKey(cat.id, b.id),
        cat,
        title: J.categoryTitle(cat, s as Parameters<typeof J.categoryTitle>[1]),
        bout: b,
        mat: Number(cat.tatami) || 0,
        place: b.placeW as 1 | 3,
        pair: [side(st.a, b.a), side(st.b, b.b)],
        order: Number(cat.order) || 0,
        n: Number(boutNumber(b)) || 0,
      });
    }
  }
  out.sort((x, y) => (x.mat || 999) - (y.mat || 999) || x.order - y.order || x.place - y.place || x.n - y.n || x.key.localeCompare(y.key));
  a2.set(s, out);
  return out;
}

/** Judges who may judge a final: with a name and a position not excluded from finals. */
export function finalsEligible(s: Settings): Judge[] {
  return judgesOf(s).filter((j) => j.name && !NOT_FOR_FINALS.has(j.role));
}

/** The three places of a bout as stored (referee, judge, judge). */
export function storedRefs(s: Settings, key: string): [string, string, string] {
  const v = s.finalRefs?.[key];
  const l = Array.isArray(v) ? v.map((x) => (typeof x === 'string' ? x.trim() : '')) : [];
  return [l[0] ?? '', l[1] ?? '', l[2] ?? ''];
}

/** The referees of a bout as names (empty places ""), for the panel and the protocols. */
export function boutReferees(s: Settings, catId: string, boutId: string): { referee: string; judges: string[] } | null {
  const refs = storedRefs(s, boutKey(catId, boutId)).map((r) => resolveJudge(s, r)?.name ?? '');
  if (!refs.some(Boolean)) return null;
  return { referee: refs[0]!, judges: refs.slice(1) };
}

/** Places held in all bouts, per judge id. */
export function finalsLoad(s: Settings): Map<string, number> {
  const load = new Map<string, number>();
  for (const v of Object.values(s.finalRefs ?? {}))
    if (Array.isArray(v))
      for (const r of v) {
        const j = resolveJudge(s, r);
        if (j) load.set(j.id, (load.get(j.id) ?? 0) + 1);
      }
  return load;
}

/** Puts a judge into one place of a bout, clearing him from its other two places. */
export function setFinalRef(s: Settings, key: string, index: number, judgeId: string): Record<string, string[]> {
  const refs = storedRefs(s, key);
  const j = judgeId ? resolveJudge(s, judgeId) : null;
  const ref = j ? j.stored || j.name : '';
  const next = refs.map((r, i) => (i === index ? ref : j && resolveJudge(s, r)?.id === j.id ? '' : r));
  return { ...(s.finalRefs ?? {}), [key]: next };
}

const seniority = (role: string): number => {
  const i = (POSITIONS as readonly string[]).indexOf(role);
  return i < 0 ? POSITIONS.length : i;
};

/** Fills the empty places of every bout; null when nothing could be filled. */
export function autoFinals(s: Settings & { sport: string }, bouts: readonly FinalBout[]): Record<string, string[]> | null {
  const eligible = finalsEligible(s);
  const load = finalsLoad(s);
  const out: Record<string, string[]> = { ...(s.finalRefs ?? {}) };
  let changed = false;
  for (const fb of bouts) {
    const refs = storedRefs(s, fb.key);
    const inBout = new Set(refs.map((r) => resolveJudge(s, r)?.id).filter(Boolean));
    for (let i = 0; i < 3; i++) {
      if (refs[i]) continue;
      const closeness = (j: Judge) => {
        const p = crewPlace(s, j.id);
        return !p ? 1 : p.mat === fb.mat ? 0 : 2;
      };
      const cands = eligible
        .filter((j) => !inBout.has(j.id))
        .map((j, n) => ({ j, n, c: closeness(j), l: load.get(j.id) ?? 0, r: i === 0 ? seniority(j.role) : 0 }))
        .sort((a, b) => a.c - b.c || a.l - b.l || a.r - b.r || a.n - b.n);
      const pick = cands[0]?.j;
      if (!pick) break;
      refs[i] = pick.stored || pick.name;
      inBout.add(pick.id);
      load.set(pick.id, (load.get(pick.id) ?? 0) + 1);
      changed = true;
    }
    out[fb.key] = refs;
  }
  return changed ? out : null;
}
