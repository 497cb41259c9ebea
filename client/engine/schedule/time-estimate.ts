// "Примерное время соревнований" of the settings screen: per mat the bouts and the minutes, all
// and still to fight. Memoised by the identity of the list and of the settings.
import type { Settings } from '../../model/documents';
import { isTeamCategory } from '../competition/team-standings';
import { sportWords } from '../sports';
import { athletesOf, estimateBouts, type ScheduleCategory } from './estimate';
import { boutMinutes, fmtDuration, gapMin, matCount } from './rules';
import { sameRules } from '../same-rules';

export interface TimeRow {
  mat: number;
  /** "Татами 1". */
  label: string;
  bouts: number;
  left: number;
  minutes: number;
  leftMinutes: number;
}

export interface TimeEstimate {
  /** Some category has at least two athletes. */
  show: boolean;
  title: string;
  rows: TimeRow[];
  bouts: number;
  left: number;
  /** Minutes of the busiest mat, all and still to fight. */
  longest: number;
  longestLeft: number;
  /** Some categories had no mat and were dealt out. */
  dealt: boolean;
  tiles: { value: string; caption: string }[];
  columns: string[];
  note: string;
}

const cache = new WeakMap<object, { settings: Settings; value: TimeEstimate }>();

export function timeEstimate(list: readonly ScheduleCategory[], settings: Settings): TimeEstimate {
  const hit = cache.get(list);
  if (hit && sameRules(hit.settings, settings)) return hit.value;
  const w = sportWords(settings?.sport);
  const mats = matCount(settings);
  const rows: TimeRow[] = Array.from({ length: mats }, (_, i) => ({ mat: i + 1, label: `${w.mat} ${i + 1}`, bouts: 0, left: 0, minutes: 0, leftMinutes: 0 }));
  const add = (row: TimeRow, e: { all: number; left: number; per: number }) => {
    row.bouts += e.all;
    row.left += e.left;
    row.minutes += e.all * e.per;
    row.leftMinutes += e.left * e.per;
  };
  const unplaced: { all: number; left: number; per: number }[] = [];
  let show = false;
  for (const c of list) {
    if (!c || isTeamCategory(c) || athletesOf(c).length < 2) continue;
    show = true;
    const est = estimateBouts(c, settings);
    const e = { all: est.all, left: est.left, per: boutMinutes(settings, c.age) };
    const m = Number(c.tatami);
    if (Number.isInteger(m) && m >= 1 && m <= mats) add(rows[m - 1]!, e);
    else unplaced.push(e);
  }
  // Categories without a mat: largest first, each to the mat with the least minutes so far.
  unplaced.sort((x, y) => y.all * y.per - x.all * x.per);
  for (const e of unplaced) {
    let best = rows[0]!;
    for (const r of rows) if (r.minutes < best.minutes) best = r;
    add(best, e);
  }
  const bouts = rows.reduce((n, r) => n + r.bouts, 0);
  const left = rows.reduce((n, r) => n + r.left, 0);
  const longest = Math.max(0, ...rows.map((r) => r.minutes));
  const longestLeft = Math.max(0, ...rows.map((r) => r.leftMinutes));
  const judo = w.sport === 'judo';
  const onMats = judo ? 'татами' : mats === 1 ? 'ковре' : 'коврах';
  const gap = String(gapMin(settings)).replace('.', ',');
  const note =
    `Считается как время схватки по возрастной группе плюс ${gap} мин на вызов, остановки и смену пар. ` +
    (unplaced.length ? `Категории без ${w.mats} распределены поровну. ` : '') +
    `Схватки на разных ${w.matsPrep} идут одновременно, поэтому общее время — по самому загруженному. Без учёта перерывов и награждения.`;
  const value: TimeEstimate = {
    show,
    title: 'Примерное время соревнований',
    rows,
    bouts,
    left,
    longest,
    longestLeft,
    dealt: unplaced.length > 0,
    tiles: [
      { value: `≈ ${fmtDuration(longest)}`, caption: `всего, ${bouts} схваток на ${mats} ${onMats}` },
      { value: `≈ ${fmtDuration(longestLeft)}`, caption: 'осталось' },
    ],
    columns: [w.mat, 'Схваток', 'Осталось', 'Время', 'Осталось времени'],
    note,
  };
  cache.set(list, { settings, value });
  return value;
}
