// The weigh-in panel on a tablet that is not the server computer: it waits for access, is held on
// the panel once the main computer grants `vesy`, and its weights and added athletes reach the
// hall server, which sees it from another address.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';

import { startRelay, type Relay } from '../support/relay';

import { openApp, serverState } from './pages';
import { focusedField, seedTournament, waitServer, waitToast, YEAR } from './weighin-pages';
import { useHall } from './fixture';

const { server, chrome } = useHall({ browser: { viewport: { width: 1280, height: 1400 } } });

let relay: Relay;
let main: Page;
let tablet: Page;

beforeAll(async () => {
  relay = await startRelay(server.port);
  main = await openApp(chrome.context, `${server.url}/#vzveshivanie`);
  await seedTournament(main, [
    { id: 'd1', name: 'Антонов Антон', club: 'СШ 1' },
    { id: 'd2', name: 'Борисов Борис', club: 'СШ 2' },
    { id: 'd3', name: 'Васильев Василий', club: 'СШ 1' },
  ]);
  // The server computer records itself as the main computer.
  await main.waitForFunction(() => !!window.__judo.state.settings?.adminId);
  tablet = await openApp(chrome.context, `${relay.url}/#vesy`);
});

afterAll(async () => {
  await relay?.close();
});

it('waits for access, then weighs in on the panel it is held on, with writes the server accepts from its address', async () => {
  await tablet.waitForSelector('#waiting');
  expect(await tablet.evaluate(() => (window.__judo.store as any).info?.local)).toBe(false);
  const id = await tablet.evaluate(() => (window.__judo as any).access.id as string);
  await main.evaluate(async (dev) => {
    await window.__judo.store.set('grants', dev, { role: 'vesy', extra: [], revoked: false, at: Date.now() });
  }, id);

  await tablet.bringToFront();
  await tablet.waitForSelector('input[data-kg="d1"]');
  expect(await tablet.textContent('.vesy-head h2')).toBe('Пульт взвешивания');
  // Held on the panel: no way out of it and no navigation.
  expect(await tablet.$('[data-act="nav"][data-r="vzveshivanie"]')).toBeNull();
  expect(await tablet.$$('#top .nav')).toHaveLength(0);

  await tablet.click('input[data-kg="d1"]');
  await tablet.keyboard.type('46,5');
  await tablet.keyboard.press('Enter');
  expect(await focusedField(tablet)).toBe('d2');
  await tablet.keyboard.type('52');
  await tablet.keyboard.press('Enter');
  const s = await waitServer(server.url, (x) => x.d1?.kg === 46.5 && x.d2?.kg === 52, 'the tablet’s weights');
  expect(s.d1).toMatchObject({ cat: '50', status: 'ok' });
  expect(s.d2).toMatchObject({ cat: '55', status: 'ok' });
  // The secretary's list shows them.
  await main.bringToFront();
  await main.waitForFunction(() => (document.getElementById('kg-d2') as HTMLInputElement | null)?.value === '52');

  // An athlete added at the scales.
  await tablet.bringToFront();
  await tablet.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await tablet.click('[data-act="vesyAdd"]');
  await tablet.fill('#va-name', 'Григорьев Глеб');
  await tablet.fill('#va-dob', `${YEAR - 14}-02-02`);
  await tablet.fill('#va-kg', '61');
  await tablet.click('#vesyAddForm button[type="submit"]');
  await waitToast(tablet, 'Добавлен и взвешен: Григорьев Глеб, до 66 кг');
  await waitServer(server.url, (x) => Object.values(x).some((a) => a.name === 'Григорьев Глеб' && a.late === true && a.kg === 61), 'the added athlete');

  // The panel grants athletes only: the settings stay as the main computer wrote them.
  const before = (await serverState(server.url)).meta;
  await tablet.evaluate(async () => {
    const j = window.__judo;
    await j.store.set('meta', 'settings', { ...(j.state.settings ?? {}), name: 'Чужое имя' });
  });
  await waitToast(tablet, 'Нет доступа к изменению. Доступ выдаёт главный компьютер.');
  await tablet.waitForTimeout(500);
  expect((await serverState(server.url)).meta).toEqual(before);
});
