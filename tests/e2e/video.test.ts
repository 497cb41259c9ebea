// Bout video on the mat panel in Chromium with its fake cameras, against the real hall server:
// a bout on the server computer recorded from "Hajime" to 3 s after its end and filed in the
// server's video folder (checked with ffprobe and a frame with ffmpeg); a failed upload kept for
// another try; the plain page offering the secure address; the secure port from another computer
// saving locally; two cameras; the memory budget dropping the oldest recording with a message.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startRelay, type Relay } from '../support/relay';
import { LAUNCH_ARGS } from './chromium.mjs';
import { useHall, waitToast } from './fixture';
import { openApp } from './pages';
import { catIds, seedPanel, untilBoard } from './panel-fixtures';

const hall = useHall({
  browser: {
    args: [...LAUNCH_ARGS, '--use-fake-device-for-media-stream=device-count=2', '--use-fake-ui-for-media-stream', '--autoplay-policy=no-user-gesture-required'],
    ignoreHTTPSErrors: true,
  },
});
const { ko } = catIds('judo');
const SHOTS = process.env.VIDEO_SHOTS ?? '';
let panel: Page;

const day = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const videoDir = () => path.join(hall.server.dir, 'arhiv', 'video', day());
const filesIn = (dir: string) => (fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => !f.endsWith('.part')) : []);

/** Duration (from the last frame's time) and frame count of a video file. */
function probe(file: string): { duration: number; frames: number; width: number; height: number; codec: string } {
  const out = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-count_packets', '-show_entries', 'stream=codec_name,width,height,nb_read_packets', '-of', 'json', file], {
    encoding: 'utf8',
  });
  const s = JSON.parse(out).streams[0];
  const times = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'packet=pts_time', '-of', 'csv=p=0', file], { encoding: 'utf8' })
    .split('\n')
    .map(Number)
    .filter((n) => Number.isFinite(n));
  return { duration: Math.max(...times) - Math.min(...times), frames: Number(s.nb_read_packets), width: s.width, height: s.height, codec: s.codec_name };
}

/** The mean colour of a box of the frame at `at` seconds. */
function meanColour(file: string, at: number, box: { x: number; y: number; w: number; h: number }): [number, number, number] {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-ss', String(at), '-i', file, '-frames:v', '1', '-vf', `crop=${box.w}:${box.h}:${box.x}:${box.y}`, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-']);
  const sum = [0, 0, 0];
  for (let i = 0; i < raw.length; i += 3) for (let c = 0; c < 3; c++) sum[c]! += raw[i + c]!;
  const n = raw.length / 3;
  return sum.map((v) => Math.round(v / n)) as [number, number, number];
}

