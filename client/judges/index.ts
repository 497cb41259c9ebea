// The judges' panel (`sudi`): the list of judges and its import, the crews of the mats, the
// referees of finals and their papers. Other screens use `matCrewHtml` (a mat's crew),
// `boutRefereesHtml` (the referees of a called bout) and `crewBlock` (the head judge's block);
// the documents read the officials and crews through the source plugged in here.
import { defineRoute, registerActions, registerChanges, registerSubmits, render } from '../foundation';
import { setOfficialsSource } from '../documents';
import { setPlaceName } from '../mat/panel';
import { judgeActions, judgeChanges, judgeSubmits } from './actions';
import { judgesOf, matCrewList, refName } from './model';
import { judgesScreen } from './screen';
import { judgesState } from './state';

export { crewBlock } from './screen';
// The place selector being touched: the head judge's screen draws the same crew block with it.
export { judgesState } from './state';
export { matCrewHtml, boutRefereesHtml } from './panel';
export { boutReferees } from './finals';
export { crewPlace, documentRole, judgesOf, matCrewList, resolveJudge, POSITIONS } from './model';

/** A touched place selector gets every judge as an option before it opens. */
function warm(ev: Event): void {
  const el = (ev.target as Element | null)?.closest?.('#judgesCard select[data-lazy], #crewBlock select[data-lazy], #finalsCard select[data-lazy]');
  const key = el instanceof HTMLElement ? el.dataset.lazy : undefined;
  const st = judgesState.get();
  if (!key || st.hot === key) return;
  judgesState.set({ hot: key });
  render();
}

export function installJudges(): void {
  document.addEventListener('pointerdown', warm, true);
  document.addEventListener('focusin', warm, true);
  defineRoute({ id: 'sudi', title: 'Судьи', nav: 20, headJudge: true, screen: judgesScreen, slice: judgesState });
  registerActions(judgeActions);
  registerChanges(judgeChanges);
  registerSubmits(judgeSubmits);
  // The mat panel shows the crew and a called final's referees by the judges' names.
  setPlaceName((s, ref) => refName(s, ref));
  setOfficialsSource({
    names: (role, s) => judgesOf(s).filter((j) => j.name && j.role === role).map((j) => j.name),
    crew: (mat, s) => matCrewList(s, mat).map((r) => [r.title, r.judges.map((j) => j.name)] as const),
  });
}
