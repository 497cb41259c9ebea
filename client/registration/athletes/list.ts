// Which athletes the list shows and in what order: filters by group, sex and search text, and
// the sorts of the list. Pure: the screen and the deletes share it.
import type { Athlete } from '../../foundation/model/documents';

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

const collator = new Intl.Collator('ru', { sensitivity: 'base', numeric: true });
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

export function listAthletes(all: Readonly<Record<string, Athlete>>, f: ListFilter): Athlete[] {
  const q = f.q.trim().toLowerCase();
  const list = Object.values(all).filter(
    (a) => !!a && (!f.age || a.age === f.age) && (!f.g || a.g === f.g) && (!q || searchText(a).includes(q)),
  );
  list.sort(byName);
  if (f.sort === 'club') list.sort((a, b) => collator.compare(String(a.club ?? ''), String(b.club ?? '')) || byName(a, b));
  else if (f.sort === 'cat') list.sort((a, b) => declKey(a.decl) - declKey(b.decl) || byName(a, b));
  return list;
}
