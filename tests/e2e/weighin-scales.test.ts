// The scales block in Chromium with a scripted serial port in place of the browser's, against the
// real hall server: connecting, the other protocols, unplugging, and the explanations when the
// page cannot reach a serial port. Fixing weights is in weighin-fixing.test.ts.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { LAUNCH_ARGS, launchChromium } from './chromium.mjs';
import { pushBytes, removeSerial, serialState, setWeight, unplug } from './weighin-serial';
import { serverAthletes, waitToast } from './weighin-pages';
import { chip, connectScales, useScalesPage } from './weighin-scales-setup';

const hall = useScalesPage();
const { server, context } = hall;
let page: Page;
// The page of the setup, opened before the first test.
beforeEach(() => {
  page = hall.page;
});

describe('connecting', () => {
  it('opens the chosen port with the line settings of protocol 2 and polls it every 350 ms', async () => {
    expect(await chip(page)).toBe('не подключены');
    expect(await page.isVisible('[data-act="sclPut"]')).toBe(false);
    await connectScales(page);
    await waitToast(page, 'Весы подключены: Масса-К ВЭМ-150 и другие весы с протоколом 2, 4800 бод');
    const s = await serialState(page);
    expect(s.lastOpen).toMatchObject({ baudRate: 4800, dataBits: 8, parity: 'even', stopBits: 1 });
    expect(s.chooserShown).toBe(1);
    expect(await chip(page)).toBe('подключены');
    expect(await page.isVisible('[data-act="sclPut"][data-id="aw1"]')).toBe(true);
    // Never more often than every 350 ms: the k-th poll no sooner than (k + 1) × 350 ms after the
    // port opened. A loaded machine may only make the polls come later.
    await page.waitForFunction(() => window.__serial.writes.length >= 3, null, { timeout: 10_000 });
    const { writes: polls, writeTimes, openedAt } = await serialState(page);
    writeTimes.forEach((t, k) => expect(t - openedAt).toBeGreaterThanOrEqual((k + 1) * 350 - 20));
    expect(polls.every((w) => w.length === 1 && w[0] === 0x4a)).toBe(true);
  });

  it('reports a cancelled chooser and a port held elsewhere, and writes nothing', async () => {
    await page.evaluate(() => (window.__serial.cancelChooser = true));
    await page.click('[data-act="sclOn"]');
    await waitToast(page, 'Порт не выбран. Нажмите «Подключить весы» и выберите в списке порт');
    await page.evaluate(() => Object.assign(window.__serial, { cancelChooser: false, busy: true }));
    await page.click('[data-act="sclOn"]');
    await waitToast(page, 'Порт весов занят. Чаще всего программа открыта во второй вкладке');
    expect(await page.textContent('#sclNote')).toContain('Порт весов занят');
    expect(await chip(page)).toBe('не подключены');
    expect(Object.values(await serverAthletes(server.url)).every((a) => a.kg === null)).toBe(true);
  });

  it('switches to text scales: its own speed, readings pushed by the scales, no polling', async () => {
    await page.selectOption('select[data-k="proto"]', 'text');
    await page.waitForFunction(() => document.querySelector('select[data-k="baud"] option')?.textContent === '9600 бод (по умолчанию)');
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('vesy_scale')))!)).toMatchObject({ proto: 'text', baud: 0 });
    await connectScales(page);
    expect((await serialState(page)).lastOpen).toMatchObject({ baudRate: 9600, parity: 'none' });
    await pushBytes(page, 'US,GS,+  46.');
    await pushBytes(page, '50kg\r\n');
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '46.5');
    expect(await chip(page)).toBe('взвешивание идёт');
    await pushBytes(page, 'ST,GS,+  46.50kg\r\n');
    await page.waitForFunction(() => document.getElementById('sclChip')?.textContent === 'вес устойчив');
    await page.waitForTimeout(500);
    expect((await serialState(page)).writes).toEqual([]);
    // A change of speed while connected disconnects.
    await page.selectOption('select[data-k="baud"]', '19200');
    await page.waitForSelector('[data-act="sclOn"]');
    expect((await serialState(page)).isOpen).toBe(false);
  });
});

describe('losing the port', () => {
  it('an unplugged cable mid-read disconnects, stops polling, keeps the reason, and the port connects again', async () => {
    await connectScales(page);
    await setWeight(page, 46.5, false);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '46.5');
    await unplug(page);
    await page.waitForSelector('[data-act="sclOn"]');
    await waitToast(page, 'Связь с весами прервалась: весы отключены от компьютера или порт закрыт. Проверьте кабель и нажмите «Подключить весы».');
    expect(await chip(page)).toBe('не подключены');
    expect(await page.textContent('#sclKg')).toBe('—');
    expect(await page.textContent('#sclNote')).toContain('Связь с весами прервалась');
    expect(await page.isVisible('[data-act="sclPut"]')).toBe(false);
    const writes = (await serialState(page)).writes.length;
    await page.waitForTimeout(1000);
    expect((await serialState(page)).writes.length).toBe(writes);
    // The port already granted is taken again without the chooser. The scales come back empty,
    // or a poll answered before the chip is read would show «взвешивание идёт».
    await page.evaluate(() => (window.__serial.weight = null));
    await connectScales(page);
    expect((await serialState(page)).chooserShown).toBe(1);
    expect(await chip(page)).toBe('подключены');
  });

  it('a read error disconnects too, keeping its text for the note line', async () => {
    await connectScales(page);
    await page.evaluate(() => window.__serial.port.fail('ParityError', 'A parity error was detected.'));
    await page.waitForSelector('[data-act="sclOn"]');
    expect(await page.textContent('#sclNote')).toBe('Связь с весами прервалась: A parity error was detected.');
    await page.waitForFunction(() => window.__serial.isOpen === false);
  });

  it('disconnecting by hand releases the port so that it opens again', async () => {
    await connectScales(page);
    await page.click('[data-act="sclOff"]');
    await page.waitForFunction(() => window.__serial.isOpen === false);
    await connectScales(page);
    expect((await serialState(page)).opens).toBeGreaterThanOrEqual(2);
  });
});

describe('without a serial port', () => {
  it('explains in the card and on connecting where the scales can be connected', async () => {
    const p = await context.newPage();
    await removeSerial(p);
    await p.goto(`${server.url}/#vzveshivanie`);
    await p.waitForSelector('#sclBlock');
    const generic = 'Весы подключаются к одному компьютеру: откройте программу в Chrome или Microsoft Edge на Windows';
    expect(await p.textContent('#sclBlock .scl-explain')).toContain(generic);
    await p.click('[data-act="sclOn"]');
    await waitToast(p, generic);
    await p.close();
  });

  it('a page opened over plain HTTP by the hall address has no serial port and points to localhost', async () => {
    const port = new URL(server.url).port;
    const other = await launchChromium({ args: [...LAUNCH_ARGS, '--host-resolver-rules=MAP zal.test 127.0.0.1'] });
    try {
      await other.context.route(/^http:\/\/zal\.test:/, (route) => route.continue());
      const p = await other.context.newPage();
      await p.goto(`http://zal.test:${port}/#vzveshivanie`);
      await p.waitForSelector('#sclBlock');
      expect(await p.evaluate(() => window.isSecureContext || 'serial' in navigator)).toBe(false);
      await p.click('[data-act="sclOn"]');
      const t = await waitToast(p, 'Страница открыта по сетевому адресу зала');
      expect(t).toContain(`(zal.test:${port})`);
      expect(t).toContain(`адрес localhost:${port} — и весы подключатся.`);
    } finally {
      await other.close();
    }
  });
});

