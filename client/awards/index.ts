// The award group (`nagrada`): categories ready to be awarded and the `awarded` mark, the medal
// winners' lists, and diplomas printed into pre-printed blanks through a positioned template.
import { defineRoute, registerActions, registerChanges } from '../foundation';
import { awardActions, awardChanges, installSheetPointer } from './actions';
import { awardsScreen } from './screen';
import { awardsState } from './state';

export { awardStates } from './model';

export function installAwards(): void {
  defineRoute({ id: 'nagrada', title: 'Награждение', nav: 90, award: true, want: true, fullscreen: 'mode', screen: awardsScreen, slice: awardsState });
  registerActions(awardActions);
  registerChanges(awardChanges);
  installSheetPointer();
}
