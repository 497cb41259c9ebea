// The history of tournaments and the copies: saving to the history mirrors a file into
// arhiv/sorevnovaniya that survives a restart; opening asks first; a copy file saved on one
// server and loaded on another gives the same tournament without the PIN hash; damaged copies
// replace nothing; clearing the history keeps advertising media; the automatic copies.
import fs from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { startHallServer, tempDir, type HallServer } from '../support/hall-server';
import { buildTournament } from './documents-fixtures';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';

const { server, context } = useHall({ browser: { acceptDownloads: true } });
const others: HallServer[] = [];
afterAll(async () => {
  for (const s of others) await s.stop().catch(() => {});
});

/** Files and the other server follow a write within moments, longer on a busy machine. */
const LONG = { timeout: 20_000 };
const HIST = () => path.join(server.dir, 'arhiv', 'sorevnovaniya');

async function downloaded(p: Page, click: () => Promise<unknown>): Promise<{ name: string; path: string }> {
  const [d] = await Promise.all([p.waitForEvent('download', { timeout: 15_000 }), click()]);
  return { name: d.suggestedFilename(), path: (await d.path())! };
}

async function chooseFile(p: Page, click: () => Promise<unknown>, file: string | { name: string; mimeType: string; buffer: Buffer }): Promise<void> {
  const [fc] = await Promise.all([p.waitForEvent('filechooser', { timeout: 10_000 }), click()]);
  await fc.setFiles(file as any);
}

/** Builds a tournament of 10 athletes and waits until the server holds all of it, so no late write of it lands after the test's own. */
async function tournament(p: Page, name: string): Promise<void> {
  await buildTournament(p, {
    settings: { name, date: '2026-05-30', place: 'г. Тула' },
    cats: [
      { w: '31', n: 6, system: 'repf', fight: 9999 },
      { w: '38', n: 4, system: 'rr', fight: 9999 },
    ],
  });
  const url = new URL(p.url()).origin;
  await expect
    .poll(async () => {
      const st = await serverState(url);
      return [(st.meta as any)?.settings?.name, Object.keys(st.athletes ?? {}).length, Object.keys(st.cats ?? {}).length];
    }, LONG)
    .toEqual([name, 10, 2]);
}

/** What a tournament is, as compared between servers and after restoring. */
async function snapshot(p: Page): Promise<{ settings: any; athletes: any; cats: any }> {
  return p.evaluate(() => {
    const j = (window as any).__judo;
    return JSON.parse(JSON.stringify({ settings: j.state.settings, athletes: j.state.athletes, cats: j.state.cats }));
  });
}

const archiveIds = (p: Page) => p.evaluate(() => Object.keys((window as any).__judo.state.archive).sort());

let page: Page;

