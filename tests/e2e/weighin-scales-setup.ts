// What the tests of the scales block share: a hall server and a Chromium with a scripted serial
// port in place of the browser's, a page on the weigh-in list and a tournament of four athletes,
// the port disconnected and the scale settings forgotten before every test.
import type { Page } from 'playwright-core';
import { beforeAll, beforeEach } from 'vitest';

import { openApp } from './pages';
import { installFakeSerial } from './weighin-serial';
import { open, seedTournament } from './weighin-pages';
import { useHall, type HallFixture } from './fixture';

export const ATHLETES = [
  { id: 'aw1', name: 'Алексеев Антон', club: 'СШ 1', decl: '46' },
  { id: 'aw2', name: 'Борисов Борис', club: 'СШ 2', decl: '50' },
  { id: 'aw3', name: 'Власов Виктор', club: 'СШ 1', decl: '55' },
  { id: 'aw4', name: 'Григорьев Глеб', club: 'СШ 2' },
];

export async function chip(p: Page): Promise<string> {
  return (await p.textContent('#sclChip')) ?? '';
}

export async function connectScales(p: Page): Promise<void> {
  await p.click('[data-act="sclOn"]');
  await p.waitForSelector('[data-act="sclOff"]');
}

/** Call at the top of a test file; `page` is there from the first test on. */
export function useScalesPage(): HallFixture & { readonly page: Page } {
  const hall = useHall({ browser: { viewport: { width: 1280, height: 1400 } } });
  let page: Page | undefined;
  beforeAll(async () => {
    await installFakeSerial(hall.context);
    page = await openApp(hall.context, `${hall.server.url}/#vzveshivanie`);
  });
  beforeEach(async () => {
    const p = page!;
    if (await p.$('[data-act="sclOff"]')) {
      await p.click('[data-act="sclOff"]');
      await p.waitForSelector('[data-act="sclOn"]');
    }
    await p.evaluate(() => {
      Object.assign(window.__serial, { weight: null, busy: false, cancelChooser: false, writes: [], writeTimes: [] });
      localStorage.removeItem('vesy_scale');
    });
    await p.reload();
    await p.waitForFunction(() => !!window.__judo?.store);
    await seedTournament(p, ATHLETES);
    await open(p, 'vzveshivanie', 'input[data-kg="aw4"]');
  });
  return {
    ...hall,
    get page(): Page {
      if (!page) throw new Error('the page is not open yet (use it inside a test)');
      return page;
    },
  };
}