async function untilFiles(dir: string, n: number, timeout = 30_000): Promise<string[]> {
  const until = Date.now() + timeout;
  for (;;) {
    const f = filesIn(dir);
    if (f.length >= n) return f;
    if (Date.now() > until) throw new Error(`${dir}: ${f.length} files of ${n}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

const recordings = (p: Page): Promise<any[]> => p.evaluate(() => (window as any).__judo.video.list());
const recording = (p: Page): Promise<boolean> => p.evaluate(() => !!(window as any).__judo.video.rec.current);

/** Waits until no recording of the page is being sent. */
async function settled(p: Page): Promise<void> {
  await p.waitForFunction(() => (window as any).__judo.video.list().every((r: any) => r.sending === undefined), undefined, { timeout: 30_000 });
}

async function manualRecording(p: Page, ms: number): Promise<void> {
  const before = await p.evaluate(() => (window as any).__judo.video.rec.made as number);
  await p.click('#vidBox [data-act="vidRecToggle"]');
  await p.waitForFunction(() => !!(window as any).__judo.video.rec.current);
  await p.waitForTimeout(ms);
  await p.click('#vidBox [data-act="vidRecToggle"]');
  await p.waitForFunction((n) => (window as any).__judo.video.rec.made > n, before);
}

beforeAll(async () => {
  panel = await openApp(hall.context, `${hall.server.url}/#tatami-1`);
  await panel.bringToFront();
});

afterAll(async () => {
  await panel?.close();
});

describe('on the server computer', () => {
  it('switches the camera on by itself and records a bout from "Hajime" to 3 s after its end into the video folder', async () => {
    await waitToast(panel, 'Камера подключена — видеозапись включилась автоматически: каждая схватка татами 1 запишется отдельно.');
    await expect.poll(() => panel.textContent('#pnlVideo')).toContain('● Видеозапись татами 1 включена');
    await seedPanel(panel, { sport: 'judo', time: 60 });
    await panel.waitForSelector(`#pnlQueue .q-item[data-key="${ko}|m1"] [data-act="load"]`);
    await panel.click(`#pnlQueue .q-item[data-key="${ko}|m1"] [data-act="load"]`);
    await untilBoard(panel, `s && s.matchId === 'm1'`);
    // Nothing is recorded before "Hajime".
    await panel.waitForTimeout(1500);
    expect(await recording(panel)).toBe(false);

    // The bout events and the recorder's answers are timed in the page: the test's own round trips
    // lag behind by seconds on a loaded machine.
    await panel.evaluate(() => {
      const j = (window as any).__judo;
      const seen: any[] = (j.__boutSeen = []);
      j.matPanel.onBoutEvent((e: any) => seen.push({ type: e.type, t: Date.now(), recording: !!j.video.rec.current }));
    });
    await panel.keyboard.press('Space');
    await panel.waitForFunction(() => !!(window as any).__judo.video.rec.current);
    expect(await panel.textContent('#vidStatus')).toMatch(/^● ЗАПИСЬ Алексеев А\. — Борисов Б\. · записей: 0/);
    await panel.keyboard.press('x'); // waza-ari white
    await panel.waitForTimeout(1500);
    await panel.keyboard.press('Space'); // matte: a pause keeps the same file
    await panel.waitForTimeout(1000);
    expect(await recording(panel)).toBe(true);
    await panel.keyboard.press('Space');
    await panel.waitForTimeout(1500);
    await panel.keyboard.press('z'); // ippon: the bout ends
    const s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s.winner).toBe('a');
    await panel.waitForFunction(() => !(window as any).__judo.video.rec.current, undefined, { timeout: 15_000 });
    const seen: Array<{ type: string; t: number; recording: boolean }> = await panel.evaluate(() => (window as any).__judo.__boutSeen);
    const stopped: number = await panel.evaluate(() => (window as any).__judo.video.rec.last.end);
    expect(seen.map((e) => e.type)).toEqual(['start', 'end']);
    const [start, end] = seen as [(typeof seen)[0], (typeof seen)[0]];
    // Recording from the first "Hajime" on, still at the end, stopped 3 s later.
    expect(start.recording).toBe(true);
    expect(end.recording).toBe(true);
    expect(stopped - end.t).toBeGreaterThanOrEqual(3000);

    const [name] = await untilFiles(videoDir(), 1);
    expect(name).toMatch(/^Татами1_\d\d-\d\d_-46_Алексеев_А\.-Борисов_Б\.\.webm$/);
    // The file is on disk before the server's answer reaches the page.
    await expect.poll(async () => (await recordings(panel))[0]?.arch ?? '', { timeout: 15_000 }).not.toBe('');
    const list = await recordings(panel);
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({ title: 'Алексеев А. — Борисов Б.', arch: path.join('arhiv', 'video', day(), name!), weight: '-46' });
    // A bout started again right after its file stopped does not make a second one.
    expect(await recording(panel)).toBe(false);

    const file = path.join(videoDir(), name!);
    const p = probe(file);
    const expected = (stopped - list[0].start) / 1000;
    expect(p.codec).toMatch(/^vp[89]$/);
    expect([p.width, p.height]).toEqual([1280, 720]);
    expect(p.duration).toBeGreaterThan(expected - 1.5);
    expect(p.duration).toBeLessThan(expected + 1.5);
    const fps = p.frames / p.duration;
    console.log(`bout file: ${p.duration.toFixed(2)} s (expected ${expected.toFixed(2)}), ${fps.toFixed(1)} frames/s, ${fs.statSync(file).size} bytes`);
    // Frames come at most every 40 ms; how many the machine manages under load is a benchmark's figure.
    expect(fps).toBeGreaterThan(4);
    expect(fps).toBeLessThan(26.5);
    // The painted scoreboard: white's row is white, blue's row blue, the clock box black.
    const at = Math.max(0, p.duration - 1);
    const k = 0.85;
    const x0 = Math.round(1280 - 14 * k - 580 * k);
    const white = meanColour(file, at, { x: x0 + Math.round(60 * k), y: Math.round((14 + 26 + 4) * k), w: 40, h: 6 });
    const blue = meanColour(file, at, { x: x0 + Math.round(60 * k), y: Math.round((14 + 26 + 44 + 4) * k), w: 40, h: 6 });
    expect(Math.min(...white)).toBeGreaterThan(200);
    expect(blue[2]).toBeGreaterThan(150);
    expect(blue[0]).toBeLessThan(80);
    if (SHOTS) execFileSync('ffmpeg', ['-v', 'error', '-y', '-ss', String(at), '-i', file, '-frames:v', '1', path.join(SHOTS, 'video-frame.png')]);
  });

  it('keeps a recording whose upload failed, says so, and sends it again on request', async () => {
    // Only this test's recording meets the failing server.
    await settled(panel);
    await panel.route('**/api/video?**', (r) => r.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"disk"}' }));
    try {
      const download = panel.waitForEvent('download', { timeout: 30_000 });
      await manualRecording(panel, 1200);
      await waitToast(panel, 'Видео схватки не сохранилось в архив программы. Сохраните его вручную в «Записи».', 20_000);
      // Local saving is on by default: the file went to the downloads too.
      expect((await download).suggestedFilename()).toMatch(/^Татами1_\d\d-\d\d__ruchnaya-zapis\.webm$/);
      const list = await recordings(panel);
      expect(list[0]).toMatchObject({ title: 'Ручная запись', failed: true, saved: true });
      expect(list[0].arch).toBeUndefined();
    } finally {
      await panel.unroute('**/api/video?**');
    }
    const onDisk = filesIn(videoDir()).length;

    await panel.click('#vidBox [data-act="vidList"]');
    await expect.poll(() => panel.textContent('#vidList')).toContain('Каждая запись сохраняется в папку программы «arhiv/video»');
    expect(await panel.textContent('#vidList .vid-item')).toContain(', не отправлено в архив, сохранено');
    await panel.click('#vidList .vid-item [data-act="vidResend"]');
    await expect.poll(async () => (await recordings(panel))[0].arch ?? '', { timeout: 15_000 }).toMatch(/ruchnaya-zapis\.webm$/);
    await expect.poll(() => panel.textContent('#vidList .vid-item')).toContain(', в архиве');
    expect((await recordings(panel))[0].failed).toBe(false);
    expect(filesIn(videoDir())).toHaveLength(onDisk + 1);
    await panel.click('#modal [data-act="close"]');
  });

  it('records two cameras side by side in one 1920×540 file', async () => {
    await panel.click('#vidBox [data-act="vid2"]');
    await waitToast(panel, 'Вторая камера включена: оба угла пишутся в один ролик.');
    await expect.poll(() => panel.textContent('#vidBox [data-act="vid2"]')).toBe('2 камеры ✓');
    const before = filesIn(videoDir());
    await manualRecording(panel, 1500);
    const [name] = (await untilFiles(videoDir(), before.length + 1)).filter((f) => !before.includes(f));
    const p = probe(path.join(videoDir(), name!));
    expect([p.width, p.height]).toEqual([1920, 540]);
    // The white divider in the middle.
    const mid = meanColour(path.join(videoDir(), name!), 0.5, { x: 958, y: 200, w: 4, h: 100 });
    expect(Math.min(...mid)).toBeGreaterThan(200);
    await panel.click('#vidBox [data-act="vid2"]');
    await waitToast(panel, 'Вторая камера выключена: пишется один угол.');
  });
});

