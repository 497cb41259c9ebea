// The render cycle: rebuilds header and view from the replica, but never under the user's hands.
import { hasStore, settings, state, store, ui } from '../app-context';
import { JE } from '../je';
import type { ScreenContext } from '../kit/context';
import { html, type SafeHtml } from '../kit/html';
import { patch } from '../kit/morph';
import { DEFAULT_ROUTE, isRoute, routeRecord, routeIs } from '../kit/routes';
import { measureRows } from '../kit/rows';
import { statusOf } from '../store/status-line';
import { isFullscreen } from './fullscreen';
import { renderHeader } from './header';
import { modalOpen } from './modal';
import { printFlag } from './names';
import { placeholderScreen } from './planned-routes';
import { access, afterRenderHooks } from './registry';
import { updateWayBack } from './way-back';

let counter = 0;
let deferred = false;
let snapshot: unknown[] = [];

export function renderCounter(): number {
  return counter;
}
export function renderDeferred(): boolean {
  return deferred;
}

/** Inputs the user types into; checkboxes and buttons are not typing. */
export function isTypingField(el: Element | null): boolean {
  if (!el) return false;
  if (el instanceof HTMLTextAreaElement) return true;
  if (!(el instanceof HTMLInputElement)) return false;
  return !['checkbox', 'radio', 'button', 'submit', 'reset', 'image', 'file', 'range', 'color'].includes(el.type);
}

export function screenContext(opts: { print?: boolean } = {}): ScreenContext {
  return { state, ui, settings: settings(), store: store(), print: opts.print ?? printFlag() };
}

/**
 * Identities of everything the current screen shows: a store change re-renders only when one of
 * them differs.
 */
export function renderSnapshot(): unknown[] {
  const mats = Object.entries(state.tatami)
    .map(([id, d]) => `${id}:${String(d?.matchId ?? '')}:${d?.phase === 'end' ? 1 : 0}`)
    .sort()
    .join(',');
  return [
    state.settings,
    state.athletes,
    state.cats,
    state.grants,
    state.archive,
    ui.route,
    ui.tat,
    mats,
    ...(routeRecord(ui.route)?.reads?.(screenContext()) ?? []),
  ];
}

export function snapshotChanged(): boolean {
  const now = renderSnapshot();
  return now.length !== snapshot.length || now.some((v, i) => v !== snapshot[i]);
}

function shouldDefer(): boolean {
  const view = document.getElementById('view');
  const active = document.activeElement;
  const typing = !!view && !!active && view.contains(active) && isTypingField(active);
  const modal = modalOpen();
  const live = routeRecord(ui.route)?.live;
  if (live === 'always') return false;
  if (live === 'typing') return modal;
  return typing || modal;
}

interface Kept {
  id: string;
  value: string;
  start: number | null;
  end: number | null;
}

function remember(force: boolean): Kept | null {
  const el = document.activeElement;
  if (!(el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) || !el.id) return null;
  if (!force && !el.hasAttribute('data-keep')) return null;
  let start: number | null = null;
  let end: number | null = null;
  try {
    start = el.selectionStart;
    end = el.selectionEnd;
  } catch {
    /* inputs without a caret */
  }
  return { id: el.id, value: el.value, start, end };
}

function restore(k: Kept | null): void {
  if (!k) return;
  const el = document.getElementById(k.id);
  if (!(el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement)) return;
  if (document.activeElement === el) return;
  el.value = k.value;
  el.focus();
  try {
    if (k.start !== null) el.setSelectionRange(k.start, k.end ?? k.start);
  } catch {
    /* inputs without a caret */
  }
}

function setPageClasses(route: string, full: boolean): void {
  const s = settings();
  const root = document.documentElement;
  root.dataset.sport = s.sport === 'judo' ? 'judo' : 'sambo';
  if (s.sport === 'games') root.dataset.games = '1';
  else delete root.dataset.games;
  document.body.classList.toggle('full', full);
  document.body.classList.toggle('fsmode', isFullscreen() && routeRecord(route)?.fullscreen === 'mode');
  document.body.dataset.route = route;
}

/** Moves floating boxes (the camera preview) out of the view, so that rebuilding keeps them alive. */
function keepFloating(view: HTMLElement): void {
  for (const el of view.querySelectorAll<HTMLElement>('[data-float]')) document.body.appendChild(el);
}

/**
 * Rebuilds the page. While the user types in the view (or a modal is open) it only marks the
 * render as deferred; `force` renders anyway and puts the caret back (the search box).
 */
export function render(opts: { force?: boolean } = {}): void {
  if (!hasStore()) return;
  const view = document.getElementById('view');
  const top = document.getElementById('top');
  if (!view || !top) return;
  const kept = remember(!!opts.force);
  if (!opts.force && shouldDefer()) {
    deferred = true;
    return;
  }
  deferred = false;
  counter++;
  snapshot = renderSnapshot();
  if (counter === 1) performance.mark?.('zt-first-render');
  if (!isRoute(ui.route)) ui.route = DEFAULT_ROUTE;
  const ctx = screenContext();

  const gate = access().gate(ctx);
  if (gate && 'waiting' in gate) {
    setPageClasses(ui.route, true);
    patch(top, html``);
    keepFloating(view);
    patch(view, gate.waiting);
    updateWayBack(ctx, true);
    afterRender(ctx);
    return;
  }
  if (gate) {
    ui.route = gate.route;
    if (gate.tat !== undefined) ui.tat = gate.tat;
    if (gate.infoBoard !== undefined) ui.infoBoard = gate.infoBoard;
  }

  const full = routeIs(ui.route, 'full');
  setPageClasses(ui.route, full);
  const st = statusOf(store());
  if (full) patch(top, html``);
  else renderHeader(top, ctx, st.text, st.cls);
  keepFloating(view);
  patch(view, html`${access().note(ctx)}${screenOf(ctx)}`);
  updateWayBack(ctx, false);
  afterRender(ctx);
  restore(kept);
}

function screenOf(ctx: ScreenContext): SafeHtml {
  const r = routeRecord(ctx.ui.route);
  if (!r?.screen) return placeholderScreen(ctx);
  return r.screen(ctx, r.slice ? r.slice.get() : {});
}

function afterRender(ctx: ScreenContext): void {
  const own = routeRecord(ctx.ui.route)?.afterRender;
  for (const hook of [measureRows, ...afterRenderHooks(), ...(own ? [own] : [])]) {
    try {
      hook(ctx);
    } catch (e) {
      // One broken hook must not keep the others (the status line, the clocks) from running.
      setTimeout(() => {
        throw e;
      }, 0);
    }
  }
}

/** The words of the current sport, for screens and the header. */
export function words() {
  const s = settings();
  return JE().sportWords(s.sport, s.disc);
}
