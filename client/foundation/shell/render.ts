// The render cycle: rebuilds header and view from the replica, but never under the user's hands.
import { hasStore, settings, state, store, ui } from '../app-context';
import { sportWords } from '../../engine/sports';
import { statusOf } from '../store/status-line';
import { isFullscreen, FS_MODE_ROUTES } from './fullscreen';
import { headerHtml } from './header';
import { modalOpen } from './modal';
import { access, afterRenderHooks, screenFor, type ScreenContext } from './registry';
import { FULL_ROUTES, isRoute, LIVE_ROUTES, MAT_ROUTES, DEFAULT_ROUTE } from './routes';
import { placeholderScreen } from './placeholders';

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

export function screenContext(): ScreenContext {
  return { state, ui, settings: settings(), store: store() };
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
    ui.route === 'svyaz' ? state.devices : null,
    ui.route,
    ui.tat,
    MAT_ROUTES.includes(ui.route) ? state.tatami[`t${ui.tat}`] : null,
    mats,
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
  if (ui.route === 'tatami') return modal;
  if (LIVE_ROUTES.includes(ui.route)) return false;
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
  document.body.classList.toggle('fsmode', isFullscreen() && FS_MODE_ROUTES.includes(route));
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
    top.innerHTML = '';
    keepFloating(view);
    view.innerHTML = gate.waiting;
    afterRender(ctx);
    return;
  }
  if (gate) {
    ui.route = gate.route;
    if (gate.tat !== undefined) ui.tat = gate.tat;
    if (gate.infoBoard !== undefined) ui.infoBoard = gate.infoBoard;
  }

  const full = FULL_ROUTES.includes(ui.route);
  setPageClasses(ui.route, full);
  const st = statusOf(store());
  top.innerHTML = full ? '' : headerHtml(ctx, st.text, st.cls);
  keepFloating(view);
  const screen = screenFor(ui.route) ?? placeholderScreen;
  view.innerHTML = access().note(ctx) + screen(ctx);
  afterRender(ctx);
  restore(kept);
}

function afterRender(ctx: ScreenContext): void {
  for (const hook of afterRenderHooks()) {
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
  return sportWords(s.sport, s.disc);
}
