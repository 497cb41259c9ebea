// Devices, roles and access on the real hall server: devices in the hall reach the server through
// relays from 127.0.0.2 (each relay is an origin of its own, so each is a device of its own; two
// windows on one relay are two windows of one device).
import fs from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { startRelay, type Relay } from '../support/relay';
import { deviceCode } from '../../client/foundation/devices/device-code';
import { pinHash } from '../../client/foundation/devices/pin-hash';

import { clickNav, openApp, serverState, setName } from './pages';
import { useHall, waitToast } from './fixture';

const { server, chrome } = useHall();

const NO_ACCESS = 'Нет доступа к изменению. Доступ выдаёт главный компьютер.';

/** The secretary's computer: the server computer itself, on the connection screen. */
let main: Page;
const relays: Relay[] = [];

interface Device {
  relay: Relay;
  id: string;
  open(hash: string): Promise<Page>;
}

async function newDevice(): Promise<Device> {
  const relay = await startRelay(server.port);
  relays.push(relay);
  const d: Device = {
    relay,
    id: '',
    async open(hash) {
      const p = await openApp(chrome.context, `${relay.url}/${hash}`);
      // The first full state has arrived once the settings are there.
      await until(p, () => !!window.__judo.state.settings?.adminId);
      d.id = await p.evaluate(() => (window.__judo as any).access.id as string);
      return p;
    },
  };
  return d;
}

/**
 * Pages that are not in front get animation frames about once a second: polls and clicks go to
 * the page in front, and waits poll by the clock.
 */
async function click(p: Page, selector: string): Promise<void> {
  await p.bringToFront();
  await p.click(selector);
}
async function select(p: Page, selector: string, value: string): Promise<void> {
  await p.bringToFront();
  // A touched selector gets its whole list (selectOption waits for the option to be there).
  await p.focus(selector);
  await p.selectOption(selector, value);
}
async function type(p: Page, selector: string, value: string, submit = false): Promise<void> {
  await p.bringToFront();
  await p.fill(selector, value);
  if (submit) await p.press(selector, 'Enter');
}
function until<A>(p: Page, fn: (arg: A) => unknown, arg?: A, timeout = 8000) {
  return p.waitForFunction(fn as any, arg, { polling: 50, timeout });
}
const present = (p: Page, selector: string) => until(p, (s: string) => !!document.querySelector(s), selector);

const ui = (p: Page) => p.evaluate(() => ({ route: window.__judo.ui.route, tat: (window.__judo.ui as any).tat as number }));
const waiting = (p: Page) => p.locator('#waiting').count();
const text = (p: Page, sel: string) => p.evaluate((s) => (document.querySelector(s) as HTMLElement | null)?.innerText ?? '', sel);

/** Waits until the main computer's table has the device's row, optionally with a text in it. */
async function row(id: string, contains = '', timeout?: number): Promise<void> {
  await until(
    main,
    ([i, c]: string[]) => {
      const r = document.querySelector(`#devices tr[data-dev="${i}"]`) as HTMLElement | null;
      return !!r && r.innerText.includes(c!);
    },
    [id, contains],
    timeout,
  );
}

async function confirmWith(question: string): Promise<void> {
  await present(main, '#modal .ask');
  expect(await text(main, '#modal .ask')).toBe(question);
  await click(main, '#modal [data-act="askYes"]');
}

async function grants(): Promise<Record<string, any>> {
  return (await serverState(server.url)).grants as Record<string, any>;
}

beforeAll(async () => {
  main = await openApp(chrome.context, `${server.url}/#svyaz`);
  await setName(main, 'Кубок города');
  await until(main, () => !!window.__judo.state.settings?.adminId);
  await present(main, '#devices');
});

afterAll(async () => {
  for (const r of relays) await r.close();
});

