// A scripted hall server behind a fake fetch: polls wait until the test answers them, writes are
// answered by a rule the test sets.

export interface Item {
  col: string;
  id: string;
  val: Record<string, unknown> | null;
}

interface PendingPoll {
  since: number;
  resolve(r: Response): void;
  reject(e: unknown): void;
}

export type WriteRule = (items: Item[], path: string) => Response | 'network' | Promise<Response | 'network'>;

export const json = (body: unknown, status = 200): Response =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

export class FakeHall {
  polls: PendingPoll[] = [];
  /** Every write request: its path and items. */
  requests: Array<{ path: string; items: Item[]; device: string | null }> = [];
  rule: WriteRule = () => json({ ok: true, rev: 1, denied: [] });
  time = 1_000_000;

  fetch = (url: string, init?: RequestInit): Promise<Response> => {
    const u = new URL(url, 'http://hall.test');
    const signal = init?.signal;
    const device = new Headers(init?.headers).get('X-Device');
    return new Promise<Response>((resolve, reject) => {
      const onAbort = (): void => reject(new DOMException('aborted', 'AbortError'));
      if (signal?.aborted) return onAbort();
      signal?.addEventListener('abort', onAbort);
      if (u.pathname === '/api/changes') {
        this.polls.push({ since: Number(u.searchParams.get('since')), resolve, reject });
        return;
      }
      if (u.pathname === '/api/setm' || u.pathname === '/api/set') {
        const body = JSON.parse(String(init?.body)) as { items?: Item[] } & Item;
        const items = u.pathname === '/api/setm' ? body.items! : [body];
        this.requests.push({ path: u.pathname, items, device });
        Promise.resolve(this.rule(items, u.pathname)).then((r) => {
          if (r === 'network') reject(new TypeError('Failed to fetch'));
          else resolve(r);
        }, reject);
        return;
      }
      resolve(json({}, 404));
    });
  };

  /** Answers the oldest waiting poll. */
  answer(body: Record<string, unknown>): number {
    const p = this.polls.shift();
    if (!p) throw new Error('no poll is waiting');
    p.resolve(json({ t: this.time, ...body }));
    return p.since;
  }

  failPoll(): void {
    const p = this.polls.shift();
    if (!p) throw new Error('no poll is waiting');
    p.reject(new TypeError('Failed to fetch'));
  }

  get lastSince(): number | undefined {
    return this.polls[this.polls.length - 1]?.since;
  }
}

export function fullState(partial: Record<string, Record<string, unknown>> = {}): Record<string, unknown> {
  return { meta: {}, athletes: {}, cats: {}, tatami: {}, devices: {}, grants: {}, archive: {}, ...partial };
}
