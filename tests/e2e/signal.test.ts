// The end-of-bout signal in a real browser on the real hall server: every signal through the
// page's audio output, the block's controls, and a sound file of the user's own.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { LAUNCH_ARGS } from './chromium.mjs';
import { openApp, serverState } from './pages';
import { useHall, waitToast } from './fixture';

const { server, chrome } = useHall({ browser: { args: [...LAUNCH_ARGS, '--autoplay-policy=no-user-gesture-required'] } });

let page: Page;
const errors: string[] = [];

/** A mono 16-bit WAV file: `seconds` of a 440 Hz tone. */
function wav(seconds: number, rate = 8000): Buffer {
  const n = Math.round(seconds * rate);
  const b = Buffer.alloc(44 + n * 2);
  b.write('RIFF', 0);
  b.writeUInt32LE(36 + n * 2, 4);
  b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16);
  b.writeUInt16LE(1, 20);
  b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24);
  b.writeUInt32LE(rate * 2, 28);
  b.writeUInt16LE(2, 32);
  b.writeUInt16LE(16, 34);
  b.write('data', 36);
  b.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++) b.writeInt16LE(Math.round(12000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  return b;
}

async function sound(): Promise<Record<string, any> | undefined> {
  return ((await serverState(server.url)).meta?.settings as any)?.sound;
}

async function untilSound(ok: (s: Record<string, any> | undefined) => boolean): Promise<Record<string, any> | undefined> {
  const until = Date.now() + 5000;
  for (;;) {
    const s = await sound();
    if (ok(s) || Date.now() > until) return s;
    await new Promise((r) => setTimeout(r, 50));
  }
}

const played = (p: Page) => p.evaluate(() => (window as any).__judo.signal.lastPlayed() as { kind: string; at: number } | null);

/** Presses a control and waits until a signal newer than the last one has sounded. */
async function pressAndHear(p: Page, selector: string): Promise<string> {
  const before = (await played(p))?.at ?? 0;
  await p.click(selector);
  const h = await p.waitForFunction((t) => {
    const l = (window as any).__judo.signal.lastPlayed();
    return l && l.at > t ? l.kind : null;
  }, before);
  return (await h.jsonValue()) as string;
}

const measure = (p: Page, s: unknown) => p.evaluate((x) => (window as any).__judo.signal.measureSignal(x), s) as Promise<{
  kind: string;
  scheduled: number;
  seconds: number;
  peak: number;
}>;

beforeAll(async () => {
  // Sound without a person at the speakers: the browser's autoplay rule is relaxed.
  page = await openApp(chrome.context, `${server.url}/#turnir`);
  page.on('pageerror', (e) => errors.push(e.message));
  await page.click('[data-act="startNew"]');
  await page.waitForSelector('#signal');
});

describe('end-of-bout signal', () => {
  it('every built-in signal and the beep play through the audio output and sound as they should', async () => {
    expect(await pressAndHear(page, '[data-act="sndTry"][data-k="gong"]')).toBe('gong');
    expect(await page.evaluate(() => (window as any).__judo.signal.audioState())).toBe('running');
    for (const k of ['svistok', 'kvinta', 'kristall']) expect(await pressAndHear(page, `[data-act="sndTry"][data-k="${k}"]`)).toBe(k);
    expect(await page.evaluate(() => (window as any).__judo.signal.playBeep())).toBe('beep');

    const gong = await measure(page, { type: 'gong', vol: 0.8, len: 3 });
    expect(gong).toMatchObject({ kind: 'gong', scheduled: 3 });
    expect(gong.seconds).toBeGreaterThan(1.5);
    expect(gong.seconds).toBeLessThanOrEqual(3.05);
    expect(gong.peak).toBeGreaterThan(0.3);
    expect(gong.peak).toBeLessThan(0.8 * (0.45 + 0.225 + 0.15) + 0.01);
    // The sampled signals keep their own length and share one peak, scaled by the volume.
    for (const [type, len] of [['svistok', 0.95], ['kvinta', 1.6], ['kristall', 2.5]] as const) {
      const m = await measure(page, { type, vol: 0.5, len: 4 });
      expect(m).toMatchObject({ kind: type, scheduled: len });
      expect(m.peak).toBeCloseTo(0.5 * 0.85, 2);
      expect(m.seconds).toBeGreaterThan(0.9 * Math.min(len, 1.5));
      expect(m.seconds).toBeLessThanOrEqual(len + 0.01);
    }
    const beep = await measure(page, 'beep');
    expect(beep.kind).toBe('beep');
    expect(beep.seconds).toBeCloseTo(1, 1);
    expect(beep.peak).toBeCloseTo(0.4, 2);
    expect(errors).toEqual([]);
  });

  it('the controls save one setting for the hall: type, volume, length; a double click selects', async () => {
    expect(await page.locator('#signal .tries button').first().getAttribute('title')).toBe('Нажмите — прозвучит; двойное нажатие — выбрать');
    await page.selectOption('#sndType', 'kvinta');
    expect((await untilSound((s) => s?.type === 'kvinta'))!).toMatchObject({ type: 'kvinta', vol: 0.8, len: 4 });
    await page.waitForFunction(() => (window as any).__judo.signal.lastPlayed()?.kind === 'kvinta');

    await page.locator('#sndVol').evaluate((el: HTMLInputElement) => {
      el.value = '0.5';
      el.dispatchEvent(new Event('input', { bubbles: true }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect((await untilSound((s) => s?.vol === 0.5))!.vol).toBe(0.5);
    expect(await page.locator('#sndVolLabel').textContent()).toBe('Громкость: 50%');

    // The length is saved without playing.
    const before = (await played(page))!.at;
    await page.fill('#sndLen', '2.5');
    await page.locator('#sndLen').dispatchEvent('change');
    expect((await untilSound((s) => s?.len === 2.5))!.len).toBe(2.5);
    expect((await played(page))!.at).toBe(before);

    await page.dblclick('[data-act="sndTry"][data-k="svistok"]');
    await waitToast(page, 'Выбран сигнал: Свисток судьи');
    expect((await untilSound((s) => s?.type === 'svistok'))!).toMatchObject({ type: 'svistok', vol: 0.5, len: 2.5 });

    // Without a file of one's own, "Свой звук из файла" keeps the signal there was.
    await page.selectOption('#sndType', 'custom');
    await waitToast(page, 'Сначала загрузите файл со звуком');
    expect(await page.inputValue('#sndType')).toBe('svistok');
    expect((await sound())!.type).toBe('svistok');
    expect(errors).toEqual([]);
  });

  it('a sound file of one\'s own: refused when too big or not playable, else stored, shared and played', async () => {
    await page.setInputFiles('#sndFile', { name: 'dlinny.wav', mimeType: 'audio/wav', buffer: Buffer.alloc(300_001, 1) });
    await waitToast(page, 'Файл больше 300 КБ. Возьмите короткий звук (1–3 секунды).');
    await page.setInputFiles('#sndFile', { name: 'shum.mp3', mimeType: 'audio/mpeg', buffer: Buffer.from('это не звук, а текст'.repeat(50)) });
    await waitToast(page, 'Этот файл не получается воспроизвести как звук. Возьмите другой файл (mp3, wav).');
    expect((await sound())!.type).toBe('svistok');
    expect((await sound())!.data).toBeUndefined();

    const file = wav(0.5);
    await page.setInputFiles('#sndFile', { name: 'moy-gong.wav', mimeType: '', buffer: file });
    await waitToast(page, 'Свой звук загружен');
    const stored = (await untilSound((s) => s?.type === 'custom'))!;
    expect(stored.data).toBe(`data:audio/wav;base64,${file.toString('base64')}`);
    await page.waitForFunction(() => (window as any).__judo.signal.lastPlayed()?.kind === 'custom');

    // Another device of the hall plays the same file.
    const other = await openApp(chrome.context, `${server.url}/#turnir`);
    await other.waitForFunction(() => (window as any).__judo.state.settings?.sound?.type === 'custom');
    const m = await other.evaluate(() => (window as any).__judo.signal.measureSignal((window as any).__judo.state.settings.sound));
    expect(m.kind).toBe('custom');
    expect(m.seconds).toBeGreaterThan(0.45);
    expect(m.seconds).toBeLessThan(0.55);
    expect(await other.inputValue('#sndType')).toBe('custom');
    expect(await pressAndHear(other, '[data-act="sndTest"]')).toBe('custom');

    // A stored file that does not decode, or is no sound at all, sounds as the buzzer.
    for (const data of ['data:audio/mpeg;base64,AAAAAAAA', 'data:text/html;base64,PGI+aGk8L2I+']) {
      await page.evaluate(async (d) => {
        const j = (window as any).__judo;
        await j.store.set('meta', 'settings', { ...j.state.settings, sound: { type: 'custom', vol: 0.8, len: 2, data: d } });
      }, data);
      expect(await pressAndHear(page, '[data-act="sndTest"]')).toBe('buzzer');
      expect(await measure(page, { type: 'custom', vol: 0.8, len: 2, data })).toMatchObject({ kind: 'buzzer', scheduled: 2 });
    }
    expect(errors).toEqual([]);
  });
});
