// The page's start on a device that already has its key: its first requests go out before the
// scripts are read, and the application takes their answers instead of asking again.
import { describe, expect, it } from 'vitest';
import { addAthlete, athleteIds, openApp, serverState } from './pages';
import { useHall } from './fixture';

const { server, context } = useHall();

describe('page start', () => {
  it('a known device asks once for the ping and the full state, and works on as before', async () => {
    const first = await openApp(context, `${server.url}/#uchastniki`);
    await addAthlete(first, 'a1', 'Ранний Иван');
    await first.waitForFunction(() => !!window.__judo.state.athletes.a1);
    const asked: string[] = [];
    first.on('request', (r) => {
      const u = new URL(r.url());
      if (u.pathname.startsWith('/api/')) asked.push(`${r.method()} ${u.pathname}${u.search}`);
    });
    // Notes that the early part of the page handed its requests over.
    await first.addInitScript(() => {
      let v: unknown;
      Object.defineProperty(window, '__ztEarly', {
        configurable: true,
        get: () => v,
        set: (x) => {
          v = x;
          (window as { sawEarly?: boolean }).sawEarly = true;
        },
      });
    });
    await first.reload();
    await first.waitForFunction(() => window.__judo?.store?.mode === 'hall' && !!window.__judo.state.athletes.a1);
    expect(await first.evaluate(() => [(window as { sawEarly?: boolean }).sawEarly, '__ztEarly' in window])).toEqual([true, false]);
    expect(asked.filter((a) => a === 'GET /api/ping')).toHaveLength(1);
    expect(asked.filter((a) => a === 'GET /api/changes?since=-1')).toHaveLength(1);
    // The long poll goes on from the early answer's revision, and writes reach the server.
    await first.waitForFunction(() => document.querySelector('#view')?.textContent?.includes('Ранний Иван'));
    await addAthlete(first, 'a2', 'Поздний Пётр');
    expect(await athleteIds(first)).toEqual(expect.arrayContaining(['a1', 'a2']));
    await expect.poll(async () => Object.keys((await serverState(server.url)).athletes ?? {}).sort()).toEqual(['a1', 'a2']);
    expect(asked.some((a) => /^GET \/api\/changes\?since=\d+$/.test(a))).toBe(true);
  });
});
