// The header bar: brand, navigation filtered by role, status line.
import { escapeHtml } from './escape';
import { access, type ScreenContext } from './registry';
import { routeTitle, titledRoutes } from './routes';

export const PRODUCT_TITLE = 'Кварелт соревнований по единоборствам';

/** Head-judge screens: on route `glavsud` only these are offered, even on the main computer. */
export const HEAD_JUDGE_ROUTES: readonly string[] = ['glavsud', 'setki', 'itogi', 'sudi', 'otchet', 'sayt', 'pechat'];

export function headerHtml(ctx: ScreenContext, statusText: string, statusCls: string): string {
  const name = ctx.state.settings?.name?.trim() ?? '';
  let routes = titledRoutes();
  if (ctx.ui.route === 'glavsud') routes = routes.filter((r) => HEAD_JUDGE_ROUTES.includes(r));
  routes = access().navRoutes(routes, ctx);
  const nav = routes
    .map((r) => {
      const on = r === ctx.ui.route;
      return `<button type="button" class="nav${on ? ' on' : ''}" data-act="nav" data-r="${r}"${
        on ? ' aria-current="page"' : ''
      }>${escapeHtml(routeTitle(r, ctx.settings))}</button>`;
    })
    .join('');
  return (
    `<div class="brand" data-act="nav" data-r="turnir" title="К разделу «Турнир»" role="link" tabindex="0">` +
    `<span class="mark" aria-hidden="true"></span><span class="brand-text"><b>${PRODUCT_TITLE}</b>` +
    (name ? `<span class="tname">${escapeHtml(name)}</span>` : '') +
    `</span></div>` +
    (nav ? `<nav class="navbar">${nav}</nav>` : '<nav class="navbar"></nav>') +
    `<span id="net" class="net ${statusCls}" role="status">${escapeHtml(statusText)}</span>`
  );
}
