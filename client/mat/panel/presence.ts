// A second panel of the same mat. Two writers of one bout state overwrite each other, so each
// panel tells the others where it is: the tabs of this browser through a broadcast channel (every
// second), other devices through their heartbeat documents (`route` "tatami-N", a `beat` that
// changes while the page lives). A device document counts only once its beat has changed while
// this panel watched: a document left behind by a closed panel warns nobody.
import { access, deviceId, type DeviceDoc } from '../../foundation';

const CHANNEL = 'zt-mat-panels';
const TAB_ALIVE_MS = 3_500;
const TAB_BEAT_MS = 1_000;
/** A heartbeat comes every 20 s; a device silent for longer than two of them has gone. */
const DEVICE_ALIVE_MS = 50_000;

type Msg = { t: 'here'; id: string; mat: number } | { t: 'bye'; id: string };

export class PanelPresence {
  private readonly me = `p${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}`;
  private channel: BroadcastChannel | null = null;
  private readonly tabs = new Map<string, { mat: number; at: number }>();
  private readonly beats = new Map<string, { beat: unknown; route: unknown; at: number | null }>();
  private devicesSeen: unknown = null;
  private mat = 0;
  private lastSent = 0;
  private warned = false;

  constructor() {
    try {
      this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
    } catch {
      this.channel = null;
    }
    if (this.channel) this.channel.onmessage = (e: MessageEvent) => this.receive(e.data as Msg);
    const bye = () => this.leave();
    window.addEventListener('pagehide', bye);
  }

  private post(m: Msg): void {
    try {
      this.channel?.postMessage(m);
    } catch {
      // A closed channel: this tab simply stops telling.
    }
  }

  private receive(m: Msg): void {
    if (!m || typeof m !== 'object' || m.id === this.me) return;
    if (m.t === 'bye') {
      this.tabs.delete(m.id);
      return;
    }
    if (m.t !== 'here' || typeof m.mat !== 'number') return;
    const known = this.tabs.get(m.id);
    this.tabs.set(m.id, { mat: m.mat, at: Date.now() });
    // A newcomer on this mat hears of this tab at once, not a second later.
    if (this.mat && m.mat === this.mat && (!known || known.mat !== m.mat)) this.announce(true);
  }

  private announce(now = false): void {
    const t = Date.now();
    if (!this.mat || (!now && t - this.lastSent < TAB_BEAT_MS)) return;
    this.lastSent = t;
    this.post({ t: 'here', id: this.me, mat: this.mat });
  }

  /** This tab shows the panel of `mat` (0: no panel any more). */
  show(mat: number): void {
    if (mat === this.mat) {
      this.announce();
      return;
    }
    if (this.mat && !mat) this.post({ t: 'bye', id: this.me });
    this.mat = mat;
    this.warned = false;
    this.announce(true);
  }

  leave(): void {
    this.show(0);
  }

  private watchDevices(devices: Readonly<Record<string, DeviceDoc | undefined>>, now: number): void {
    if (devices === this.devicesSeen) return;
    const first = this.devicesSeen === null;
    this.devicesSeen = devices;
    for (const [id, d] of Object.entries(devices)) {
      const known = this.beats.get(id);
      if (!known) this.beats.set(id, { beat: d?.beat, route: d?.route, at: first ? null : now });
      else if (known.beat !== d?.beat || known.route !== d?.route) this.beats.set(id, { beat: d?.beat, route: d?.route, at: now });
    }
  }

  /**
   * How many other panels of this mat are open now: tabs of this browser and other devices.
   * `loaded`: the replica holds the hall's state (the device documents found first are old news).
   */
  twins(devices: Readonly<Record<string, DeviceDoc | undefined>>, loaded: boolean): number {
    const now = Date.now();
    if (loaded) this.watchDevices(devices, now);
    if (!this.mat) return 0;
    let n = 0;
    for (const [id, t] of this.tabs) {
      if (now - t.at > TAB_ALIVE_MS) this.tabs.delete(id);
      else if (t.mat === this.mat) n++;
    }
    const own = deviceId();
    const route = `tatami-${this.mat}`;
    let devs = 0;
    for (const [id, b] of this.beats) {
      if (id === own || b.at === null || now - b.at > DEVICE_ALIVE_MS) continue;
      if (devices[id]?.route === route) devs++;
    }
    // The other device learns of this panel at once too: this device's heartbeat goes now.
    if (devs > 0 && !this.warned) {
      this.warned = true;
      access().heartbeat();
    } else if (devs === 0) this.warned = false;
    return n + devs;
  }
}

export const TEXT_TWIN = (thisMat: string): string =>
  `Внимание: ${thisMat} открыт ещё на одном пульте (в другой вкладке или на другом устройстве). Два пульта перезаписывают оценки друг друга — оставьте открытым только один.`;
