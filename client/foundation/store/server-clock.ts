// How far this device's clock runs ahead of the hall server's, estimated from the server times
// that every answer carries. The smallest recent sample has the least network delay in it.

const OUTLIER_MS = 2000;
const KEEP = 8;
const OUTLIERS_TO_MOVE = 3;

export class ServerClock {
  private current: number | null = null;
  private samples: number[] = [];
  private outliers = 0;
  private smallestOutlier = Infinity;

  /** Local clock minus server clock, ms; null before the first sample. */
  get offset(): number | null {
    return this.current;
  }

  /** The server's clock now, by this device's estimate (the local clock before any estimate). */
  serverNow(local = Date.now()): number {
    return local - (this.current ?? 0);
  }

  sample(serverTime: unknown, receivedAt = Date.now()): void {
    if (typeof serverTime !== 'number' || !Number.isFinite(serverTime)) return;
    const s = receivedAt - serverTime;
    if (this.current === null) {
      this.current = s;
      this.samples = [s];
      return;
    }
    if (Math.abs(s - this.current) > OUTLIER_MS) {
      // One odd answer (a stalled network, a suspended tab) must not move the clocks; a lasting
      // change (the server's clock was set) must.
      this.outliers++;
      this.smallestOutlier = Math.min(this.smallestOutlier, s);
      if (this.outliers >= OUTLIERS_TO_MOVE) {
        this.samples = [this.smallestOutlier];
        this.current = this.smallestOutlier;
        this.outliers = 0;
        this.smallestOutlier = Infinity;
      }
      return;
    }
    this.outliers = 0;
    this.smallestOutlier = Infinity;
    this.samples.push(s);
    if (this.samples.length > KEEP) this.samples.shift();
    this.current = Math.min(...this.samples);
  }
}
