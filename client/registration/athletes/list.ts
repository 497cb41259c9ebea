// Which athletes the list shows and in what order: filters by group, sex and search text, and
// the sorts of the list. Pure: the screen and the deletes share it.
import { sortedValues, type Athlete } from '../../foundation';

export interface ListFilter {
  /** Age group id, or "" for all groups. */
  age: string;
  /** Sex code, or "" for all. */
  g: string;
  /** Search text. */
  q: string;
  /** "" (as entered), "club", "name" or "cat". */
  sort: string;
}

// Made on the first comparison: making a collator takes some tens of milliseconds.
let collatorMade: Intl.Collator | undefined;
const collator = { compare: (x: string, y: string) => (collatorMade ??= new Intl.Collator('ru', { sensitivity: 'base', numeric: true })).compare(x, y) };
const byName = (a: Athlete, b: Athlete): number => collator.compare(String(a.name ?? ''), String(b.name ?? '')) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

/** Declared weight as a sort key: open categories half a kilogram above their number, none last. */
export function declKey(decl: unknown): number {
  const s = String(decl ?? '').trim();
  const n = parseFloat(s);
  if (!s || !Number.isFinite(n)) return Number.POSITIVE_INFINITY;
  return s.endsWith('+') ? n + 0.5 : n;
}

export function searchText(a: Athlete): string {
  return [a.name, a.club, a.region, a.ias].map((v) => String(v ?? '')).join(' ').toLowerCase();
}

export function hasFilter(f: ListFilter): boolean {
  return !!(f.age || f.g || f.q.trim());
}

/** The last list, by the identity of the athletes map and the filter: renders that change nothing else cost nothing. */
let last: { all: Readonly<Record<string, Athlete>>; key: string; list: Athlete[] } | null = null;

/** The athletes the list shows, in its order; the same array while neither the athletes nor the filter change. */
export function listAthletes(all: Readonly<Record<string, Athlete>>, f: ListFilter): Athlete[] {
  const key = JSON.stringify([f.age, f.g, f.q, f.sort]);
  if (last && last.all === all && last.key === key) return last.list;
  const list = computeList(all, f);
  last = { all, key, list };
  return list;
}

const byClub = (a: Athlete, b: Athlete): number => collator.compare(String(a.club ?? ''), String(b.club ?? '')) || byName(a, b);
const byDecl = (a: Athlete, b: Athlete): number => declKey(a.decl) - declKey(b.decl) || byName(a, b);

function computeList(all: Readonly<Record<string, Athlete>>, f: ListFilter): Athlete[] {
  const q = f.q.trim().toLowerCase();
  // Every order is kept per sort and brought up to date with what changed (sorting thousands of
  // names for every written weight would be slow).
  const sorted =
    f.sort === 'club'
      ? sortedValues('athletes-club', all, byClub, (a) => `${a.club ?? ''}\u0000${a.name ?? ''}`)
      : f.sort === 'cat'
        ? sortedValues('athletes-cat', all, byDecl, (a) => `${String(a.decl ?? '')}\u0000${a.name ?? ''}`)
        : sortedValues('athletes-name', all, byName, (a) => String(a.name ?? ''));
  if (!f.age && !f.g && !q) return sorted;
  return sorted.filter((a) => (!f.age || a.age === f.age) && (!f.g || a.g === f.g) && (!q || searchText(a).includes(q)));
}

/**
 * Prepares the other orders of the list while the page is idle, so that the first change of the
 * sort finds its order ready (sorting thousands of names in Russian collation takes a while).
 */
export function prepareSorts(all: Readonly<Record<string, Athlete>>): void {
  const idle = (globalThis as { requestIdleCallback?: (fn: () => void) => void }).requestIdleCallback ?? ((fn: () => void) => setTimeout(fn, 200));
  for (const sort of ['', 'club', 'cat']) idle(() => void listAthletes(all, { age: '', g: '', q: '', sort }));
}
