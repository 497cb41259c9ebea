// What the mat's screens list besides the bout: the mat's drawn categories in running order with
// how far each has got, and the stage note of the children's games.
import type { Settings } from '../../model/documents';
import { categoryBouts } from '../schedule/category-bouts';
import type { ScheduleCategory } from '../schedule/estimate';
import { matPlan } from '../schedule/plan';
import { gameName } from './heading';

export interface MatCategory {
  cat: ScheduleCategory;
  /** "до 66 кг". */
  weight: string;
  /** The title without the weight. */
  title: string;
  finished: boolean;
  /** Bouts still to fight (ready or waiting for an athlete). */
  left: number;
  /** Bouts that have a result. */
  done: number;
}

const cache = new WeakMap<object, Map<number, MatCategory[]>>();

/** The drawn categories of a mat with at least two athletes, in running order. Memoised by the plan. */
export function matCategories(list: readonly ScheduleCategory[], settings: Settings, mat: number): readonly MatCategory[] {
  const plan = matPlan(list, settings);
  let perMat = cache.get(plan);
  if (!perMat) cache.set(plan, (perMat = new Map()));
  const hit = perMat.get(mat);
  if (hit) return hit;
  const box = plan.boxes.find((b) => b.mat === mat);
  const out: MatCategory[] = [];
  for (const pc of box?.categories ?? []) {
    if (!pc.cat.drawnAt || pc.athletes < 2) continue;
    const cb = categoryBouts(pc.cat, settings);
    const left = cb.ready.length + cb.pending.length;
    out.push({ cat: pc.cat, weight: pc.weight, title: pc.title, finished: pc.finished, left, done: Math.max(0, cb.total - left) });
  }
  Object.freeze(out);
  perMat.set(mat, out);
  return out;
}

export interface StageNote {
  /** "Готовятся спортсмены", "Пауза — 1 этап завершён"; '' while a stage runs. */
  title: string;
  /** "1 этап «Борьба за поясок»", "Далее — 2 этап «Перевёртыши»". */
  line: string;
}

/**
 * The games stage box of a mat: before the first stage, in the pause between the stages, or
 * while one runs; null outside the games or when nothing is left. `nextStage` is the stage of
 * the mat's next bout (its queue's first), if any.
 */
export function gamesStageNote(cats: readonly MatCategory[], nextStage: unknown): StageNote | null {
  const of = (key: string) => cats.filter((c) => c.cat.stage === key);
  const s1 = of('s1');
  const s2 = of('s2');
  if (!s1.length && !s2.length) return null;
  const fought = (l: MatCategory[]) => l.some((c) => c.done > 0);
  const over = (l: MatCategory[]) => l.length > 0 && l.every((c) => c.finished);
  const one = `1 этап «${gameName('s1')}»`;
  const two = `2 этап «${gameName('s2')}»`;
  if (!fought(s1) && (nextStage === 's1' || nextStage === undefined || nextStage === null) && s1.length) {
    return { title: 'Готовятся спортсмены', line: one };
  }
  if (over(s1) && !fought(s2) && s2.length) return { title: 'Пауза — 1 этап завершён', line: `Далее — ${two}` };
  if (s1.length && !over(s1)) return { title: '', line: one };
  if (s2.length && !over(s2)) return { title: '', line: two };
  return null;
}