describe('history', () => {
  it('saves a finished tournament as a file in arhiv/sorevnovaniya that survives a restart; saving again keeps one entry', async () => {
    page = await openApp(context, `${server.url}/#istoriya`);
    await page.waitForSelector('.hist');
    expect(await page.textContent('#view')).toContain('История пока пустая. Сохраните турнир после окончания соревнований.');
    await tournament(page, 'Кубок  города / юниоры');
    await page.click('[data-act="histSave"]');
    await waitToast(page, 'Турнир сохранён в истории');
    // The replica may show an older copy of the settings until the server echoes the new one.
    const id = await (await page.waitForFunction(() => (window as any).__judo.state.settings?.archId)).jsonValue();
    expect(id).toMatch(/^a[0-9a-z]+$/);
    await expect.poll(() => fs.existsSync(HIST()) && fs.readdirSync(HIST()), LONG).toEqual([`2026-05-30_Кубок_города_юниоры_${id}.json`]);
    const file = JSON.parse(fs.readFileSync(path.join(HIST(), fs.readdirSync(HIST())[0]!), 'utf8'));
    expect(file._archive).toMatchObject({ id, name: 'Кубок  города / юниоры', n: 10, cats: 2 });
    expect(file.settings.archId).toBe(id);
    for (const k of ['adminId', 'adminPin', 'sound']) expect(file.settings).not.toHaveProperty(k);
    expect(Object.keys(file.athletes)).toHaveLength(10);
    const first = file._archive.savedAt;
    expect(await page.textContent('[data-act="histSave"]')).toBe('Обновить запись текущего турнира');
    expect(await page.textContent('#view')).toContain('Открытый сейчас турнир уже есть в истории (сохранён ');
    await page.waitForTimeout(20);
    await page.click('[data-act="histSave"]');
    await waitToast(page, 'Турнир сохранён в истории');
    await expect.poll(() => JSON.parse(fs.readFileSync(path.join(HIST(), fs.readdirSync(HIST())[0]!), 'utf8'))._archive.savedAt, LONG).toBeGreaterThan(first);
    expect(fs.readdirSync(HIST())).toHaveLength(1);
    for (const [w, h] of [[1366, 768], [1920, 1080]] as const) {
      await page.setViewportSize({ width: w, height: h });
      await page.screenshot({ path: `/tmp/results-shots/istoriya-${w}.png` });
    }
    // A restart of the server with the same folder: the entry is read back from its file.
    await page.close();
    await server.stop();
    const again = await startHallServer({ dir: server.dir });
    others.push(again);
    page = await openApp(context, `${again.url}/#istoriya`);
    await page.waitForSelector('.hist-table');
    expect(await archiveIds(page)).toEqual([id]);
    expect(await page.textContent('.hist-table')).toContain('30.05.2026');
  });

  it('opens an entry in place of the current tournament only after confirmation', async () => {
    const before = await snapshot(page);
    const entryId = before.settings.archId;
    await tournament(page, 'Другой турнир');
    await page.evaluate(async () => {
      const j = (window as any).__judo;
      const s = { ...j.state.settings };
      delete s.archId;
      await j.store.set('meta', 'settings', s);
    });
    await page.click(`[data-act="histOpen"][data-id="${entryId}"]`);
    expect(await page.textContent('.ask')).toBe('Сохранить текущий турнир в историю перед тем, как открыть «Кубок  города / юниоры»? Иначе текущие участники и результаты будут заменены.');
    await page.click('[data-act="askNo"]');
    expect(await page.textContent('.ask')).toBe('Открыть «Кубок  города / юниоры» без сохранения текущего турнира? Текущие данные будут заменены.');
    await page.click('[data-act="askNo"]');
    await page.waitForTimeout(200);
    expect((await snapshot(page)).settings.name).toBe('Другой турнир');
    await page.click(`[data-act="histOpen"][data-id="${entryId}"]`);
    await page.click('[data-act="askNo"]');
    await page.click('[data-act="askYes"]');
    await waitToast(page, 'Турнир открыт. После изменений обновите запись в истории.');
    await page.waitForFunction(() => location.hash === '#itogi');
    const now = await snapshot(page);
    expect(now.settings.archId).toBe(entryId);
    expect(now.settings.name).toBe('Кубок  города / юниоры');
    expect(Object.keys(now.athletes).sort()).toEqual(Object.keys(before.athletes).sort());
    expect(now.cats).toEqual(before.cats);
    // Its own tournament opens without a question.
    await page.evaluate(() => (location.hash = '#istoriya'));
    await page.click(`[data-act="histOpen"][data-id="${entryId}"]`);
    await waitToast(page, 'Турнир открыт. После изменений обновите запись в истории.');
  });

  it('saves a copy file that another server loads to the same tournament, without the PIN hash', async () => {
    await page.evaluate(async () => {
      const j = (window as any).__judo;
      await j.store.set('meta', 'settings', { ...j.state.settings, adminPin: 'f'.repeat(64), sound: { type: 'gong', vol: 50, len: 1 } });
    });
    const before = await snapshot(page);
    await page.evaluate(() => (location.hash = '#turnir'));
    await page.waitForSelector('[data-act="backup"]');
    const f = await downloaded(page, () => page.click('[data-act="backup"]'));
    expect(f.name).toBe('turnir-kopiya.json');
    const text = fs.readFileSync(f.path, 'utf8');
    expect(text.startsWith('{\n "settings": {\n  "')).toBe(true);
    expect(JSON.parse(text).settings).not.toHaveProperty('adminPin');

    const other = await startHallServer({ dir: tempDir() });
    others.push(other);
    const p2 = await openApp(context, `${other.url}/#turnir`);
    // A tournament of its own first: the copy replaces it.
    await buildTournament(p2, { settings: { name: 'Чужой' }, cats: [{ w: '60', n: 2, system: 'rr', fight: 1 }] });
    await chooseFile(p2, () => p2.click('[data-act="restore"]'), f.path);
    expect(await p2.textContent('.ask')).toBe('Заменить текущие данные копией? Участников в копии: 10');
    await p2.click('[data-act="askYes"]');
    await waitToast(p2, 'Копия восстановлена');
    const loaded = await snapshot(p2);
    const strip = (s: any) => {
      const o = { ...s };
      for (const k of ['adminPin', 'adminId', 'sound']) delete o[k];
      return o;
    };
    expect(strip(loaded.settings)).toEqual(strip(before.settings));
    expect(loaded.settings.adminPin).toBeUndefined();
    expect(loaded.athletes).toEqual(before.athletes);
    expect(loaded.cats).toEqual(before.cats);
    await expect.poll(async () => Object.keys((await serverState(other.url)).athletes ?? {}).length, LONG).toBe(10);
    await p2.close();
  });

  it('replaces nothing with a damaged copy: truncated, wrong shapes, 50 MB', async () => {
    const before = await snapshot(page);
    const good = JSON.stringify({ settings: before.settings, athletes: before.athletes, cats: before.cats });
    const big = path.join(tempDir('zt-big-'), 'big.json');
    fs.writeFileSync(big, Buffer.alloc(50 * 1024 * 1024, 0x20));
    const cases: Array<[string, Buffer | string, RegExp]> = [
      ['cut.json', Buffer.from(good.slice(0, good.length / 2)), /^Файл копии повреждён$/],
      ['shapes.json', Buffer.from(JSON.stringify({ settings: before.settings, athletes: { a1: 'Иванов' }, cats: {} })), /^Файл копии повреждён: участник «a1» записан не как объект$/],
      ['cats.json', Buffer.from(JSON.stringify({ settings: before.settings, athletes: {}, cats: { c1: { matches: {} } } })), /схватки записаны не списком/],
      ['other.json', Buffer.from(JSON.stringify({ list: [] })), /^Это не копия турнира$/],
      ['big.json', big, /^Файл слишком большой для копии турнира/],
    ];
    for (const [name, buffer, msg] of cases) {
      await chooseFile(page, () => page.click('[data-act="restore"]'), typeof buffer === 'string' ? buffer : { name, mimeType: 'application/json', buffer });
      await waitToast(page, msg);
      expect(await page.$('.ask')).toBeNull();
    }
    expect(await snapshot(page)).toEqual(before);
  });

  it('adds a history file as a new entry; clearing the history keeps media and the current tournament', async () => {
    const file = fs.readdirSync(path.join(others[0]!.dir, 'arhiv', 'sorevnovaniya'))[0]!;
    await page.evaluate(() => (location.hash = '#istoriya'));
    await chooseFile(page, () => page.click('[data-act="histImport"]'), path.join(others[0]!.dir, 'arhiv', 'sorevnovaniya', file));
    await waitToast(page, 'Турнир добавлен в историю');
    await expect.poll(() => archiveIds(page).then((x) => x.length), LONG).toBe(2);
    await page.evaluate(async () => {
      await (window as any).__judo.store.set('archive', 'media-1', { media: 1, url: 'data:image/png;base64,AA==' });
    });
    const before = await snapshot(page);
    await page.click('[data-act="histClear"]');
    expect(await page.textContent('.ask')).toBe('Удалить из истории все турниры (2)? Текущий открытый турнир не изменится. Скачайте копии, если они могут понадобиться. Удаление нельзя отменить.');
    await page.click('[data-act="askYes"]');
    await waitToast(page, 'История очищена');
    expect(await archiveIds(page)).toEqual(['media-1']);
    const after = await snapshot(page);
    expect(after.settings.archId).toBeUndefined();
    expect(after.athletes).toEqual(before.athletes);
    // Only the media entry's mirror is left (the server skips it when it reads the folder).
    await expect.poll(() => fs.readdirSync(path.join(others[0]!.dir, 'arhiv', 'sorevnovaniya')).filter((f) => f.endsWith('.json') && !f.endsWith('_media-1.json')), LONG).toEqual([]);
  });

  it('clears the tournament after saving it to the history, keeping the history and media', async () => {
    await page.evaluate(() => (location.hash = '#turnir'));
    await page.click('[data-act="clearAll"]');
    await page.click('[data-act="askYes"]');
    expect(await page.textContent('.ask')).toContain('Сохранить этот турнир в историю перед очисткой?');
    await page.click('[data-act="askYes"]');
    await page.waitForFunction(() => !(window as any).__judo.state.settings);
    const ids = await archiveIds(page);
    expect(ids).toContain('media-1');
    expect(ids.filter((x) => x !== 'media-1')).toHaveLength(1);
    expect(await page.evaluate(() => Object.keys((window as any).__judo.state.athletes).length)).toBe(0);
  });
});

