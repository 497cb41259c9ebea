// The routes whose screens are not built yet. Their records are here so that navigation, the
// address fragment and access already work for them; each shows a placeholder card. The feature
// that builds one of these screens moves its record into its own folder and adds `screen` (a
// second record of one id throws, so a forgotten one here is found at once).
import { html } from '../kit/html';
import type { ScreenContext } from '../kit/context';
import { routeRecord, routeTitle } from '../kit/routes';

/** The bout state of the mat a mat screen shows: it re-renders when that document changes. */
export const matRead = (ctx: ScreenContext): readonly unknown[] => [ctx.state.tatami[`t${ctx.ui.tat}`]];

/** Every screen is built now; a route planned later gets its record here. */
export function definePlannedRoutes(): void {}

/** The card of a route whose screen is not part of this build. */
export function placeholderScreen(ctx: ScreenContext) {
  const route = ctx.ui.route;
  const title = routeTitle(route, ctx.settings) || routeRecord(route)?.name || route;
  return html`<section class="card placeholder" data-placeholder="${route}"><h2>${title}</h2><p>Этот раздел ещё не входит в эту сборку программы.</p></section>`;
}
