// The way back from a full-screen route (scoreboard, information board): such a screen has no
// header, and the browser's Back leaves the page, since routes replace the history entry. Where
// the window would be shown the screen it came from (the main computer, a secretary's device),
// Escape and a small corner button that shows on mouse movement lead there. Devices held on a
// display get neither.
import { ui } from '../app-context';
import type { ScreenContext } from '../kit/context';
import { DEFAULT_ROUTE, isRoute, routeIs, routeTitle } from '../kit/routes';
import { access } from './registry';

export const WAY_BACK_ID = 'fsback';
/** How long the corner button stays after the last movement of the mouse. */
export const WAY_BACK_SHOW_MS = 3000;

interface Place {
  route: string;
  tat: number;
}

let back: Place | null = null;
let offered: Place | null = null;
let hideTimer: ReturnType<typeof setTimeout> | undefined;

/** Called before the route changes: a screen with a header is where the way back leads. */
export function noteRoute(): void {
  if (isRoute(ui.route) && !routeIs(ui.route, 'full')) back = { route: ui.route, tat: ui.tat };
}

function target(): Place {
  return back ?? { route: DEFAULT_ROUTE, tat: ui.tat };
}

function button(): HTMLButtonElement | null {
  const el = document.getElementById(WAY_BACK_ID);
  return el instanceof HTMLButtonElement ? el : null;
}

/** After every render: offered on a full-screen route when this window may go to the screen it came from. */
export function updateWayBack(ctx: ScreenContext, waiting: boolean): void {
  const el = button();
  const t = target();
  const allowed = !waiting && routeIs(ctx.ui.route, 'full') && isRoute(t.route) && access().shows(t.route, ctx);
  offered = allowed ? t : null;
  if (!el) return;
  if (!allowed) {
    el.hidden = true;
    el.classList.remove('show');
    return;
  }
  const text = `← В раздел «${routeTitle(t.route, ctx.settings) || t.route}»`;
  if (el.textContent !== text) el.textContent = text;
  el.hidden = false;
}

/** Whether Escape leads back now. */
export function wayBackOffered(): boolean {
  return offered !== null;
}

/** The place to go back to, once: the caller navigates there. */
export function wayBack(): Place | null {
  return offered;
}

function showForAWhile(): void {
  const el = button();
  if (!el || el.hidden) return;
  el.classList.add('show');
  if (hideTimer !== undefined) clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    hideTimer = undefined;
    // A button the keyboard has reached stays visible while it has the focus.
    if (document.activeElement !== el) el.classList.remove('show');
  }, WAY_BACK_SHOW_MS);
}

export function installWayBack(): void {
  for (const type of ['mousemove', 'pointerdown', 'touchstart']) {
    document.addEventListener(type, showForAWhile, { passive: true, capture: true });
  }
  document.addEventListener('focusin', (ev) => {
    if (ev.target === button()) showForAWhile();
  });
}
