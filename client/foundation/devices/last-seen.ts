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

  observe(devices: Readonly<Record<string, DeviceDoc>>, now: number): void {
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
  }
}