describe('devices and access', () => {
  it('a television opening #tablo-2 waits with its code and shows the scoreboard once granted, without reloading', async () => {
    const tv = await newDevice();
    const page = await tv.open('#tablo-2');
    await present(page, '#waiting');
    expect(await text(page, '#waiting h2')).toBe('Устройство ждёт доступа');
    expect(await text(page, '#waiting .devcode')).toBe(deviceCode(tv.id));
    expect(await text(page, '#waiting .asks')).toBe('Устройство просит: Табло татами 2');
    expect(await page.evaluate(() => document.getElementById('top')!.innerHTML)).toBe('');
    await page.evaluate(() => ((window as any).__sameLoad = true));

    await row(tv.id, 'просит: Табло татами 2');
    expect(await text(main, `#devices tr[data-dev="${tv.id}"] .code`)).toBe(deviceCode(tv.id));
    expect(await text(main, `#devices tr[data-dev="${tv.id}"]`)).toContain('ждёт доступа');
    await select(main, `select[data-chg="devRole"][data-id="${tv.id}"]`, 'tablo-2');
    await waitToast(main, 'Назначено: Табло татами 2');

    await until(page, () => window.__judo.ui.route === 'tablo' && !document.getElementById('waiting'));
    expect(await ui(page)).toEqual({ route: 'tablo', tat: 2 });
    expect(await page.evaluate(() => (window as any).__sameLoad)).toBe(true);
    expect((await grants())[tv.id]).toMatchObject({ role: 'tablo-2', revoked: false, extra: [] });
    // A television held on its scoreboard has nowhere to go back to: no corner button, Escape does nothing.
    await page.bringToFront();
    await page.mouse.move(50, 50);
    await page.mouse.move(80, 60);
    await page.keyboard.press('Escape');
    expect(await page.locator('#fsback').isHidden()).toBe(true);
    expect(await ui(page)).toEqual({ route: 'tablo', tat: 2 });
    await row(tv.id, 'доступ выдан');
  });

  it('a device granted tatami-1 shows #tablo-3 in a second window without a further grant', async () => {
    const panel = await newDevice();
    const first = await panel.open('#tatami-1');
    await present(first, '#waiting');
    await row(panel.id, 'просит: Пульт татами 1');
    await click(main, `#devices [data-act="devAllow"][data-id="${panel.id}"]`);
    await waitToast(main, 'Доступ выдан: Пульт татами 1');
    await until(first, () => !document.getElementById('waiting'));
    expect(await ui(first)).toEqual({ route: 'tatami', tat: 1 });

    const second = await panel.open('#tablo-3');
    await until(second, () => !!(window.__judo.state as any).grants[(window.__judo as any).access.id]);
    expect(await ui(second)).toEqual({ route: 'tablo', tat: 3 });
    expect(await waiting(second)).toBe(0);
    expect(await second.locator('.pending-note').count()).toBe(0);
    // The scoreboard window asks for nothing the device lacks.
    await row(panel.id, 'доступ выдан');
    expect(await text(main, `#devices tr[data-dev="${panel.id}"]`)).not.toContain('просит');
    await first.close();
    await second.close();
  });

  let scales: Device;
  it('a weigh-in device may change athletes but not the settings, and is told so', async () => {
    scales = await newDevice();
    const page = await scales.open('#vesy');
    await row(scales.id, 'просит: Взвешивание — пульт');
    await select(main, `select[data-chg="devRole"][data-id="${scales.id}"]`, 'vesy');
    await until(page, () => !document.getElementById('waiting'));
    expect((await ui(page)).route).toBe('vesy');
    expect(await page.locator('#top nav .nav').count()).toBe(0);

    await page.evaluate(async () => {
      const j = window.__judo;
      await j.store.set('meta', 'settings', { ...j.state.settings, name: 'Чужое имя' });
    });
    await waitToast(page, NO_ACCESS);
    expect(await page.evaluate(() => window.__judo.state.settings?.name)).toBe('Кубок города');
    await page.evaluate(async () => {
      await window.__judo.store.set('athletes', 'a-weighed', { id: 'a-weighed', name: 'Петров Пётр', kg: 41.2 });
    });
    await expect.poll(async () => (await serverState(server.url)).athletes!['a-weighed'], { timeout: 5000 }).toBeTruthy();
    expect(((await serverState(server.url)).meta!.settings as any).name).toBe('Кубок города');
    await page.close();
  });

  it('a second window asking for another working screen waits for it; extra screens are granted and taken back', async () => {
    const page = await scales.open('#glavsud');
    const code = deviceCode(scales.id);
    await present(page, '.pending-note');
    expect((await ui(page)).route).toBe('vesy');
    expect(await text(page, '.pending-note')).toBe(
      `Это окно просит экран «Главный судья — пульт». Пока главный компьютер не разрешит (код устройства ${code}), здесь открыт экран, который уже выдан этому устройству.`,
    );
    await row(scales.id, 'ещё окно просит: Главный судья — пульт');
    await click(main, `#devices [data-act="devAllow"][data-id="${scales.id}"]`);
    await waitToast(main, 'Доступ выдан: Главный судья — пульт');
    await until(page, () => window.__judo.ui.route === 'glavsud' && !document.querySelector('.pending-note'));
    expect((await grants())[scales.id]).toMatchObject({ role: 'vesy', extra: ['glavsud'] });
    await row(scales.id, 'Ещё окна: Главный судья — пульт');
    await click(main, `#devices [data-act="devExtraDel"][data-id="${scales.id}"][data-r="glavsud"]`);
    await present(page, '.pending-note');
    expect((await ui(page)).route).toBe('vesy');
    expect((await grants())[scales.id].extra).toEqual([]);

    // Switching the device off closes every window of it.
    await click(main, `#devices [data-act="devOff"][data-id="${scales.id}"]`);
    await confirmWith(`Отключить устройство ${code}? Оно перестанет показывать экран и не сможет ничего менять.`);
    await present(page, '#waiting.revoked');
    expect(await text(page, '#waiting h2')).toBe('Доступ закрыт');
    expect(await text(page, '#waiting p')).toBe('Главный компьютер отключил это устройство. Если это ошибка, попросите выдать доступ снова.');
    expect((await grants())[scales.id]).toMatchObject({ role: '', revoked: true, extra: [] });
    await row(scales.id, 'отключено');
    await page.close();

    await click(main, `#devices [data-act="devDel"][data-id="${scales.id}"]`);
    await confirmWith(
      `Удалить устройство ${code} из списка? Доступ будет снят. Если это устройство сейчас открыто, оно появится в списке снова.`,
    );
    await waitToast(main, 'Устройство удалено из списка');
    await until(main, (i) => !document.querySelector(`#devices tr[data-dev="${i}"]`), scales.id);
    await expect.poll(async () => {
      const st = await serverState(server.url);
      return [st.grants![scales.id], st.devices![scales.id]];
    }).toEqual([undefined, undefined]);
  });

  it('a window that moves on to a screen one cannot ask for asks for nothing any more', async () => {
    const sec = await newDevice();
    const page = await sec.open('#turnir');
    await row(sec.id, 'просит: Секретарь (все разделы)');
    await select(main, `select[data-chg="devRole"][data-id="${sec.id}"]`, 'full');
    await until(page, () => !document.getElementById('waiting'));
    const go = async (hash: string, route: string) => {
      await page.bringToFront();
      await page.evaluate((h) => (location.hash = h), hash);
      await until(page, (r) => window.__judo.ui.route === r, route);
    };
    // The information board, then the athletes: the window is no longer held on the board.
    await go('#info', 'info');
    await go('#uchastniki', 'uchastniki');
    await page.waitForTimeout(200);
    expect(await ui(page)).toMatchObject({ route: 'uchastniki' });
    expect(await page.evaluate(() => (window.__judo as any).access.want)).toBe('');
    // A screen not granted is asked for, and the request goes with the next fragment.
    await go('#glavsud', 'glavsud');
    await row(sec.id, 'ещё окно просит: Главный судья — пульт');
    await go('#uchastniki', 'uchastniki');
    await until(main, (i: string) => !(document.querySelector(`#devices tr[data-dev="${i}"]`) as HTMLElement).innerText.includes('просит'), sec.id);
    expect(await page.locator('.pending-note').count()).toBe(0);
    // Navigating by the menu is a new fragment too; from a board, Escape leads back where the window came from.
    await go('#info', 'info');
    await page.keyboard.press('Escape');
    await until(page, () => window.__judo.ui.route === 'uchastniki');
    expect(await page.evaluate(() => [location.hash, (window.__judo as any).access.want])).toEqual(['#uchastniki', '']);
    await page.close();
  });

  it('cleaning removes the devices that are off line and without access, and only those', async () => {
    const gone = await newDevice();
    const page = await gone.open('#info');
    await row(gone.id, 'просит: Инфотабло');
    await page.close();
    const before = await serverState(server.url);
    const granted = Object.keys(before.grants!);
    // Nothing has been heard of any device for a minute. Nothing changes in the store either:
    // the main computer's clock finds the devices off line within seconds.
    await main.bringToFront();
    await main.evaluate(() => {
      const seen = (window.__judo as any).access.seen as Record<string, { at: number }>;
      for (const s of Object.values(seen)) s.at -= 60_000;
    });
    // The table keeps its rows until the next change it foresaw or the next heartbeat of a device
    // (every 20 s): the shifted times are read then.
    await row(gone.id, 'не на связи', 30_000);
    expect(await text(main, '#devices [data-act="devClean"]')).toBe('Удалить не на связи (1)');
    await click(main, '#devices [data-act="devClean"]');
    await confirmWith('Удалить из списка 1 шт. устройств, которые не на связи и без доступа?');
    await waitToast(main, 'Список очищен');
    await expect.poll(async () => (await serverState(server.url)).devices![gone.id]).toBeUndefined();
    const after = await serverState(server.url);
    expect(Object.keys(after.grants!).sort()).toEqual(granted.sort());
    for (const id of granted) expect(after.devices![id]).toBeTruthy();
    await click(main, '#devices [data-act="devClean"]');
    await waitToast(main, 'Нечего удалять: все устройства на связи или с доступом.');
  });

  it('#uchtablo without a grant shows the athletes board and stays out of the devices table', async () => {
    const phone = await newDevice();
    const page = await phone.open('#uchtablo');
    expect((await ui(page)).route).toBe('uchtablo');
    expect(await waiting(page)).toBe(0);
    // Longer than the first heartbeat would take, with other devices writing meanwhile.
    await setName(main, 'Кубок города');
    await page.waitForTimeout(1500);
    expect((await serverState(server.url)).devices![phone.id]).toBeUndefined();
    expect(await main.locator(`#devices tr[data-dev="${phone.id}"]`).count()).toBe(0);
    await page.close();
  });

  it('a PIN shorter than four characters is refused; the stored value is its hash, never the PIN', async () => {
    const other = await newDevice();
    const page = await other.open('#turnir');
    await click(page, '#waiting details.become-main summary');
    await type(page, '#admin-pin', '2468');
    await click(page, '#waiting button[type="submit"]');
    await waitToast(page, 'PIN ещё не задан на главном компьютере');
    await page.close();

    await click(main, '#devices details.pin summary');
    await type(main, '#new-pin', '123', true);
    await waitToast(main, 'PIN должен быть не короче 4 цифр');
    expect(((await serverState(server.url)).meta!.settings as any).adminPin).toBeUndefined();

    await type(main, '#new-pin', '2468');
    await click(main, '#devices details.pin button[type="submit"]');
    await waitToast(main, 'PIN сохранён');
    // Devices only ever see a mask; the hash (never the PIN) stays in the server's data file.
    await expect.poll(async () => ((await serverState(server.url)).meta!.settings as any).adminPin, { timeout: 5000 }).toBe('*');
    await expect
      .poll(() => (JSON.parse(fs.readFileSync(server.dataFile, 'utf8')).meta.settings as any).adminPin, { timeout: 5000 })
      .toBe(pinHash('2468'));
    expect(pinHash('2468')).not.toBe('2468');
    await until(main, () => document.querySelector('#devices details.pin summary')?.textContent === 'PIN главного компьютера (задан)');
    expect(await main.inputValue('#new-pin')).toBe('');
  });

  it('the main role moves to another computer by PIN, and away from it again', async () => {
    const a = await newDevice();
    const pa = await a.open('#turnir');
    await click(pa, '#waiting details.become-main summary');
    await type(pa, '#admin-pin', '1111', true);
    await waitToast(pa, 'Неверный PIN');
    expect(await waiting(pa)).toBe(1);
    await type(pa, '#admin-pin', '2468', true);
    await waitToast(pa, 'Этот компьютер стал главным');
    await until(pa, () => !document.getElementById('waiting') && !!document.querySelector('#top .nav[data-r="svyaz"]'));
    await expect.poll(async () => ((await serverState(server.url)).meta!.settings as any).adminId, { timeout: 5000 }).toBe(a.id);
    // The new main computer grants access itself; the server takes its grants.
    await pa.bringToFront();
    await clickNav(pa, 'svyaz');
    await present(pa, '#devices');
    const b = await newDevice();
    const pb = await b.open('#turnir');
    await until(pa, (i) => !!document.querySelector(`#devices tr[data-dev="${i}"]`), b.id);
    await select(pa, `select[data-chg="devRole"][data-id="${b.id}"]`, 'full');
    await until(pb, () => !document.getElementById('waiting'));
    expect((await grants())[b.id]).toMatchObject({ role: 'full' });
    // A secretary's device sees every screen but the connection screen.
    expect(await pb.locator('#top .nav[data-r="svyaz"]').count()).toBe(0);
    expect(await pb.locator('#top .nav[data-r="uchastniki"]').count()).toBe(1);

    // Another computer takes the main role over: the previous one is an ordinary device again.
    const c = await newDevice();
    const pc = await c.open('#turnir');
    await click(pc, '#waiting details.become-main summary');
    await type(pc, '#admin-pin', '2468', true);
    await waitToast(pc, 'Этот компьютер стал главным');
    await present(pa, '#waiting');
    expect(((await serverState(server.url)).meta!.settings as any).adminId).toBe(c.id);
    // The server computer itself stays a main computer.
    expect(await main.locator('#devices').count()).toBe(1);
  });
});
