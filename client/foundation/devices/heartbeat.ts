// The device announces itself: its document in `devices` tells the main computer what it is, what
// its window asks for and that it is still there.
import { hasStore, state, store, ui } from '../app-context';
import type { DeviceDoc } from '../../model/documents';
import { hasMainRights, ownGrant } from './access-rules';
import { currentFacts } from './access-facts';
import { deviceLabel } from './user-agent';

export interface WindowInfo {
  userAgent: string;
  want: string;
  route: string;
  tat: number;
  width: number;
  height: number;
}

/** The route as the devices table shows it: the mat screens carry their mat. */
export function routeText(route: string, tat: number): string {
  return route === 'tatami' || route === 'tablo' ? `${route}-${tat}` : route;
}

export function heartbeatDoc(prev: DeviceDoc | undefined, beat: number, w: WindowInfo): DeviceDoc {
  return {
    ...prev,
    label: deviceLabel(w.userAgent),
    beat,
    want: w.want,
    route: routeText(w.route, w.tat),
    w: `${Math.round(w.width)}×${Math.round(w.height)}`,
  };
}

let beat = 0;

/** This page's heartbeat counter. */
export function currentBeat(): number {
  return beat;
}

export function sendHeartbeat(): void {
  if (!hasStore()) return;
  const s = store();
  if (s.mode === 'local' || s.readonly || !state.settings) return;
  const f = currentFacts();
  // Public athletes' boards stay out of the devices table.
  if (f.want === 'uchtablo' && !hasMainRights(f) && !ownGrant(f)) return;
  const prev = state.devices[f.deviceId];
  // Several windows of one device share its document: the counter keeps rising across them.
  beat = Math.max(beat, typeof prev?.beat === 'number' ? prev.beat : 0) + 1;
  const doc = heartbeatDoc(prev, beat, {
    userAgent: navigator.userAgent,
    want: f.want,
    route: ui.route,
    tat: ui.tat,
    width: window.innerWidth,
    height: window.innerHeight,
  });
  void s.set('devices', f.deviceId, doc);
}
