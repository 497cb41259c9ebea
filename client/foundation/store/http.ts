// Requests to the hall server: every one carries the device id and has a time-out that covers
// reading the body too.

export interface HttpAnswer {
  status: number;
  ok: boolean;
  /** The parsed JSON body; undefined when the body is not JSON. */
  body: unknown;
}

export type FetchLike = (input: string, init?: RequestInit) => Promise<Response>;

export const DEFAULT_TIMEOUT_MS = 30_000;

export async function hallRequest(
  fetchFn: FetchLike,
  url: string,
  deviceKey: string,
  opts: { method?: 'GET' | 'POST'; body?: string; timeoutMs?: number } = {},
): Promise<HttpAnswer> {
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), opts.timeoutMs ?? DEFAULT_TIMEOUT_MS);
  try {
    const headers: Record<string, string> = { 'X-Device': deviceKey };
    if (opts.body !== undefined) headers['Content-Type'] = 'application/json';
    const res = await fetchFn(url, {
      method: opts.method ?? 'GET',
      headers,
      body: opts.body,
      signal: ctrl.signal,
      cache: 'no-store',
    });
    const text = await res.text();
    let body: unknown;
    try {
      body = text ? JSON.parse(text) : undefined;
    } catch {
      body = undefined;
    }
    return { status: res.status, ok: res.ok, body };
  } finally {
    clearTimeout(timer);
  }
}
