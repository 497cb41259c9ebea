// Start-up of the page: listeners, mode choice, store, first render, timers.
import { hasStore, serverClock, setDeviceIdentity, setStore, state, ui, deviceKey, settings } from '../app-context';
import { findHost } from '../host/host-page';
import { browserStorage, loadDeviceIdentity } from '../devices/device-id';
import { buildSport } from '../build-sport';
import { fragmentFor, parseFragment, routeRecord } from '../kit/routes';
import { installRowWindows, setRowsRerender } from '../kit/rows';
import { chooseMode } from '../store/choose-mode';
import { DbStore } from '../store/db-store';
import { GuardedStore } from '../store/guarded-store';
import { HallStore } from '../store/hall-store';
import { LocalStore, localKeys, type LocalEnvironment } from '../store/local-store';
import type { BoutState } from '../../model/documents';
import type { Store, StoreHooks } from '../store/types';
import { defineAboutRoute } from './about';
import { earlyFetch } from './early-answers';
import { installAudioUnlock } from './audio';
import { chooseLocalMode, localChosen, showBootCard, showBootSlow } from './boot';
import { publishBridge } from './bridge';
import { installDispatch } from './dispatch';
import { installFatalHandlers } from './fatal';
import { enterFullscreen, toggleFullscreen } from './fullscreen';
import { askNo, askYes, closeModal, onModalClosed } from './modal';
import {
  access,
  pickInfoBoard,
  registerActions,
  registerAfterRender,
  registerPeriodic,
  syncMatClock,
  type Action,
} from './registry';
import { definePlannedRoutes } from './planned-routes';
import { render, renderDeferred, screenContext } from './render';
import { onStoreChange } from './render-scheduler';
import { refreshStatus } from './status';
import { startTimers } from './timers';
import { toast } from './toast';
import { installWayBack, noteRoute, wayBack } from './way-back';
import { closeNavMenu, installNavMenu, navMenuOpen, setNavMenu } from './header';

/** Sets the route (and mat), mirrors it in the address fragment without a history entry, renders. */
export function navigate(route: string, mat?: number): void {
  noteRoute();
  ui.route = route;
  if (mat !== undefined && Number.isFinite(mat) && mat >= 1) ui.tat = Math.floor(mat);
  const frag = fragmentFor(ui.route, ui.tat, ui.infoBoard);
  // The new fragment is this window's request now, as if it had been typed.
  ui.want = parseFragment(frag)?.want ?? '';
  try {
    history.replaceState(null, '', frag);
  } catch {
    location.hash = frag;
  }
  access().heartbeat();
  render();
  window.scrollTo(0, 0);
}

/** Reads the address fragment; true when the route or this window's request changed. */
function applyFragment(): boolean {
  const f = parseFragment(location.hash);
  // A fragment that names no screen one may ask for withdraws the earlier request.
  const want = f?.want ?? '';
  const asked = want !== ui.want;
  ui.want = want;
  if (!f) return asked;
  noteRoute();
  ui.route = f.route;
  if (f.tat !== undefined) ui.tat = f.tat;
  if (f.infoBoard !== undefined) ui.infoBoard = f.infoBoard;
  return true;
}

/**
 * The shell's own routes, actions and hooks. Runs before the features install theirs, so that a
 * feature taking a built-in name is told at once.
 */
export function installShell(): void {
  definePlannedRoutes();
  defineAboutRoute();
  const builtIn: Record<string, Action> = {
    nav: (d) => {
      closeNavMenu();
      const route = d.r ?? 'turnir';
      if (route === 'info' && (settings().infoN ?? 1) > 1 && pickInfoBoard(screenContext())) return;
      navigate(route, d.t !== undefined ? Number(d.t) : undefined);
    },
    askYes: () => askYes(),
    askNo: () => askNo(),
    close: () => closeModal(),
    fsToggle: () => toggleFullscreen(),
    fs: () => enterFullscreen(),
    navMore: () => setNavMenu(!navMenuOpen()),
    reloadPage: () => location.reload(),
    wayBack: () => {
      const t = wayBack();
      if (t) navigate(t.route, t.tat);
    },
    bootLocal: () => chooseLocalMode(),
  };
  registerActions(builtIn);
  registerAfterRender('status', () => refreshStatus());
  registerPeriodic('heartbeat', () => access().heartbeat());
  // The 150 ms display tick of the shown screen: clocks and bars in place, no render.
  registerPeriodic('tick', () => {
    const tick = routeRecord(ui.route)?.tick;
    if (tick && hasStore()) tick(screenContext());
  });
  onModalClosed(() => {
    if (renderDeferred()) render();
  });
}

function storeHooks(): StoreHooks {
  return {
    applied: (col, id, doc) => {
      if (col === 'tatami') syncMatClock(id, doc as BoutState);
    },
    owns: (col, id) => col === 'tatami' && ui.route === 'tatami' && id === `t${ui.tat}`,
    toast: (text, ms) => toast(text, ms),
    status: () => refreshStatus(),
  };
}

function localEnvironment(): LocalEnvironment {
  let channel: BroadcastChannel | null = null;
  const keys = localKeys(buildSport());
  try {
    channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(keys.main) : null;
  } catch {
    channel = null;
  }
  return {
    storage: browserStorage(),
    channel: channel as LocalEnvironment['channel'],
    onStorageEvent: (fn) => window.addEventListener('storage', (e) => fn(e.key)),
    onHide: (fn) => {
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') fn();
      });
      window.addEventListener('pagehide', fn);
    },
  };
}

async function createStore(): Promise<Store> {
  const early = earlyFetch(deviceKey());
  const choice = await chooseMode({
    host: findHost(),
    protocol: location.protocol,
    fetch: early.fetch,
    deviceKey: deviceKey(),
    showBoot: showBootCard,
    showSlow: showBootSlow,
    localChosen,
  });
  const hooks = storeHooks();
  if (choice.mode === 'db') return new DbStore({ db: choice.db, replica: state, hooks, readonly: choice.readonly });
  if (choice.mode === 'hall') {
    serverClock.sample(choice.info.t, early.arrivedAt('/api/ping'));
    return new HallStore({ replica: state, clock: serverClock, hooks, deviceKey: deviceKey(), info: choice.info, fetch: early.fetch });
  }
  return new LocalStore({ replica: state, hooks, env: localEnvironment(), keys: localKeys(buildSport()) });
}

/** Starts the application; `engine` is the competition engine published on the bridge as `J`. */
export async function startApplication(engine: unknown): Promise<void> {
  installFatalHandlers();
  installDispatch();
  installAudioUnlock();
  installWayBack();
  installNavMenu();
  installRowWindows();
  setRowsRerender(() => render());
  setDeviceIdentity(loadDeviceIdentity(browserStorage()));
  applyFragment();
  window.addEventListener('hashchange', () => {
    if (applyFragment()) {
      access().heartbeat();
      render();
    }
  });
  document.addEventListener('fullscreenchange', () => {
    if (routeRecord(ui.route)?.fullscreen) render();
  });

  const inner = await createStore();
  const guarded = new GuardedStore(inner, (col, id, doc) => access().canWrite(col, id, doc), (t) => toast(t));
  setStore(guarded);
  publishBridge(engine);
  guarded.start(onStoreChange);
  startTimers();
  render();
}
