// What the card "Кто на каких татами борется" and its printout show: per mat its categories in
// running order, and the categories on no mat. Memoised by the identity of the list and settings.
import type { Settings } from '../../model/documents';
import { categoryTitle, GENDER_SHORT } from '../competition/categories';
import { isTeamCategory } from '../competition/team-standings';
import { systemLabel, SYSTEMS, normChoice } from '../competition/systems';
import { weightLabel } from '../athletes';
import { sportWords } from '../sports';
import { categoryBouts, isLaidOut } from './category-bouts';
import { athletesOf, estimateBouts, type BoutEstimate, type ScheduleCategory } from './estimate';
import { matReserve, isMatByHand } from './spread';
import { matCount } from './rules';
import { sameRules } from '../same-rules';

export interface PlanCategory {
  cat: ScheduleCategory;
  /** Number in its box, from 1. */
  n: number;
  /** "до 50 кг". */
  weight: string;
  /** The title without the weight: "Игра …: 2012–2013 г.р., М". */
  title: string;
  athletes: number;
  finished: boolean;
  bouts: BoutEstimate;
  /** The drawn system's label, or the chosen one, or "по числу участников". */
  system: string;
  /** The mat was set by hand (the distribution keeps it). */
  byHand: boolean;
}

export interface PlanBox {
  /** 0 for the box of categories on no mat. */
  mat: number;
  /** "Татами 2", "Без татами". */
  title: string;
  /** Reserved gender code, '' for any; its short label ("М", "Mix"), '' for any. */
  reserve: string;
  reserveLabel: string;
  categories: PlanCategory[];
  athletes: number;
  bouts: number;
  /** "По порядку проведения. Категорий: 3 · участников: 24 · схваток: 30", or "Пока пусто". */
  summary: string;
}

export interface MatPlan {
  /** "Кто на каких татами борется". */
  title: string;
  /** One box per mat, then the box of categories on no mat when there are any. */
  boxes: PlanBox[];
  note: string;
  spreadLabel: string;
  printLabel: string;
}

const weightNum = (w: unknown): number => {
  const s = String(w ?? '');
  const n = parseFloat(s.replace(',', '.'));
  return (Number.isFinite(n) ? n : 0) + (s.endsWith('+') ? 0.5 : 0);
};

function systemText(cat: ScheduleCategory): string {
  if (cat.drawnAt && cat.system && cat.system !== 'auto') {
    const l = systemLabel(cat.system);
    if (l) return l;
  }
  const choice = normChoice(cat.sysChoice);
  return choice !== 'auto' ? SYSTEMS[choice] : 'по числу участников';
}

function box(mat: number, title: string, reserve: string, cats: ScheduleCategory[], settings: Settings): PlanBox {
  const sorted = cats
    .map((c, i) => ({ c, i }))
    .sort((x, y) => (Number(x.c.order) || 0) - (Number(y.c.order) || 0) || weightNum(x.c.w) - weightNum(y.c.w) || x.i - y.i)
    .map((x) => x.c);
  let athletes = 0;
  let bouts = 0;
  const categories = sorted.map((cat, i): PlanCategory => {
    const est = estimateBouts(cat, settings);
    const n = athletesOf(cat).length;
    athletes += n;
    bouts += est.all;
    return {
      cat,
      n: i + 1,
      weight: weightLabel(cat.w),
      title: categoryTitle({ ...cat, w: '' }, settings).replace(/,\s*$/, ''),
      athletes: n,
      finished: isLaidOut(cat) && categoryBouts(cat, settings).finished,
      bouts: est,
      system: systemText(cat),
      byHand: isMatByHand(cat, settings),
    };
  });
  const summary = categories.length
    ? `По порядку проведения. Категорий: ${categories.length} · участников: ${athletes}${bouts > 0 ? ` · схваток: ${bouts}` : ''}`
    : 'Пока пусто';
  return { mat, title, reserve, reserveLabel: GENDER_SHORT[reserve] ?? '', categories, athletes, bouts, summary };
}

const cache = new WeakMap<object, { settings: Settings; value: MatPlan }>();

/** The plan of the mats. Categories on a mat beyond the tournament's count are shown as on no mat. */
export function matPlan(list: readonly ScheduleCategory[], settings: Settings): MatPlan {
  const hit = cache.get(list);
  if (hit && sameRules(hit.settings, settings)) return hit.value;
  const w = sportWords(settings?.sport);
  const judo = w.sport === 'judo';
  const mats = matCount(settings);
  const per: ScheduleCategory[][] = Array.from({ length: mats + 1 }, () => []);
  for (const c of list) {
    if (!c || isTeamCategory(c) || (!athletesOf(c).length && !c.drawnAt)) continue;
    const m = Number(c.tatami);
    per[Number.isInteger(m) && m >= 1 && m <= mats ? m : 0]!.push(c);
  }
  const boxes: PlanBox[] = [];
  for (let m = 1; m <= mats; m++) boxes.push(box(m, `${w.mat} ${m}`, matReserve(settings, m), per[m]!, settings));
  if (per[0]!.length) boxes.push(box(0, `Без ${judo ? 'татами' : 'ковра'}`, '', per[0]!, settings));
  const note =
    `Назначьте ${judo ? 'татами' : 'ковру'} разряд — М, Ж, Mix${w.sport === 'sambo' ? ' или БС' : ''} — и нажмите «Распределить ${w.byMats}»: ` +
    `категории этого разряда пойдут только на такие ${w.matsNom}. Если разряду ничего не назначено, категории идут на ${w.matsNom} с пометкой «любые». ` +
    `Отдельную категорию можно перенести вручную в таблице ниже, в столбце «${w.mat}».`;
  const value: MatPlan = {
    title: `Кто на каких ${w.matsPrep} борется`,
    boxes,
    note,
    spreadLabel: `Распределить ${w.byMats}`,
    printLabel: '🖶 Распечатать',
  };
  cache.set(list, { settings, value });
  return value;
}
