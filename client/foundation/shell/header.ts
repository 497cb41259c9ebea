// The header bar: brand, navigation filtered by role, status line.
import { attrs, html, type SafeHtml } from '../kit/html';
import { routeIs, routeTitle, titledRoutes } from '../kit/routes';
import { access, type ScreenContext } from './registry';

export const PRODUCT_TITLE = 'Кварелт соревнований по единоборствам';

export function headerHtml(ctx: ScreenContext, statusText: string, statusCls: string): SafeHtml {
  const name = ctx.state.settings?.name?.trim() ?? '';
  let routes = titledRoutes();
  // On the head judge's screen only the head-judge screens are offered, even on the main computer.
  if (ctx.ui.route === 'glavsud') routes = routes.filter((r) => routeIs(r, 'headJudge'));
  routes = access().navRoutes(routes, ctx);
  const nav = routes.map((r) => {
    const on = r === ctx.ui.route;
    return html`<button type="button"${attrs({ class: on ? 'nav on' : 'nav', 'aria-current': on && 'page' })} data-act="nav" data-r="${r}">${routeTitle(r, ctx.settings)}</button>`;
  });
  return html`<div class="brand" data-act="nav" data-r="turnir" title="К разделу «Турнир»" role="link" tabindex="0"><span class="mark" aria-hidden="true"></span><span class="brand-text"><b>${PRODUCT_TITLE}</b>${
    name ? html`<span class="tname">${name}</span>` : ''
  }</span></div><nav class="navbar">${nav}</nav><span id="net" class="net ${statusCls}" role="status">${statusText}</span>`;
}
