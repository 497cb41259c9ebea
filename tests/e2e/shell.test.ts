// The page shell: routes and the address fragment, navigation, the fatal-error banner.
import { beforeAll, describe, expect, it } from 'vitest';
import { pathToFileURL } from 'node:url';
import type { Page } from 'playwright-core';
import { PAGE } from '../support/hall-server';

import { clickNav, openApp } from './pages';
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
    await clickNav(page, 'reklama');
    expect(await page.evaluate(() => location.hash)).toBe('#reklama');
    expect(await page.evaluate(() => history.length)).toBe(before);
    expect(await page.evaluate(() => !!document.querySelector('#view #adMain'))).toBe(true);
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
    await clickNav(page, 'about');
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

describe('header and the way back from full screen', () => {
  it('at 1366×768 the navigation keeps to one row; what does not fit is in the menu «Ещё»', async () => {
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.evaluate(() => (location.hash = '#uchastniki'));
    await page.waitForSelector('#top .navmore');
    const bar = await page.evaluate(() => {
      const top = document.getElementById('top')!.getBoundingClientRect();
      const tops = [...document.querySelectorAll('#top .navbar .nav')].map((b) => Math.round(b.getBoundingClientRect().top));
      const menu = [...document.querySelectorAll('#top .navmenu .nav')].map((b) => (b as HTMLElement).dataset.r);
      const all = [...document.querySelectorAll('#top .nav')].map((b) => (b as HTMLElement).dataset.r);
      return { height: top.height, rows: new Set(tops).size, menu, all, shown: tops.length };
    });
    expect(bar.rows).toBe(1);
    expect(bar.height).toBeLessThan(60);
    expect(bar.shown).toBeGreaterThanOrEqual(5);
    expect(bar.menu).toContain('about');
    // Every route is offered once: in the bar or in the menu.
    expect(new Set(bar.all).size).toBe(bar.all.length);
    expect(await page.isVisible('#top .navmenu')).toBe(false);
    await page.click('#top .navmore .more');
    await page.waitForSelector('#top .navmenu', { state: 'visible' });
    await page.keyboard.press('Escape');
    await page.waitForSelector('#top .navmenu', { state: 'hidden' });
    await page.click('#top .navmore .more');
    await page.click('#top .navmenu .nav[data-r="istoriya"]');
    expect(await page.evaluate(() => location.hash)).toBe('#istoriya');
    expect(await page.isVisible('#top .navmenu')).toBe(false);
    expect(await page.getAttribute('#top .navmore .more', 'class')).toContain('on');
    // Wider, everything fits and the menu button goes.
    await page.setViewportSize({ width: 3000, height: 768 });
    await page.waitForFunction(() => (document.querySelector('#top .navmore') as HTMLElement).hidden);
    expect(await page.locator('#top .navbar .nav').count()).toBe(bar.all.length);
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  it('a full-screen route offers the way back: a corner button on mouse movement, and Escape', async () => {
    await clickNav(page, 'uchastniki');
    await page.evaluate(() => (location.hash = '#tablo-2'));
    await page.waitForFunction(() => document.body.classList.contains('full'));
    const back = page.locator('#fsback');
    expect(await back.textContent()).toBe('← В раздел «Участники»');
    expect(await back.evaluate((el) => getComputedStyle(el).opacity)).toBe('0');
    await page.mouse.move(300, 300);
    await page.mouse.move(320, 310);
    await page.waitForFunction(() => document.getElementById('fsback')!.classList.contains('show'));
    await back.click();
    expect(await uiOf(page)).toMatchObject({ route: 'uchastniki' });
    expect(await back.isHidden()).toBe(true);
    await page.evaluate(() => (location.hash = '#info'));
    await page.waitForFunction(() => document.body.classList.contains('full'));
    await page.keyboard.press('Escape');
    expect(await uiOf(page)).toMatchObject({ route: 'uchastniki', want: '' });
    expect(await page.evaluate(() => location.hash)).toBe('#uchastniki');
  });
});
