// The header bar: brand, navigation filtered by role, status line. The navigation keeps to one
// row: the buttons that do not fit go into the menu «Ещё», so that the sticky bar stays low and
// hides nothing that a field scrolled into view needs.
import { hasStore, store } from '../app-context';
import { attrs, html, type SafeHtml } from '../kit/html';
import { patch } from '../kit/morph';
import { routeIs, routeTitle, titledRoutes } from '../kit/routes';
import { statusOf } from '../store/status-line';
import { access, type ScreenContext } from './registry';

export const PRODUCT_TITLE = 'Кварелт соревнований по единоборствам';
export const MORE_LABEL = 'Ещё ▾';

/** Gap between navigation buttons, as the style sheet sets it. */
const NAV_GAP = 4;

interface NavState {
  /** How many of the navigation buttons the bar shows; the rest are in the menu. */
  fit: number;
  open: boolean;
}
const nav: NavState = { fit: Infinity, open: false };
/** Widths of the navigation buttons by their title, as last measured. */
const widths = new Map<string, number>();
let moreWidth = 0;
let lastCtx: ScreenContext | null = null;

function navRoutes(ctx: ScreenContext): string[] {
  let routes = titledRoutes();
  // On the head judge's screen only the head-judge screens are offered, even on the main computer.
  if (ctx.ui.route === 'glavsud') routes = routes.filter((r) => routeIs(r, 'headJudge'));
  return access().navRoutes(routes, ctx);
}

export function headerHtml(ctx: ScreenContext, statusText: string, statusCls: string): SafeHtml {
  const name = ctx.state.settings?.name?.trim() ?? '';
  const routes = navRoutes(ctx);
  const button = (r: string) => {
    const on = r === ctx.ui.route;
    return html`<button type="button"${attrs({ class: on ? 'nav on' : 'nav', 'aria-current': on && 'page' })} data-act="nav" data-r="${r}">${routeTitle(r, ctx.settings)}</button>`;
  };
  const shown = routes.slice(0, nav.fit);
  const rest = routes.slice(nav.fit);
  const restOn = rest.includes(ctx.ui.route);
  const open = nav.open && rest.length > 0;
  const more = html`<div class="navmore"${rest.length ? '' : html` hidden`}><button type="button"${attrs({
    class: restOn ? 'more on' : 'more',
    'aria-haspopup': 'true',
    'aria-expanded': open ? 'true' : 'false',
  })} data-act="navMore">${MORE_LABEL}</button><div class="navmenu" role="menu"${open ? '' : html` hidden`}>${rest.map(button)}</div></div>`;
  return html`<div class="brand" data-act="nav" data-r="turnir" title="К разделу «Турнир»" role="link" tabindex="0"><span class="mark" aria-hidden="true"></span><span class="brand-text"><b>${PRODUCT_TITLE}</b>${
    name ? html`<span class="tname" title="${name}">${name}</span>` : ''
  }</span></div><nav class="navbar">${shown.map(button)}</nav>${more}<span id="net" class="net ${statusCls}" role="status">${statusText}</span>`;
}

/**
 * How many buttons of these widths (with `gap` between them) fit into `room` pixels: all of them,
 * or, when not all do, as many as leave `more` pixels for the menu button.
 */
export function fitCount(buttonWidths: readonly number[], room: number, more: number, gap = NAV_GAP): number {
  const total = buttonWidths.reduce((s, w, i) => s + w + (i ? gap : 0), 0);
  if (total <= room) return buttonWidths.length;
  let used = 0;
  let n = 0;
  for (const w of buttonWidths) {
    const next = used + (n ? gap : 0) + w;
    if (next > room - more) break;
    used = next;
    n++;
  }
  return n;
}

function measure(top: HTMLElement): void {
  for (const b of top.querySelectorAll<HTMLElement>('.navbar .nav')) {
    const t = b.textContent ?? '';
    if (!widths.has(t)) widths.set(t, b.getBoundingClientRect().width);
  }
  const m = top.querySelector<HTMLElement>('.navmore');
  if (m && !m.hidden) moreWidth = m.getBoundingClientRect().width;
}

/**
 * Puts the header into `top` with as many navigation buttons as fit in one row. The bar is drawn,
 * measured, and drawn once more only when another number of buttons fits.
 */
export function renderHeader(top: HTMLElement, ctx: ScreenContext, statusText: string, statusCls: string): void {
  lastCtx = ctx;
  const titles = navRoutes(ctx).map((r) => routeTitle(r, ctx.settings));
  // A title not measured yet: draw every button once to learn its width.
  if (titles.some((t) => !widths.has(t))) nav.fit = Infinity;
  patch(top, headerHtml(ctx, statusText, statusCls));
  const bar = top.querySelector<HTMLElement>('.navbar');
  const more = top.querySelector<HTMLElement>('.navmore');
  if (!bar || !more) return;
  measure(top);
  const gap = parseFloat(getComputedStyle(top).columnGap) || 0;
  // The room of the bar as if the menu button were not there.
  const room = bar.clientWidth + (more.hidden ? 0 : more.getBoundingClientRect().width + gap);
  const fit = fitCount(
    titles.map((t) => widths.get(t) ?? 0),
    room,
    (moreWidth || 72) + gap,
  );
  const wanted = fit >= titles.length ? titles.length : fit;
  if (wanted !== Math.min(nav.fit, titles.length)) {
    nav.fit = wanted >= titles.length ? Infinity : wanted;
    patch(top, headerHtml(ctx, statusText, statusCls));
  }
}

/** After a resize or a change of the status text: the same header, fitted again. */
export function refitHeader(): void {
  const top = document.getElementById('top');
  if (!top || !lastCtx || top.childElementCount === 0) return;
  const st = statusOf(hasStore() ? store() : null);
  renderHeader(top, lastCtx, st.text, st.cls);
}

export function navMenuOpen(): boolean {
  return nav.open;
}

/** Opens or closes the menu «Ещё»; false closes it. */
export function setNavMenu(open: boolean): void {
  if (nav.open === open) return;
  nav.open = open;
  refitHeader();
  if (open) document.querySelector<HTMLElement>('#top .navmenu .nav')?.focus();
}

/** Closes the menu without drawing: a render follows. */
export function closeNavMenu(): void {
  nav.open = false;
}

/** The menu closes on a click elsewhere and on Escape; the bar is fitted again on resizing and when fonts arrive. */
export function installNavMenu(): void {
  document.addEventListener(
    'click',
    (ev) => {
      if (nav.open && !(ev.target as Element | null)?.closest?.('#top .navmore')) setNavMenu(false);
    },
    true,
  );
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && nav.open) {
      ev.preventDefault();
      setNavMenu(false);
      document.querySelector<HTMLElement>('#top .navmore .more')?.focus();
    }
  });
  window.addEventListener('resize', () => refitHeader());
  document.fonts?.addEventListener?.('loadingdone', () => {
    // Late fonts change the widths of the buttons.
    widths.clear();
    moreWidth = 0;
    refitHeader();
  });
}
