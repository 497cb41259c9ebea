// Typing is never disturbed by changes from other devices; live boards keep updating.
import { beforeAll, describe, expect, it } from 'vitest';

import { headerName, openApp, serverState, setName } from './pages';
import type { Page } from 'playwright-core';
import { useHall, waitToast } from './fixture';

const { server, chrome } = useHall();

let writer: Page;

beforeAll(async () => {
  writer = await openApp(chrome.context, `${server.url}/#turnir`);
  await setName(writer, 'Начало');
});

/** Puts a field into the view as a screen would render it, and types into it. */
async function typeInto(page: Page, html: string, selector: string, text: string, caret: number): Promise<void> {
  await page.evaluate((h) => document.getElementById('view')!.insertAdjacentHTML('beforeend', h), html);
  await page.click(selector);
  await page.keyboard.type(text);
  await page.evaluate(([sel, c]) => {
    const el = document.querySelector(sel as string) as HTMLInputElement;
    el.setSelectionRange(c as number, c as number);
  }, [selector, caret] as const);
}

async function fieldState(page: Page, selector: string) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel) as HTMLInputElement | null;
    return el ? { value: el.value, caret: el.selectionStart, focused: document.activeElement === el } : null;
  }, selector);
}

describe('render while typing', () => {
  it('a change from another device waits until the field is left, keeping the text and the caret', async () => {
    const page = await openApp(chrome.context, `${server.url}/#sudi`);
    await page.waitForFunction(() => document.querySelector('#top .tname')?.textContent === 'Начало');
    await typeInto(page, '<input id="probe" type="text">', '#probe', 'Иванов Иван', 3);
    await setName(writer, 'Изменено другим');
    await page.waitForFunction(() => window.__judo.state.settings?.name === 'Изменено другим');
    await page.waitForTimeout(300);
    expect(await fieldState(page, '#probe')).toEqual({ value: 'Иванов Иван', caret: 3, focused: true });
    expect(await headerName(page)).toBe('Начало');
    await page.keyboard.type('ич');
    expect(await fieldState(page, '#probe')).toEqual({ value: 'Иваичнов Иван', caret: 5, focused: true });
    // Leaving the field lets the waiting render through.
    await page.click('#top .brand-text');
    await page.waitForFunction(() => document.querySelector('#top .tname')?.textContent === 'Изменено другим');
    await page.close();
  });

  it('a button pressed as a person presses it takes its click, though the waiting render moves the page', async () => {
    const page = await openApp(chrome.context, `${server.url}/#uchastniki`);
    await writer.evaluate(async () => {
      const s = window.__judo.store as any;
      const ids = Array.from({ length: 40 }, (_, i) => `aprobe${i}`);
      await s.batch('test', ids.map((id) => () => s.set('athletes', id, { id, name: `Длинный Список ${id}`, by: 2012, dob: '', g: 'm' })));
    });
    await page.waitForFunction(() => document.querySelectorAll('.ath-table tbody tr').length === 40);
    await page.fill('#rosterPaste', 'м;Нажатый Кнопкой;2012');
    // Scrolled so far that the short page left after the deletes scrolls back up.
    await page.evaluate(() => window.scrollTo(0, 400));
    await writer.evaluate(async () => {
      const s = window.__judo.store as any;
      await s.batch('test', Object.keys(window.__judo.state.athletes).map((id) => () => s.del('athletes', id)));
    });
    await page.waitForFunction(() => Object.keys(window.__judo.state.athletes).length === 0);
    expect(await page.$$eval('.ath-table tbody tr', (rows) => rows.length)).toBe(40);
    // The press leaves the field, which lets the render through: not before the release.
    await page.click('form[data-submit="importRoster"] button[type="submit"]', { delay: 150 });
    await waitToast(page, 'Загружено: 1');
    await page.waitForFunction(() => !document.querySelector('.ath-table tbody tr[data-id^="aprobe"]'));
    const names = Object.values((await serverState(server.url)).athletes ?? {}).map((a) => (a as { name: string }).name);
    expect(names).toEqual(['Нажатый Кнопкой']);
    await page.close();
  });

  it('on a scoreboard the screen keeps updating while a field on it has focus', async () => {
    const page = await openApp(chrome.context, `${server.url}/#tablo-1`);
    // The board holds the hall's state first: its arrival would redraw the view before the probe is typed into.
    const name = await writer.evaluate(() => window.__judo.state.settings?.name);
    await page.waitForFunction((n) => window.__judo.state.settings?.name === n, name);
    await typeInto(page, '<input id="probe" type="text">', '#probe', '12', 1);
    await page.evaluate(() => document.getElementById('view')!.firstElementChild!.setAttribute('data-old', '1'));
    await setName(writer, 'Для табло');
    // The view is rebuilt at once: the old content (and the probe) are gone.
    await page.waitForFunction(() => !document.querySelector('#view [data-old]') && !document.getElementById('probe'), null, { timeout: 5000 });
    await page.close();
  });
});
