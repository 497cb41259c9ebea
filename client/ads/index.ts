// Advertising on the displays: the screen "Реклама" (`reklama`) that keeps the list and its
// moments in the settings, and the layer that plays the list over a mat scoreboard or the
// information board whenever no bout is fought there (checked every 500 ms, after every render
// and on the board's page turns).
import { defineRoute, extendBridge, registerActions, registerAfterRender, registerChanges, registerPeriodic, screenContext } from '../foundation';
import { interludeAtPageTurn, setInfoPageTurn } from '../info';
import { adActions, adChanges } from './actions';
import { adsScreen, drawPreviews } from './screen';
import { evaluate, guard, infoTurn, showingState } from './showing';
import { drawSlide } from './slide-draw';

export function installAds(): void {
  defineRoute({ id: 'reklama', title: 'Реклама', nav: 150, screen: adsScreen });
  registerActions(adActions);
  registerChanges(adChanges);
  registerPeriodic('ads', () => evaluate());
  registerPeriodic('tick', guard);
  registerAfterRender('ads', (ctx) => evaluate(ctx));
  registerAfterRender('adPreviews', (ctx) => drawPreviews(ctx, drawSlide));
  setInfoPageTurn(infoTurn);
  // For the tests: the board's page turn as the board makes it, through its hook.
  extendBridge({ ads: { state: showingState, evaluate: () => evaluate(), guard, pageTurn: () => interludeAtPageTurn(screenContext()) } });
}
