// Devices and access with the host page's shared database (a stand-in host with an in-memory
// database is put into the page before its scripts run).
import { buildSync } from 'esbuild';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { pinHash } from '../../client/foundation/devices/pin-hash';

import { openApp, setName } from './pages';
import { useHall } from './fixture';

const { server, chrome } = useHall();

const fakeHost = buildSync({
  entryPoints: ['client/foundation/host/fake-host.ts'],
  bundle: true,
  write: false,
  format: 'iife',
  globalName: '__fakeHost',
  platform: 'browser',
}).outputFiles[0]!.text;

/** `?db=<json>` fills the database before the page starts: collection → id → document. */
const installHost = `${fakeHost};(() => {
  const host = new __fakeHost.FakeHost();
  const pre = new URLSearchParams(location.search).get('db');
  if (pre) for (const [col, docs] of Object.entries(JSON.parse(pre))) {
    const m = new Map(Object.entries(docs));
    host.db.data.set(col, m);
  }
  window.claude = host;
})();`;

const dbDoc = (p: Page, path: string) =>
  p.evaluate((x) => {
    const [col, id] = x.split('/');
    return ((window as any).claude.db.data.get(col)?.get(id) ?? null) as Record<string, any> | null;
  }, path);

beforeAll(async () => {
  await chrome.context.addInitScript({ content: installHost });
});

describe('shared-database mode', () => {
  it('the first device to see settings without a main computer becomes it, and announces itself', async () => {
    const page = await openApp(chrome.context, `${server.url}/?fresh#svyaz`);
    expect(await page.evaluate(() => window.__judo.store.mode)).toBe('db');
    await setName(page, 'Турнир в базе');
    const id = await page.evaluate(() => (window.__judo as any).access.id as string);
    await expect.poll(async () => (await dbDoc(page, 'meta/settings'))?.adminId).toBe(id);
    await expect.poll(async () => (await dbDoc(page, `devices/${id}`))?.want).toBe('');
    // Links use the address the application was opened with.
    await page.waitForSelector('#links .linkcard[data-screen="tablo-1"] .url');
    expect(await page.textContent('#links .linkcard[data-screen="tablo-1"] .url')).toBe(`${server.url}/#tablo-1`);
    expect(await page.textContent('#links .explain')).toContain('На всех устройствах нужен интернет');
    await page.close();
  });

  it('a waiting device follows a grant written by the main computer, and takes the main role by PIN', async () => {
    const db = { meta: { settings: { name: 'Турнир в базе', adminId: 'dother', adminPin: pinHash('2468') } } };
    const page = await openApp(chrome.context, `${server.url}/?db=${encodeURIComponent(JSON.stringify(db))}#tablo-1`);
    await page.waitForSelector('#waiting');
    const id = await page.evaluate(() => (window.__judo as any).access.id as string);
    await page.evaluate((i) => (window as any).claude.db.remoteWrite('grants', i, { role: 'tablo-1', extra: [], revoked: false, at: 1 }), id);
    await page.waitForFunction(() => window.__judo.ui.route === 'tablo' && !document.getElementById('waiting'));
    await page.evaluate((i) => (window as any).claude.db.remoteWrite('grants', i, { role: '', revoked: true, at: 2 }), id);
    await page.waitForSelector('#waiting.revoked');

    await page.click('#waiting details.become-main summary');
    await page.fill('#admin-pin', '2468');
    await page.press('#admin-pin', 'Enter');
    await page.waitForFunction(() => document.getElementById('toast')?.textContent === 'Этот компьютер стал главным');
    await expect.poll(async () => (await dbDoc(page, 'meta/settings'))?.adminId).toBe(id);
    expect((await dbDoc(page, 'meta/settings'))?.name).toBe('Турнир в базе');
    await page.waitForFunction(() => !document.getElementById('waiting'));
    await page.close();
  });
});
