// The judges' panel (`sudi`): the list of judges and its import, the crews of the mats, the
// referees of finals and their papers. Other screens use `matCrewHtml` (a mat's crew),
// `boutRefereesHtml` (the referees of a called bout) and `crewBlock` (the head judge's block);
// the documents read the officials and crews through the source plugged in here.
import { defineRoute, registerActions, registerChanges, registerSubmits } from '../foundation';
import { setOfficialsSource } from '../documents';
import { setPlaceName } from '../mat/panel';
import { judgeActions, judgeChanges, judgeSubmits } from './actions';
import { judgesOf, matCrewList, refName } from './model';
import { judgesScreen } from './screen';
import { judgesState } from './state';

export { crewBlock } from './screen';
export { matCrewHtml, boutRefereesHtml } from './panel';
export { boutReferees } from './finals';
export { crewPlace, documentRole, judgesOf, matCrewList, resolveJudge } from './model';

export function installJudges(): void {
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
