// The finished recordings held in this page's memory, newest first: at most 40, and within a
// memory budget, since 40 long bouts at 2.5 Mbit/s would exhaust a tablet. The oldest go first;
// the newest always stays.

export const LIST_MAX = 40;
export const MEMORY_BUDGET = 300 * 1024 * 1024;

export interface Recording {
  key: string;
  title: string;
  a: string;
  b: string;
  weight: string;
  cat: string;
  start: number;
  end: number;
  mime: string;
  file: string;
  blob: Blob;
  url: string;
  manual: boolean;
  /** The server's path once sent. */
  arch?: string;
  /** Saved on this device (a download or the chosen folder). */
  saved?: boolean;
  /** "folder/date" when saved into the chosen folder. */
  where?: string;
  /** Sending to the hall server failed (kept for another try). */
  failed?: boolean;
  /** Sending in progress: the share sent, 0–1. */
  sending?: number;
}

/** Whether the recording exists anywhere but in this page. */
export const isKept = (r: Pick<Recording, 'arch' | 'saved'>): boolean => !!r.arch || !!r.saved;

export class RecordingList {
  private items: Recording[] = [];

  constructor(
    private budget = MEMORY_BUDGET,
    private readonly max = LIST_MAX,
  ) {}

  all(): readonly Recording[] {
    return this.items;
  }

  bytes(): number {
    return this.items.reduce((n, r) => n + (r.blob?.size ?? 0), 0);
  }

  setBudget(bytes: number): void {
    this.budget = bytes;
  }

  /** Puts a recording in front; returns those dropped to stay within count and budget, oldest first. */
  add(r: Recording): Recording[] {
    this.items = [r, ...this.items];
    const dropped: Recording[] = [];
    let total = this.bytes();
    while (this.items.length > 1 && (this.items.length > this.max || total > this.budget)) {
      const old = this.items.pop()!;
      total -= old.blob?.size ?? 0;
      dropped.push(old);
    }
    return dropped;
  }

  find(url: string): Recording | undefined {
    return this.items.find((r) => r.url === url);
  }
}
