// The store takes the answers to the page's early requests as if it had just asked.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { earlyFetch, type EarlyRequests } from './early-answers';

const KEY = 'a'.repeat(32);
const answer = (text: string, at = 1000) => Promise.resolve({ res: new Response(text), at });

function early(answers: EarlyRequests['answers'], key = KEY): { __ztEarly?: EarlyRequests } {
  return { __ztEarly: { key, answers } };
}

afterEach(() => vi.unstubAllGlobals());

describe('early answers', () => {
  it('answers each early request once, to the same device, and asks for everything else', async () => {
    const asked: string[] = [];
    vi.stubGlobal('fetch', (url: string) => {
      asked.push(url);
      return Promise.resolve(new Response(`fresh ${url}`));
    });
    const g = early({ '/api/ping': answer('early ping', 1234) });
    const f = earlyFetch(KEY, g);
    expect(g.__ztEarly).toBeUndefined();
    expect(await (await f.fetch('/api/ping', { method: 'GET' })).text()).toBe('early ping');
    expect(f.arrivedAt('/api/ping')).toBe(1234);
    expect(await (await f.fetch('/api/ping')).text()).toBe('fresh /api/ping');
    expect(await (await f.fetch('/api/changes?since=-1')).text()).toBe('fresh /api/changes?since=-1');
    expect(asked).toEqual(['/api/ping', '/api/changes?since=-1']);

    // Another key (the stored one was replaced) or a write: never the early answer.
    const other = earlyFetch(KEY, early({ '/api/ping': answer('early ping') }, 'b'.repeat(32)));
    expect(await (await other.fetch('/api/ping')).text()).toBe('fresh /api/ping');
    const post = earlyFetch(KEY, early({ '/api/ping': answer('early ping') }));
    expect(await (await post.fetch('/api/ping', { method: 'POST' })).text()).toBe('fresh /api/ping');
    // No early requests at all (a new device, a page from a file).
    const none = earlyFetch(KEY, {});
    expect(await (await none.fetch('/api/ping')).text()).toBe('fresh /api/ping');
    expect(none.arrivedAt('/api/ping')).toBeUndefined();
  });

  it('asks again when the early request failed, and gives up when the caller aborts', async () => {
    vi.stubGlobal('fetch', () => Promise.resolve(new Response('fresh')));
    const failed = Promise.reject(new Error('no server yet'));
    failed.catch(() => {});
    const f = earlyFetch(KEY, early({ '/api/ping': failed, '/api/changes?since=-1': new Promise(() => {}) }));
    expect(await (await f.fetch('/api/ping')).text()).toBe('fresh');
    expect(f.arrivedAt('/api/ping')).toBeUndefined();
    const ctrl = new AbortController();
    const hung = f.fetch('/api/changes?since=-1', { signal: ctrl.signal });
    ctrl.abort();
    await expect(hung).rejects.toThrow(/abort/i);
  });
});
