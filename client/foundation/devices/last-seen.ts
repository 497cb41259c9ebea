// When the main computer last saw each device's heartbeat change. Kept only in this page: every
// page load starts afresh, and a device seen for the first time counts as just seen.
import type { DeviceDoc } from '../../model/documents';

export const ONLINE_MS = 50_000;

export interface Seen {
  beat: unknown;
  at: number;
}

export class LastSeen {
  readonly seen: Record<string, Seen> = {};
  /** Raised by every change of what is known (a heartbeat seen, a device forgotten). */
  version = 0;
  /** The devices map last looked at: maps are replaced on change, so the same one holds no news. */
  private observed: object | null = null;

  observe(devices: Readonly<Record<string, DeviceDoc>>, now: number): void {
    if (devices === this.observed) return;
    this.observed = devices;
    this.version++;
    for (const [id, d] of Object.entries(devices)) {
      const s = this.seen[id];
      if (!s || s.beat !== d?.beat) this.seen[id] = { beat: d?.beat, at: now };
    }
  }

  online(id: string, now: number): boolean {
    const s = this.seen[id];
    return !!s && now - s.at < ONLINE_MS;
  }

  forget(id: string): void {
    delete this.seen[id];
    this.version++;
  }

  /** When the first device now on line goes off line, if nothing is heard from it (Infinity: none is on line). */
  nextChange(now: number): number {
    let t = Infinity;
    for (const s of Object.values(this.seen)) if (now - s.at < ONLINE_MS && s.at + ONLINE_MS < t) t = s.at + ONLINE_MS;
    return t;
  }
}
