// Opening the application in a browser page and reading what it shows.
import type { BrowserContext, Page } from 'playwright-core';

export interface Judo {
  state: { settings: Record<string, unknown> | null; athletes: Record<string, Record<string, unknown>> };
  ui: { route: string };
  store: {
    mode: string;
    fail: boolean;
    set(col: string, id: string, doc: unknown): Promise<void>;
    del(col: string, id: string): Promise<void>;
  };
}

declare global {
  interface Window {
    __judo: Judo;
  }
}

/** Opens the page and waits until its store exists and the first render is done. */
export async function openApp(context: BrowserContext, url: string): Promise<Page> {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error (${url}): ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => !!window.__judo?.store && document.getElementById('view')?.textContent !== 'Загружаем программу…');
  return page;
}

/** Clicks the navigation button of a route: in the bar, or in the menu «Ещё» when the bar had no room for it. */
export async function clickNav(page: Page, route: string): Promise<void> {
  const inBar = page.locator(`#top .navbar .nav[data-r="${route}"]`);
  if ((await inBar.count()) > 0) {
    await inBar.click();
    return;
  }
  await page.click('#top .navmore .more');
  await page.click(`#top .navmenu .nav[data-r="${route}"]`);
}

/** Writes the tournament name: the header of every page shows it. */
export async function setName(page: Page, name: string): Promise<void> {
  await page.evaluate(async (n) => {
    const j = window.__judo;
    await j.store.set('meta', 'settings', { ...(j.state.settings ?? {}), name: n });
  }, name);
}

export async function headerName(page: Page): Promise<string> {
  return page.evaluate(() => document.querySelector('#top .tname')?.textContent ?? '');
}

export async function statusText(page: Page): Promise<string> {
  return page.evaluate(() => document.getElementById('net')?.textContent ?? '');
}

export async function addAthlete(page: Page, id: string, name: string): Promise<void> {
  await page.evaluate(
    async ([i, n]) => {
      await window.__judo.store.set('athletes', i!, { id: i, name: n });
    },
    [id, name],
  );
}

export async function athleteIds(page: Page): Promise<string[]> {
  return page.evaluate(() => Object.keys(window.__judo.state.athletes).sort());
}

/** The store as the server holds it now. */
export async function serverState(url: string): Promise<Record<string, Record<string, unknown>>> {
  const r = await fetch(`${url}/api/changes?since=-1`);
  const body = (await r.json()) as { full: Record<string, Record<string, unknown>> };
  return body.full;
}
