// Advertising on the real hall server: a picture and a short video (made here with ffmpeg)
// uploaded through the screen "Реклама", a ready-made slide added; the layer on a free mat's
// scoreboard with its bottom bar, gone the instant a pair is called or a bout starts (also under
// the break switch), back for its window after a result; zero windows read as their defaults;
// the information board's interludes; the preview; switching off and deleting.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { drive, seedTournament } from './boards-pages';
import { useHall, waitToast } from './fixture';
import { clickNav, openApp, serverState } from './pages';

const { server, context } = useHall();
const SHOTS = process.env.ADS_SHOTS ?? '';

let main: Page;
let tablo: Page;
let dir = '';
const until = (p: Page, fn: (arg: any) => unknown, arg?: unknown, timeout = 10_000) => p.waitForFunction(fn as any, arg, { polling: 50, timeout });
const ads = (p: Page) => p.evaluate(() => (window.__judo as any).state.settings?.ads ?? {});
const layerShown = (p: Page) => p.evaluate(() => document.getElementById('adLayer')?.hidden === false);
const mediaFiles = () => (fs.existsSync(path.join(server.dir, 'reklama')) ? fs.readdirSync(path.join(server.dir, 'reklama')).filter((f) => !f.endsWith('.part')).sort() : []);
/** What the layer plays now: the item's id and the element. */
const playing = (p: Page) =>
  p.evaluate(() => {
    const el = document.querySelector<HTMLImageElement | HTMLVideoElement>('#adLayer .ad-media > *');
    if (!el) return null;
    const v = el instanceof HTMLVideoElement ? el : null;
    return { id: el.dataset.id, tag: el.tagName, src: el.getAttribute('src'), muted: v?.muted, controls: v?.controls, time: v?.currentTime, loaded: v ? v.readyState >= 2 : (el as HTMLImageElement).naturalWidth > 0 };
  });
