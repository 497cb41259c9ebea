// Which protocols the "Шахматки" card prints, and the words it counts them with.
import { JE, type EffectiveSettings } from '../../foundation';
import { printable } from '../protocol/sheet';
import type { PechatState } from './state';

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];

/** The category of the weight filter: both stages of one weight share it. */
export const weightKey = (c: Entry): string => String(c.base ?? c.id);

/** The printable categories of the list, in its order. */
export function printableCats(list: readonly Entry[]): Entry[] {
  return list.filter((c) => printable(c));
}

/** The printable categories left by the stage and age filters (the weight selector offers these). */
export function byStageAndAge(list: readonly Entry[], f: PechatState): Entry[] {
  return printableCats(list).filter((c) => (!f.stage || c.stage === f.stage) && (!f.age || c.age === f.age));
}

/** What "Печать шахматок" prints. */
export function selectedCats(list: readonly Entry[], f: PechatState): Entry[] {
  return byStageAndAge(list, f).filter((c) => !f.w || weightKey(c) === f.w);
}

/** The weight selector's options: one per category (both stages of a weight as one), titled without the stage. */
export function weightOptions(list: readonly Entry[], f: PechatState, s: EffectiveSettings): Array<[string, string]> {
  const seen = new Set<string>();
  const out: Array<[string, string]> = [['', 'Все веса']];
  for (const c of byStageAndAge(list, f)) {
    const k = weightKey(c);
    if (seen.has(k)) continue;
    seen.add(k);
    const title = String(c.title ?? '');
    out.push([k, s.sport === 'games' ? title.replace(/^[^:]*:\s*/, '') : title]);
  }
  return out;
}

/** "категория", "категории", "категорий" by the Russian plural rule. */
export function categoriesWord(n: number): string {
  const t = Math.abs(n) % 100;
  const u = t % 10;
  if (u === 1 && t !== 11) return 'категория';
  if (u >= 2 && u <= 4 && (t < 12 || t > 14)) return 'категории';
  return 'категорий';
}
