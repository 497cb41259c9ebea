// Writing categories: every write is checked, so a refused or failed one is said as such and the
// category stays as it was on this screen; success is reported only after that check.
import { JE, settings, state, store, toast, type Category } from '../foundation';
import type { CategoryEntry } from './view/context';
import { redrawAll } from './view/versioned';

export const NOT_TAKEN = 'изменение не принято (нет доступа к изменению или программа открыта только для чтения)';

/** The category list as every action reads it now (memoised by the replica's identity). */
export function currentList(): CategoryEntry[] {
  return JE().categoryList(state.athletes, state.cats, settings());
}

export function currentCat(id: string | undefined): CategoryEntry | undefined {
  return id ? currentList().find((c) => c.id === id) : undefined;
}

/**
 * Writes one category (derived fields stripped, the next round of the points systems appended).
 * False, with `what` + the reason in a toast, when the write was refused or failed.
 */
export async function saveCategory(cat: Category, what: string): Promise<boolean> {
  const doc = JE().categoryForSave(cat, settings());
  if (!doc) return false;
  try {
    const w = store().set('cats', doc.id, doc);
    if (!w.applied) {
      redrawAll();
      toast(`${what}: ${NOT_TAKEN}.`, 6000);
      return false;
    }
    await w;
    return true;
  } catch (e) {
    redrawAll();
    toast(`${what}: ${e instanceof Error ? e.message : String(e)}`, 6000);
    return false;
  }
}

/** Writes many categories in one batch; the number of those that were not written. */
export async function saveCategories(label: string, docs: readonly Category[]): Promise<{ failed: number; error: string }> {
  const s = store();
  const applied = new Map<string, boolean>();
  let error = '';
  try {
    await s.batch(
      label,
      docs.map((d) => () => {
        const w = s.set('cats', d.id, d);
        applied.set(d.id, w.applied);
        return w;
      }),
    );
  } catch (e) {
    error = e instanceof Error ? e.message : String(e);
  }
  let failed = docs.filter((d) => applied.get(d.id) !== true).length;
  if (failed || error) redrawAll();
  if (error && failed === 0) failed = docs.length;
  return { failed, error };
}
