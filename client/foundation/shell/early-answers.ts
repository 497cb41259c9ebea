// The answers to the requests the page sent before its scripts were read (early.ts), handed to
// the store as if it had just asked: each one once, to the same request of the same device.
import type { FetchLike } from '../store/http';

/** The first requests of every hall device, in the order it makes them. */
export const EARLY_URLS = ['/api/ping', '/api/changes?since=-1'] as const;

export interface EarlyRequests {
  key: string;
  answers: Partial<Record<string, Promise<{ res: Response; at: number }>>>;
}

export interface EarlyFetch {
  fetch: FetchLike;
  /** When the answer to `url` arrived, if it was taken from the early requests. */
  arrivedAt(url: string): number | undefined;
}

function aborted(signal: AbortSignal | null | undefined): Promise<never> | null {
  if (!signal) return null;
  return new Promise((_, reject) => {
    const fail = () => reject(new DOMException('The request was aborted', 'AbortError'));
    if (signal.aborted) fail();
    else signal.addEventListener('abort', fail, { once: true });
  });
}

/** A fetch that answers the early requests from what already came, and asks for everything else. */
export function earlyFetch(deviceKey: string, g: { __ztEarly?: EarlyRequests } = globalThis as never): EarlyFetch {
  const early = g.__ztEarly;
  delete g.__ztEarly;
  const arrived = new Map<string, number>();
  const plain: FetchLike = (input, init) => fetch(input, init);
  if (!early || early.key !== deviceKey) return { fetch: plain, arrivedAt: () => undefined };
  const answers = { ...early.answers };
  return {
    fetch: (input, init) => {
      const got = (init?.method ?? 'GET') === 'GET' ? answers[input] : undefined;
      if (!got) return plain(input, init);
      delete answers[input];
      // An early request that failed is asked again: the server may have come up since.
      const answer = got.then(
        ({ res, at }) => {
          arrived.set(input, at);
          return res;
        },
        () => plain(input, init),
      );
      const stop = aborted(init?.signal);
      return stop ? Promise.race([answer, stop]) : answer;
    },
    arrivedAt: (url) => arrived.get(url),
  };
}
