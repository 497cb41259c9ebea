// The page shell: routes and the address fragment, navigation, the fatal-error banner.
import { beforeAll, describe, expect, it } from 'vitest';
import { pathToFileURL } from 'node:url';
import type { Page } from 'playwright-core';
import { PAGE } from '../support/hall-server';

import { openApp } from './pages';
import { useHall } from './fixture';

const { chrome } = useHall({ server: false });

let page: Page;
const url = pathToFileURL(PAGE).href;

const uiOf = (p: Page) =>
  p.evaluate(() => {
    const u = window.__judo.ui as unknown as Record<string, unknown>;
    return { route: u.route, tat: u.tat, infoBoard: u.infoBoard, want: u.want };
  });

beforeAll(async () => {
  page = await openApp(chrome.context, `${url}#tatami-3`);
});

describe('shell', () => {
  it('a mat fragment opens that mat and asks for it', async () => {
    expect(await uiOf(page)).toEqual({ route: 'tatami', tat: 3, infoBoard: 1, want: 'tatami-3' });
    expect(await page.evaluate(() => document.querySelector('#top .nav.on')?.textContent)).toBe('Пульт татами');
  });

  it('navigation replaces the fragment without adding history', async () => {
    const before = await page.evaluate(() => history.length);
    await page.click('#top .nav[data-r="itogi"]');
    expect(await page.evaluate(() => location.hash)).toBe('#itogi');
    expect(await page.evaluate(() => history.length)).toBe(before);
    // a route whose screen is not built yet shows its placeholder card
    expect(await page.evaluate(() => document.querySelector('#view [data-placeholder]')?.getAttribute('data-placeholder'))).toBe(
      'itogi',
    );
    await page.click('#top .brand');
    expect(await page.evaluate(() => location.hash)).toBe('#turnir');
  });

  it('an information-board fragment is clamped and shown full screen, without the header', async () => {
    await page.evaluate(() => (location.hash = '#info-7'));
    await page.waitForFunction(() => document.body.classList.contains('full'));
    expect(await uiOf(page)).toMatchObject({ route: 'info', infoBoard: 4, want: 'info' });
    expect(await page.evaluate(() => document.getElementById('top')!.innerHTML)).toBe('');
    await page.evaluate(() => (location.hash = '#nonsense'));
    await page.waitForTimeout(100);
    expect((await uiOf(page)).route).toBe('info');
  });

  it('an uncaught error shows the banner once per page load; a refusal with a code shows none', async () => {
    await page.evaluate(() => (location.hash = '#sudi'));
    await page.evaluate(() => {
      void Promise.reject(Object.assign(new Error('declined'), { code: 'declined' }));
    });
    await page.waitForTimeout(200);
    expect(await page.locator('#view .fatal').count()).toBe(0);
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('Проверка <ошибки>');
      }, 0);
    });
    await page.waitForSelector('#view .fatal');
    const text = await page.locator('#view .fatal').innerText();
    expect(text).toContain('Программа столкнулась с ошибкой.');
    expect(text).toContain('Проверка <ошибки>');
    expect(await page.locator('#view .fatal button').innerText()).toBe('Обновить страницу');
    // the next render removes it, and later errors of this page load show nothing
    await page.click('#top .nav[data-r="about"]');
    expect(await page.locator('#view .fatal').count()).toBe(0);
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('ещё одна');
      }, 0);
    });
    await page.waitForTimeout(200);
    expect(await page.locator('#view .fatal').count()).toBe(0);
  });
});