/** Hall clock minus the ended bout's `endAt`, on the scoreboard's page. */
const sinceEnd = (p: Page) => p.evaluate(() => (window.__judo as any).boards.hallNow() - (window.__judo as any).state.tatami.t1.endAt);
async function setWhen(p: Page, key: string, value: string): Promise<void> {
  await p.fill(`input[data-k="${key}"]`, value);
  await p.dispatchEvent(`input[data-k="${key}"]`, 'change');
  await serverHolds((a) => String(a.when?.[key]) === value);
}
/** Waits until the server holds the advertising settings `ok` accepts (quick edits build on the stored copy). */
async function serverHolds(ok: (ads: any) => boolean): Promise<void> {
  for (let i = 0; i < 100; i++) {
    if (ok(((await serverState(server.url)).meta?.settings as any)?.ads ?? {})) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('the server never held the advertising settings');
}

beforeAll(async () => {
  dir = fs.mkdtempSync(path.join(server.dir, 'media-src-'));
  const ff = (...args: string[]) => execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-y', ...args]);
  ff('-f', 'lavfi', '-i', 'testsrc=size=640x360:rate=1', '-frames:v', '1', path.join(dir, 'Спонсор.png'));
  ff('-f', 'lavfi', '-i', 'testsrc=size=320x180:rate=25', '-t', '1', '-c:v', 'libvpx', '-b:v', '200k', path.join(dir, 'ролик.webm'));
  fs.writeFileSync(path.join(dir, 'заметка.txt'), 'не реклама');
  main = await openApp(context, `${server.url}/#turnir`);
  await seedTournament(main, { sizes: [4, 3], time: 120 });
  tablo = await openApp(context, `${server.url}/#tablo-1`);
  await until(tablo, () => Object.keys((window.__judo as any).state.cats).length > 0);
});

describe('the screen «Реклама»', () => {
  it('uploads pictures and videos through the file field, skips other files, and adds a slide', async () => {
    await clickNav(main, 'reklama');
    await until(main, () => !!document.getElementById('adMain'));
    expect(await main.textContent('#adMain')).toContain('Файлов пока нет. Загрузите свои или добавьте стандартные элементы ниже.');
    expect(await main.textContent('#adMain')).toContain('Файлы хранятся на компьютере-сервере в папке «reklama» и показываются на всех табло зала. Во время схватки');
    await main.setInputFiles('#adFile', [path.join(dir, 'Спонсор.png'), path.join(dir, 'заметка.txt'), path.join(dir, 'ролик.webm')]);
    await waitToast(main, 'Загружено файлов: 2');
    const a = await ads(main);
    expect(a.items.map((i: any) => [i.name, i.type, i.ext, i.on])).toEqual([
      ['Спонсор.png', 'image', '.png', true],
      ['ролик.webm', 'video', '.webm', true],
    ]);
    expect(a.items.every((i: any) => /^m[0-9a-z]+$/.test(i.id) && i.size > 0 && i.sec === undefined)).toBe(true);
    expect(mediaFiles()).toEqual(a.items.map((i: any) => `${i.id}${i.ext}`).sort());
    expect(fs.readFileSync(path.join(server.dir, 'reklama', `${a.items[1].id}.webm`))).toEqual(fs.readFileSync(path.join(dir, 'ролик.webm')));
    const rows = await main.locator('.ad-row').allInnerTexts();
    expect(rows[0]).toMatch(/Спонсор\.png\s+Картинка · \d+ КБ/);
    expect(rows[1]).toMatch(/ролик\.webm\s+Видео — показывается до конца, без звука · 2\d КБ/);

    // The slides' previews are drawn on their canvases.
    expect(await main.evaluate(() => {
      const c = document.querySelector<HTMLCanvasElement>('canvas[data-slide="welcome"]')!;
      const px = c.getContext('2d')!.getImageData(10, 10, 1, 1).data;
      return [px[0], px[1], px[2]];
    })).not.toEqual([0, 0, 0]);
    await main.click('.ad-slide[data-key="welcome"] button');
    await waitToast(main, 'Добавлено: Добро пожаловать');
    const slide = (await ads(main)).items[2];
    expect(slide).toMatchObject({ name: 'Добро пожаловать.jpg', type: 'image', ext: '.jpg', std: 'welcome' });
    const probe = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_name,width,height', '-of', 'csv=p=0', path.join(server.dir, 'reklama', `${slide.id}.jpg`)], { encoding: 'utf8' });
    expect(probe.trim()).toBe('mjpeg,1920,1080');
  });

  it('reads zero moments as their defaults and stores typed numbers as they are, never below zero', async () => {
    await setWhen(main, 'afterSec', '0');
    await setWhen(main, 'showSec', '0');
    await setWhen(main, 'infoEvery', '0');
    await serverHolds((a) => a.when.afterSec === 0 && a.when.showSec === 0 && a.when.infoEvery === 0);
    await until(main, () => ['afterSec', 'showSec', 'infoEvery'].every((k) => (window.__judo as any).state.settings.ads.when[k] === 0));
    // Once the field is left, the fields and every device read the defaults.
    await main.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await until(main, () => (document.querySelector('input[data-k="afterSec"]') as HTMLInputElement).value === '6');
    expect(await main.evaluate(() => ['showSec', 'infoEvery'].map((k) => (document.querySelector(`input[data-k="${k}"]`) as HTMLInputElement).value))).toEqual(['12', '3']);
    await until(tablo, () => String((window.__judo as any).state.settings?.ads?.when?.infoEvery) === '0');
    expect(await tablo.evaluate(() => (window as any).JE.readAds((window.__judo as any).state.settings.ads).when)).toMatchObject({ afterSec: 6, showSec: 12, infoEvery: 3 });
    await main.fill('input[data-k="imgSec"]', '-4');
    await main.dispatchEvent('input[data-k="imgSec"]', 'change');
    await serverHolds((a) => a.when.imgSec === 0);
    await setWhen(main, 'imgSec', '2');
  });
});

describe('a free mat\'s scoreboard', () => {
  it('plays the shown items in order with the mat and its next pair at the bottom', async () => {
    // The picture stays 2 s; then the video to its end, muted, without controls; then the slide.
    await main.fill('.ad-row:first-child .ad-sec input', '1');
    await main.dispatchEvent('.ad-row:first-child .ad-sec input', 'change');
    await serverHolds((a) => a.items[0].sec === 2);
    const items = (await ads(main)).items;
    await until(tablo, () => document.getElementById('adLayer')?.hidden === false);
    expect(await tablo.textContent('#adLayer .ad-mat')).toBe('ТАТАМИ 1');
    expect(await tablo.textContent('#adLayer .ad-next')).toMatch(/^Приготовиться вес до \d+ кг: \S+ \S\. — \S+ \S\.$/);
    await until(tablo, (id) => document.querySelector<HTMLImageElement>(`#adLayer img[data-id="${id}"]`)?.naturalWidth === 640, items[0].id);
    await until(tablo, (id) => !!document.querySelector(`#adLayer video[data-id="${id}"]`), items[1].id);
    await until(tablo, () => ((document.querySelector('#adLayer video') as HTMLVideoElement | null)?.currentTime ?? 0) > 0.2);
    expect(await playing(tablo)).toMatchObject({ tag: 'VIDEO', src: `/media/${items[1].id}`, muted: true, controls: false, loaded: true });
    await until(tablo, (id) => !!document.querySelector(`#adLayer img[data-id="${id}"]`), items[2].id);
    if (SHOTS) {
      await tablo.setViewportSize({ width: 1920, height: 1080 });
      await tablo.screenshot({ path: path.join(SHOTS, 'ads-tablo-slide.png') });
    }
  });

  it('gives way the instant a pair is called; with the break it covers the called pair and gives way the instant the bout starts', async () => {
    // Each render that shows the called pair or the bout is checked at once for an uncovered mat.
    await tablo.evaluate(() => {
      (window as any).__covered = [];
      new MutationObserver(() => {
        const screen = document.getElementById('tablo')?.dataset.screen;
        const phase = (window.__judo as any).state.tatami.t1?.phase;
        if (phase && phase !== 'ready' && phase !== 'end' && document.getElementById('adLayer')?.hidden === false) (window as any).__covered.push(screen);
      }).observe(document.getElementById('view')!, { subtree: true, childList: true, attributes: true });
    });
    await drive(main, 1, 'call');
    await until(tablo, () => document.getElementById('adLayer')?.hidden === true);
    await main.click('[data-act="adBreak"]');
    await waitToast(main, 'Реклама идёт на всех табло, где нет схватки');
    await until(main, () => document.querySelector('[data-act="adBreak"]')?.textContent === '■ Остановить рекламу на всех табло');
    await until(tablo, () => document.getElementById('adLayer')?.hidden === false);
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await until(tablo, () => (window.__judo as any).state.tatami.t1?.phase === 'live');
    await until(tablo, () => document.getElementById('tablo')?.dataset.screen === 'board');
    expect(await layerShown(tablo)).toBe(false);
    // Several ticks and checks later the bout is still uncovered, break or not.
    await until(tablo, () => (window.__judo as any).ads.state().visible === false);
    await tablo.waitForTimeout(1200);
    expect(await layerShown(tablo)).toBe(false);
    expect(await tablo.evaluate(() => (window as any).__covered)).toEqual([]);
    await main.click('[data-act="adBreak"]');
    await waitToast(main, 'Реклама на табло остановлена');
  });

  it('shows for showSec from afterSec after the result, and again on the free mat', async () => {
    await setWhen(main, 'afterSec', '1');
    await setWhen(main, 'showSec', '3');
    await tablo.evaluate(() => {
      const seen: Array<[boolean, number]> = ((window as any).__seen = []);
      new MutationObserver(() => {
        const s = (window.__judo as any).state.tatami.t1;
        if (s?.phase === 'end') seen.push([!document.getElementById('adLayer')!.hidden, (window.__judo as any).boards.hallNow() - s.endAt]);
      }).observe(document.getElementById('adLayer')!, { attributes: true, attributeFilter: ['hidden'] });
    });
    await drive(main, 1, `(s, now, E) => E.Board.finishManual(s, 'a', 'ippon', now)`);
    await until(tablo, () => (window.__judo as any).state.tatami.t1?.phase === 'end');
    await until(tablo, () => document.getElementById('adLayer')?.hidden === false, undefined, 5000);
    expect(await sinceEnd(tablo)).toBeGreaterThanOrEqual(1000);
    expect(await tablo.textContent('#adLayer .ad-mat')).toBe('ТАТАМИ 1');
    await until(tablo, () => document.getElementById('adLayer')?.hidden === true, undefined, 8000);
    const seen = await tablo.evaluate(() => (window as any).__seen as Array<[boolean, number]>);
    // Hidden through the first second (the bout had just been on), shown, hidden again.
    expect(seen.map((x) => x[0])).toEqual([true, false]);
    expect(seen[0]![1]).toBeGreaterThanOrEqual(1000);
    expect(seen[1]![1]).toBeGreaterThanOrEqual(4000);
    // The result committed: the free mat shows the list again from its first item.
    await main.evaluate(() => (window.__judo as any).store.del('tatami', 't1'));
    await until(tablo, () => document.getElementById('adLayer')?.hidden === false);
    const first = (await ads(main)).items[0].id;
    expect((await playing(tablo))?.id).toBe(first);
  });

  it('shows nothing with every item switched off', async () => {
    for (let i = 0; i < 3; i++) {
      await main.click(`.ad-row:nth-child(${i + 1}) .ad-on input`);
      await serverHolds((a) => a.items[i].on === false);
    }
    await until(tablo, () => document.getElementById('adLayer')?.hidden === true);
    await main.click('.ad-row:nth-child(3) .ad-on input');
    await until(tablo, () => document.getElementById('adLayer')?.hidden === false);
    expect((await playing(tablo))?.id).toBe((await ads(main)).items[2].id);
  });
});

describe('the information board and the preview', () => {
  it('starts an interlude of showSec on every infoEvery-th page turn and keeps the page meanwhile', async () => {
    await setWhen(main, 'infoEvery', '2');
    await setWhen(main, 'showSec', '3');
    const info = await openApp(context, `${server.url}/#info`);
    await until(info, () => String((window.__judo as any).state.settings?.ads?.when?.showSec) === '3');
    const turn = () => info.evaluate(() => (window.__judo as any).ads.pageTurn() as boolean);
    expect(await layerShown(info)).toBe(false);
    expect(await turn()).toBe(false);
    expect(await turn()).toBe(true);
    expect(await layerShown(info)).toBe(true);
    expect(await info.evaluate(() => document.querySelector<HTMLElement>('#adLayer .ad-bar')!.hidden)).toBe(true);
    expect(await turn()).toBe(true);
    await until(info, () => document.getElementById('adLayer')?.hidden === true, undefined, 8000);
    expect(await turn()).toBe(false);
    expect(await turn()).toBe(true);
    await info.close();
  });

  it('previews on this device until the screen is clicked', async () => {
    await main.click('[data-act="adPreview"]');
    await waitToast(main, 'Нажмите на экран, чтобы закрыть');
    expect(await layerShown(main)).toBe(true);
    expect(await main.textContent('#adLayer .ad-mat')).toBe('ТАТАМИ 1');
    await main.click('#adLayer');
    expect(await layerShown(main)).toBe(false);
  });

  it('deletes an item after asking, and its file', async () => {
    const before = (await ads(main)).items;
    if (SHOTS) {
      for (const [w, h] of [[1366, 768], [1920, 1080]] as const) {
        await main.setViewportSize({ width: w, height: h });
        await main.screenshot({ path: path.join(SHOTS, `ads-reklama-${w}.png`), fullPage: true });
      }
    }
    await main.click(`.ad-row[data-key="${before[0].id}"] [data-act="adDel"]`);
    expect(await main.textContent('#modal')).toContain('Удалить файл рекламы?');
    await main.click('#modal [data-act="askYes"]');
    await until(main, (n) => (window.__judo as any).state.settings.ads.items.length === n, before.length - 1);
    for (let i = 0; i < 50 && mediaFiles().some((f) => f.startsWith(before[0].id)); i++) await new Promise((r) => setTimeout(r, 100));
    expect(mediaFiles().some((f) => f.startsWith(before[0].id))).toBe(false);
  });
});