describe('automatic copies', () => {
  it('keeps at most three, only when the tournament changed, never the PIN hash; one goes back', async () => {
    await tournament(page, 'Автокопии');
    await page.evaluate(async () => {
      const j = (window as any).__judo;
      await j.store.set('meta', 'settings', { ...j.state.settings, adminPin: 'e'.repeat(64) });
    });
    const made = (): Promise<boolean> => page.evaluate(() => (window as any).__judo.history.autoCopyNow());
    expect(await made()).toBe(true);
    expect(await made()).toBe(false);
    for (let i = 0; i < 3; i++) {
      await page.evaluate(async (k) => {
        const j = (window as any).__judo;
        await j.store.set('meta', 'settings', { ...j.state.settings, place: `Зал ${k}` });
      }, i);
      // The server's echo of this write, not an older one, stands in the replica.
      await expect.poll(async () => ((await serverState(new URL(page.url()).origin)).meta as any)?.settings?.place, LONG).toBe(`Зал ${i}`);
      await page.waitForFunction((k) => (window as any).__judo.state.settings.place === `Зал ${k}`, i);
      expect(await made()).toBe(true);
    }
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('judo-avtokopiya') ?? localStorage.getItem('judo-avtokopiya-judo') ?? '[]'));
    expect(stored).toHaveLength(3);
    expect(stored[0].data.settings.place).toBe('Зал 2');
    expect(stored.every((c: any) => !('adminPin' in c.data.settings))).toBe(true);
    expect(stored[0]).toMatchObject({ name: 'Автокопии', n: 10, cats: 2 });
    await page.evaluate(() => (location.hash = '#turnir'));
    await page.waitForSelector('.hist-auto tr');
    expect(await page.$$eval('.hist-auto tr', (r) => r.length)).toBe(3);
    expect(await page.textContent('.hist-auto')).toMatch(/\d\d\.\d\d \d\d:\d\dАвтокопии — 10 уч\., \d+ схв\./);
    await page.screenshot({ path: '/tmp/results-shots/turnir-copies.png', fullPage: true });
    await page.click('.hist-auto tr:last-child [data-act="autoLoad"]');
    expect(await page.textContent('.ask')).toMatch(/^Вернуться к копии от \d\d\.\d\d \d\d:\d\d\? Нынешние данные турнира будут заменены: 10 участников, \d+ проведённых схваток\.$/);
    await page.click('[data-act="askYes"]');
    await waitToast(page, /^Турнир восстановлен из копии /);
    expect(await page.evaluate(() => (window as any).__judo.state.settings.place)).toBe('Зал 0');
  });
});
