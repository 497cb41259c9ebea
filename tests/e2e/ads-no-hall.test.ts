// Advertising with no hall server: a page opened from a file keeps the uploaded files in this
// browser's own database, and a scoreboard in another tab of the same browser plays them; with the
// host page's shared database (a stand-in host put into the page) pictures go into it scaled, and
// videos are refused.
import { execFileSync } from 'node:child_process';
import { buildSync } from 'esbuild';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { PAGE } from '../support/hall-server';
import { useHall, waitToast } from './fixture';
import { openApp } from './pages';

const { chrome } = useHall({ server: false });
const url = pathToFileURL(PAGE).href;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-ads-'));
const ff = (...args: string[]) => execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);

const fakeHost = buildSync({
  entryPoints: ['client/foundation/host/fake-host.ts'], bundle: true, write: false, format: 'iife', globalName: '__fakeHost', platform: 'browser',
}).outputFiles[0]!.text;

/** The ids held in the browser's media database. */
const stored = (p: import('playwright-core').Page) =>
  p.evaluate(
    () =>
      new Promise<string[]>((resolve, reject) => {
        const rq = indexedDB.open('zt-media');
        rq.onerror = () => reject(rq.error);
        rq.onsuccess = () => {
          const keys = rq.result.transaction('m').objectStore('m').getAllKeys();
          keys.onsuccess = () => resolve((keys.result as string[]).sort());
        };
      }),
  );

describe('advertising in this browser only', () => {
  it('stores an uploaded picture in the browser and plays it on a scoreboard of another tab; deleting removes the file', async () => {
    const pic = path.join(dir, 'Баннер.png');
    ff('-f', 'lavfi', '-i', 'testsrc=size=480x270:rate=1', '-frames:v', '1', pic);
    const main = await openApp(chrome.context, `${url}#reklama`);
    const tablo = await openApp(chrome.context, `${url}#tablo-1`);
    expect(await main.textContent('#adMain')).toContain('Программа открыта из файла: реклама хранится в этом браузере');
    await main.setInputFiles('#adFile', pic);
    await waitToast(main, 'Загружено файлов: 1');
    const id = await main.evaluate(() => (window.__judo as any).state.settings.ads.items[0].id as string);
    expect(await stored(main)).toEqual([id]);
    await tablo.waitForFunction((i) => document.querySelector<HTMLImageElement>(`#adLayer img[data-id="${i}"]`)?.naturalWidth === 480, id, { timeout: 10_000, polling: 50 });
    expect(await tablo.evaluate(() => document.querySelector('#adLayer img')!.getAttribute('src'))).toMatch(/^blob:/);
    await main.waitForFunction(() => (document.querySelector('.ad-thumb img') as HTMLImageElement | null)?.naturalWidth === 480, null, { timeout: 10_000, polling: 50 });

    await main.click('[data-act="adDel"]');
    await main.click('#modal [data-act="askYes"]');
    await tablo.waitForFunction(() => document.getElementById('adLayer')?.hidden === true, null, { timeout: 10_000, polling: 50 });
    await main.waitForFunction(() => !!document.querySelector('.ad-empty'), null, { timeout: 10_000, polling: 50 });
    for (let i = 0; i < 50 && (await stored(main)).length; i++) await new Promise((r) => setTimeout(r, 50));
    expect(await stored(main)).toEqual([]);
  });

  it('in the host database: a picture scaled to 1920 px as a JPEG data URL in an archive document, a video refused', async () => {
    const big = path.join(dir, 'Широкая.png');
    const clip = path.join(dir, 'ролик.webm');
    ff('-f', 'lavfi', '-i', 'testsrc=size=2400x1350:rate=1', '-frames:v', '1', big);
    ff('-f', 'lavfi', '-i', 'testsrc=size=160x90:rate=25', '-t', '1', '-c:v', 'libvpx', clip);
    const page = await chrome.context.newPage();
    await page.addInitScript({ content: `${fakeHost};window.claude = new __fakeHost.FakeHost();` });
    await page.goto(`${url}#reklama`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.getElementById('adMain'));
    expect(await page.evaluate(() => window.__judo.store.mode)).toBe('db');
    expect(await page.textContent('#adMain')).toContain('Программа открыта по ссылке: можно загружать картинки (они уменьшаются до 1920 px). Для видео установите сеть зала.');
    await page.setInputFiles('#adFile', clip);
    await waitToast(page, 'Видео в программе по ссылке не загрузить — установите сеть зала.');
    await page.setInputFiles('#adFile', big);
    await waitToast(page, 'Загружено файлов: 1');
    const doc = await page.evaluate(() => {
      const id = (window.__judo as any).state.settings.ads.items[0].id;
      return (window as any).claude.db.data.get('archive')?.get(`media-${id}`) ?? null;
    });
    expect(doc.media).toBe(1);
    expect(doc.url).toMatch(/^data:image\/jpeg;base64,/);
    expect(doc.url.length).toBeLessThanOrEqual(900_000);
    await page.waitForFunction(() => (document.querySelector('.ad-thumb img') as HTMLImageElement | null)?.naturalWidth === 1920, null, { timeout: 10_000, polling: 50 });
    expect(await page.evaluate(() => (document.querySelector('.ad-thumb img') as HTMLImageElement).naturalHeight)).toBe(1080);
    await page.close();
  });
});
