// Store changes never render directly: they schedule one check on the next turn.
import { deviceId, state, store, ui } from '../app-context';
import { routeIs } from '../kit/routes';
import { access } from './registry';
import { render, renderCounter, renderDeferred, snapshotChanged } from './render';

let scheduled = false;
let counterAtSchedule = 0;
let beatSent = false;

export function onStoreChange(): void {
  if (scheduled) return;
  scheduled = true;
  counterAtSchedule = renderCounter();
  setTimeout(check, 0);
}

function check(): void {
  scheduled = false;
  const s = store();
  const st = state.settings;
  // The first device in a shared database, or the server computer itself, becomes the main computer.
  if (st && !st.adminId && !s.readonly && (s.mode === 'db' || (s.mode === 'hall' && s.info?.local))) {
    void s.set('meta', 'settings', { ...st, adminId: deviceId() });
  }
  if (!beatSent && state.settings) {
    beatSent = true;
    access().heartbeat();
  }
  if (renderDeferred()) {
    render();
    return;
  }
  if (renderCounter() !== counterAtSchedule) return;
  // Screens showing the live state of all mats render on every change.
  if (!routeIs(ui.route, 'alwaysRender') && !snapshotChanged()) return;
  render();
}
