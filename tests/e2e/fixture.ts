// What every browser test file shares: one real hall server and one Chromium for the whole file,
// started before its tests and closed after them, and the wait for a toast.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { startHallServer, type HallServer, type StartOptions } from '../support/hall-server';
import { launchChromium } from './chromium.mjs';

export type Chrome = Awaited<ReturnType<typeof launchChromium>>;

/** Stands for an object made later (in beforeAll): every member reaches the real one. */
function later<T extends object>(get: () => T | undefined, what: string): T {
  return new Proxy({} as T, {
    get(_t, prop) {
      const real = get();
      if (!real) throw new Error(`${what} is not started yet (use it inside a test or a hook)`);
      const v = Reflect.get(real, prop, real) as unknown;
      return typeof v === 'function' ? (v as (...a: unknown[]) => unknown).bind(real) : v;
    },
  });
}

export interface HallFixture {
  /** The hall server of this file (absent with `server: false`). */
  server: HallServer;
  chrome: Chrome;
  /** The browser context of `chrome`. */
  context: Chrome['context'];
}

/**
 * One hall server (unless `server` is false) and one Chromium for this test file. Call at the top
 * of the file: the returned objects work from the first hook on.
 */
export function useHall(opts: { server?: StartOptions | false; browser?: Parameters<typeof launchChromium>[0] } = {}): HallFixture {
  let server: HallServer | undefined;
  let chrome: Chrome | undefined;
  beforeAll(async () => {
    if (opts.server !== false) server = await startHallServer(opts.server ?? {});
    chrome = await launchChromium(opts.browser);
  });
  afterAll(async () => {
    await chrome?.close();
    await server?.stop();
  });
  return {
    server: later(() => server, 'the hall server'),
    chrome: later(() => chrome, 'the browser'),
    context: later(() => chrome?.context, 'the browser'),
  };
}

/**
 * Waits until the toast shows `text` (the whole text, or a match of the pattern) and returns what
 * it shows; a failure says what the toast showed instead.
 */
export async function waitToast(p: Page, text: string | RegExp, timeout = 10_000): Promise<string> {
  const [src, flags, exact] = typeof text === 'string' ? [text, '', true] : [text.source, text.flags, false];
  const handle = await p
    .waitForFunction(
      ([s, f, whole]) => {
        const t = document.getElementById('toast')?.textContent ?? '';
        const ok = whole ? t === s : new RegExp(s as string, f as string).test(t);
        return ok ? t : null;
      },
      [src, flags, exact] as const,
      { timeout, polling: 50 },
    )
    .catch(async (e: Error) => {
      throw new Error(`no toast ${String(text)}; the page shows "${await p.textContent('#toast')}" (${e.message})`);
    });
  return (await handle.jsonValue()) as string;
}