describe('on another computer', () => {
  let relay: Relay;
  let tablet: Page;
  let sport: number;

  beforeAll(async () => {
    sport = (await (await fetch(`${hall.server.url}/api/ping`)).json()).sport;
    relay = await startRelay(hall.server.port);
  });
  afterAll(async () => {
    await tablet?.close();
    await relay?.close();
  });

  async function grant(p: Page): Promise<void> {
    await p.waitForSelector('#waiting');
    const id = await p.evaluate(() => (window as any).__judo.access.id as string);
    await panel.evaluate(async (dev) => {
      await (window as any).__judo.store.set('grants', dev, { role: 'tatami-1', extra: [], revoked: false, at: Date.now() });
    }, id);
    await p.waitForSelector('#pnlVideo');
  }

  it('a plain page offers the secure address of the panel instead of the camera', async () => {
    const ip = Object.values(os.networkInterfaces())
      .flat()
      .find((a) => a && a.family === 'IPv4' && !a.internal)?.address;
    if (!ip) return;
    await hall.context.route(new RegExp(`^https?://${ip.replace(/\./g, '\\.')}:`), (r) => r.continue());
    const plain = await openApp(hall.context, `http://${ip}:${hall.server.port}/#tatami-1`);
    await grant(plain);
    const link = plain.locator('#pnlVideo a.vid-secure');
    expect(await link.textContent()).toBe('🎥 Видеозапись: открыть защищённый адрес пульта');
    expect(await link.getAttribute('href')).toBe(`https://${ip}:${sport}/#tatami-1`);
    expect(await plain.textContent('#pnlVideo')).toContain('камера и запись на этом устройстве работают только на нём');
    await plain.close();
  });

  it('over the secure port saves each recording on the device, and drops the oldest unsaved one beyond the memory budget', async () => {
    const secure = await startRelay(sport);
    try {
      tablet = await openApp(hall.context, `https://127.0.0.1:${secure.port}/#tatami-1`);
      await tablet.bringToFront();
      await grant(tablet);
      expect(await tablet.evaluate(() => (window as any).__judo.store.info.local)).toBe(false);
      await waitToast(tablet, /^Камера подключена — видеозапись включилась автоматически/);
      const onServer = filesIn(videoDir()).length;
      const download = tablet.waitForEvent('download', { timeout: 20_000 });
      await manualRecording(tablet, 1200);
      const d = await download;
      expect(d.suggestedFilename()).toMatch(/^Татами1_\d\d-\d\d__ruchnaya-zapis\.webm$/);
      expect(fs.statSync((await d.path())!).size).toBeGreaterThan(10_000);
      await tablet.waitForFunction(() => (window as any).__judo.video.list()[0]?.saved === true);

      // Local saving off: recordings stay only in the page, within the budget.
      await tablet.click('#vidBox [data-act="vidList"]');
      await tablet.click('#vidList [data-chg="vidOptSave"]');
      await expect.poll(() => tablet.textContent('#vidList')).toContain('Хранятся, пока открыта эта вкладка (последние 40). Сохраните нужные файлом.');
      await tablet.click('#modal [data-act="close"]');
      await manualRecording(tablet, 1200);
      const [second] = await recordings(tablet);
      expect(second.saved).toBeFalsy();
      // Room for the second recording alone: the next one pushes out the saved first one silently,
      // then the unsaved second one with the message; the newest stays.
      await tablet.evaluate((b) => (window as any).__judo.video.setBudget(b), second.size + 1);
      await manualRecording(tablet, 1200);
      await waitToast(tablet, /^Память устройства заполнена: запись «Ручная запись» \(\d\d:\d\d\) удалена, она не была ни отправлена в архив, ни сохранена\.$/);
      const left = await recordings(tablet);
      expect(left).toHaveLength(1);
      expect(left[0].start).toBeGreaterThan(second.start);
      expect(left[0].saved).toBeFalsy();
      // Nothing reached the server from this device.
      expect(filesIn(videoDir())).toHaveLength(onServer);
    } finally {
      await secure.close();
    }
  });
});
