// Two devices on the real hall server stay in step, survive a server restart and lose no write
// made while the server was away.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHallServer, type HallServer } from '../support/hall-server';
import { startRelay, type Relay } from '../support/relay';

import { addAthlete, athleteIds, headerName, openApp, serverState, setName, statusText } from './pages';
import type { Page } from 'playwright-core';
import fs from 'node:fs';
import { useHall } from './fixture';

// The server is this file's own: a test restarts it.
const { context } = useHall({ server: false });

let server: HallServer;
let relay: Relay;
/** The secretary's computer: the server computer itself. */
let main: Page;
/** Another device in the hall, seen by the server from 127.0.0.2. */
let other: Page;
/** A scoreboard on another device. */
let board: Page;

beforeAll(async () => {
  server = await startHallServer();
  relay = await startRelay(server.port);
  main = await openApp(context, `${server.url}/#turnir`);
  other = await openApp(context, `${relay.url}/#about`);
  board = await openApp(context, `${relay.url}/#tablo-1`);
});

afterAll(async () => {
  await relay?.close();
  await server?.stop();
});

describe('hall network in the browser', () => {
  it('starts in hall mode and shows it', async () => {
    for (const p of [main, other, board]) expect(await p.evaluate(() => window.__judo.store.mode)).toBe('hall');
    expect(await statusText(main)).toBe('Сеть зала подключена');
  });

  it('a write on one device appears on the other at once; the server computer becomes the main one', async () => {
    await setName(main, 'Первенство города');
    // The other device has no grant yet, so it waits instead of showing the header: read its replica.
    await other.waitForFunction(() => window.__judo.state.settings?.name === 'Первенство города', null, { timeout: 5000 });
    expect(await headerName(main)).toBe('Первенство города');
    // The server computer records itself as the main one in a write of its own.
    let settings: Record<string, unknown> = {};
    for (let i = 0; i < 50 && typeof settings.adminId !== 'string'; i++) {
      settings = (await serverState(server.url)).meta!.settings as Record<string, unknown>;
      if (typeof settings.adminId !== 'string') await new Promise((r) => setTimeout(r, 100));
    }
    expect(settings.name).toBe('Первенство города');
    expect(typeof settings.adminId).toBe('string');
  });

  it('a device without a grant is refused by the server and told so', async () => {
    // The page itself refuses first; go past its check to see the server's answer.
    await other.evaluate(async () => {
      const store = window.__judo.store as unknown as { inner: { set(c: string, i: string, d: unknown): Promise<void> } };
      await store.inner.set('athletes', 'a0denied', { id: 'a0denied', name: 'Петров Пётр' });
    });
    await other.waitForFunction(() => document.getElementById('toast')?.textContent === 'Нет доступа к изменению. Доступ выдаёт главный компьютер.', null, {
      timeout: 5000,
    });
    expect((await serverState(server.url)).athletes!.a0denied).toBeUndefined();
  });

  it('after a restart both devices reload the full state, show the lost connection meanwhile, and no write is lost', async () => {
    // Raise the revision well above what the new server will count.
    for (let i = 0; i < 12; i++) await addAthlete(main, `a${i}`, `Спортсмен ${i}`);
    await other.waitForFunction(() => !!window.__judo.state.athletes.a11, null, { timeout: 5000 });
    // The refused write stays in that device's replica until the server sends the state again.
    expect(await athleteIds(other)).toContain('a0denied');

    await server.stop();
    await main.waitForFunction(() => document.getElementById('net')?.textContent === 'Нет связи с сервером зала', null, { timeout: 10_000 });
    await board.waitForFunction(() => !!document.getElementById('netlost') && document.body.classList.contains('netlost'), null, { timeout: 10_000 });
    expect(await board.evaluate(() => document.getElementById('netlost')!.innerText)).toContain('НЕТ СВЯЗИ С СЕРВЕРОМ ЗАЛА');
    // The secretary's screen is not a display screen: no banner there.
    expect(await main.evaluate(() => !!document.getElementById('netlost'))).toBe(false);

    // Writes while the server is away.
    for (let i = 0; i < 5; i++) await addAthlete(main, `late${i}`, `Опоздавший ${i}`);
    await main.evaluate(() => window.__judo.store.del('athletes', 'a0'));
    // Meanwhile someone puts an athlete into the data file: only a full state can bring it.
    const data = JSON.parse(fs.readFileSync(server.dataFile, 'utf8'));
    data.athletes.zfile = { id: 'zfile', name: 'Из файла' };
    fs.writeFileSync(server.dataFile, JSON.stringify(data));

    server = await startHallServer({ dir: server.dir, port: server.port });
    const expected = [...Array.from({ length: 11 }, (_, i) => `a${i + 1}`), ...Array.from({ length: 5 }, (_, i) => `late${i}`), 'zfile'].sort();
    for (const p of [main, other]) {
      await p.waitForFunction((n) => Object.keys(window.__judo.state.athletes).length === n, expected.length, { timeout: 20_000 });
      expect(await athleteIds(p)).toEqual(expected);
    }
    expect(Object.keys((await serverState(server.url)).athletes!).sort()).toEqual(expected);
    await main.waitForFunction(() => document.getElementById('net')?.textContent === 'Сеть зала подключена', null, { timeout: 10_000 });
    await board.waitForFunction(() => !document.getElementById('netlost') && !document.body.classList.contains('netlost'), null, { timeout: 10_000 });
  });
});
