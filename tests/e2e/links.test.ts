// Connection links and QR codes on the real hall server and in a page opened from a file: the
// codes read back by an independent decoder (zbarimg) equal their links; the hall-network archive
// read back by Info-ZIP; the archive's page and data started on the real server.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Download, Page } from 'playwright-core';
import { PAGE, startHallServer } from '../support/hall-server';

import { addAthlete, openApp, setName } from './pages';
import { useHall, waitToast } from './fixture';

const { server, chrome } = useHall();

let main: Page;
let ping: { port: number; sport: number | null; addrs: string[] };
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-links-'));

/** What zbarimg reads from a picture, as UTF-8 (its own guess of the charset is turned off). */
function decode(png: Buffer | string): string {
  const file = typeof png === 'string' ? png : path.join(tmp, `qr-${Date.now()}-${Math.random()}.png`);
  if (typeof png !== 'string') fs.writeFileSync(file, png);
  return execFileSync('zbarimg', ['--quiet', '--raw', '--nodbus', '-Sbinary', file]).toString('utf8').replace(/\n$/, '');
}

/** Draws an SVG code of the page at 600 px on a canvas and returns the PNG. */
async function rasterize(page: Page, svg: string): Promise<Buffer> {
  const b64 = await page.evaluate(async (s) => {
    const img = new Image();
    img.src = URL.createObjectURL(new Blob([s], { type: 'image/svg+xml' }));
    await img.decode();
    const c = document.createElement('canvas');
    c.width = c.height = 600;
    const ctx = c.getContext('2d')!;
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(img, 0, 0, 600, 600);
    return c.toDataURL('image/png').split(',')[1]!;
  }, svg);
  return Buffer.from(b64, 'base64');
}

async function download(page: Page, selector: string): Promise<{ name: string; file: string }> {
  await page.bringToFront();
  const [d] = await Promise.all([page.waitForEvent('download') as Promise<Download>, page.click(selector)]);
  const file = path.join(tmp, `${Date.now()}-${d.suggestedFilename()}`);
  await d.saveAs(file);
  return { name: d.suggestedFilename(), file };
}

beforeAll(async () => {
  ping = await (await fetch(`${server.url}/api/ping`)).json();
  main = await openApp(chrome.context, `${server.url}/#svyaz`);
  await setName(main, 'Кубок города');
  await main.waitForSelector('#links');
});

afterAll(async () => {
  fs.rmSync(tmp, { recursive: true, force: true });
});

describe('links in the hall network', () => {
  it('every screen has a link on the server address; mat panels on the secure port', async () => {
    const cards = await main.$$eval('#links .linkcard', (els) =>
      els.map((e) => ({ screen: e.getAttribute('data-screen'), url: e.querySelector('.url')?.textContent ?? '' })),
    );
    expect(cards.map((c) => c.screen)).toEqual([
      'turnir', 'nagrada', 'glavsud', 'vesy', 'uchtablo', 'info',
      'tatami-1', 'tablo-1', 'ruk-1', 'tatami-2', 'tablo-2', 'ruk-2', 'tatami-3', 'tablo-3', 'ruk-3',
    ]);
    if (ping.addrs.length === 0) {
      // A server computer without a network: no links, and the screen says why.
      expect(cards.every((c) => c.url === '')).toBe(true);
      expect(await main.textContent('#links .explain')).toContain('не подключён к сети');
      return;
    }
    const addr = ping.addrs.find((a) => a.startsWith('192.168.') && !a.startsWith('192.168.56.')) ?? ping.addrs[0];
    for (const c of cards) {
      const secure = c.screen!.startsWith('tatami-') && ping.sport !== null;
      expect(c.url).toBe(secure ? `https://${addr}:${ping.sport}/#${c.screen}` : `http://${addr}:${ping.port}/#${c.screen}`);
    }
    // A chosen address the server no longer reports falls back to the preferred one.
    await main.evaluate(() => localStorage.setItem('zt-addr', '10.250.250.250'));
    await main.reload();
    await main.waitForSelector('#links .linkcard .url');
    expect(await main.textContent('#links .linkcard[data-screen="tablo-1"] .url')).toBe(`http://${addr}:${ping.port}/#tablo-1`);
  });

  it('the codes on the screen decode to their links, short and long', async (ctx) => {
    // Without a network address the page has no links (the first test checks what it says then).
    if (ping.addrs.length === 0) ctx.skip();
    const cards = await main.$$eval('#links .linkcard:not(.nolink)', (els) =>
      els.map((e) => ({ url: e.querySelector('.url')!.textContent!, svg: e.querySelector('.qr svg')!.outerHTML })),
    );
    for (const c of cards) expect(decode(await rasterize(main, c.svg))).toBe(c.url);
    const long = `http://192.168.100.200:8080/#tablo-1?${'x'.repeat(900)}`;
    const unicode = 'https://192.168.1.20:8443/#tatami-1 Кубок «Весна» — татами 1';
    for (const text of [long, unicode, 'a']) {
      const svg = await main.evaluate((t) => (window as any).QRSVG(t, 180) as string, text);
      expect(decode(await rasterize(main, svg))).toBe(text);
    }
  });

  it('the downloaded QR picture is an A4 page whose code decodes to the link', async (ctx) => {
    // Without a network address the page has no links (the first test checks what it says then).
    if (ping.addrs.length === 0) ctx.skip();
    const url = await main.textContent('#links .linkcard[data-screen="tablo-1"] .url');
    const { name, file } = await download(main, '#links .linkcard[data-screen="tablo-1"] [data-act="qrDownload"]');
    expect(name).toBe('qr-Табло_татами_1.png');
    const png = fs.readFileSync(file);
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([1240, 1754]);
    expect(decode(file)).toBe(url);
  });

  it('the printable sheet holds every screen with a code that decodes to its link', async (ctx) => {
    // Without a network address the page has no links (the first test checks what it says then).
    if (ping.addrs.length === 0) ctx.skip();
    const { name, file } = await download(main, '#links [data-act="qrSheet"]');
    expect(name).toBe('qr-kody-ustroystv.html');
    const sheet = await chrome.context.newPage();
    await sheet.goto(pathToFileURL(file).href);
    expect(await sheet.title()).toBe('Кубок города: подключение устройств');
    expect(await sheet.$$eval('h2', (h) => h.map((e) => e.textContent))).toEqual(['Пульты и экраны', 'Татами']);
    const cells = await sheet.$$eval('.cell', (els) =>
      els.map((e) => ({ url: e.querySelector('.url')!.textContent!, svg: e.querySelector('svg')?.outerHTML ?? '', open: e.querySelector('a.open')!.textContent })),
    );
    expect(cells).toHaveLength(15);
    expect(cells.filter((c) => c.open === 'Открыть табло ▸')).toHaveLength(5);
    for (const c of cells.slice(0, 3)) expect(decode(await rasterize(sheet, c.svg))).toBe(c.url);
    await sheet.emulateMedia({ media: 'print' });
    expect(await sheet.locator('a.open').first().isVisible()).toBe(false);
    await sheet.close();
  });
});

describe('a page opened from a file', () => {
  let page: Page;
  beforeAll(async () => {
    page = await openApp(chrome.context, `${pathToFileURL(PAGE).href}#svyaz`);
  });

  it('explains that other devices cannot connect and answers the QR buttons', async () => {
    expect(await page.evaluate(() => window.__judo.store.mode)).toBe('local');
    const explain = await page.textContent('#links .explain');
    expect(explain).toContain('Программа открыта из файла и работает только в этом браузере');
    expect(await page.locator('#links .linkcard:not(.nolink)').count()).toBe(0);
    await page.click('#links .linkcard[data-screen="tablo-1"] [data-act="qrDownload"]');
    await waitToast(page, 'QR-код появится, когда работает сеть зала или программа открыта по ссылке.');
    await page.click('#links [data-act="qrSheet"]');
    await waitToast(page, 'Лист с QR-кодами появится, когда работает сеть зала или программа открыта по ссылке.');
    // "Открыть здесь" opens the screen in this window.
    await page.click('#links .linkcard[data-screen="tablo-2"] [data-act="nav"]');
    expect(await page.evaluate(() => [window.__judo.ui.route, (window.__judo.ui as any).tat])).toEqual(['tablo', 2]);
  });
});

describe('hall-network archive', () => {
  const hallDir = path.join(tmp, 'hall');
  const exe = Buffer.from(Array.from({ length: 70_000 }, (_, i) => (i * 31 + (i >> 8)) & 255));
  let zip = '';

  beforeAll(async () => {
    fs.mkdirSync(hallDir);
    for (const f of ['start.bat', 'start.command', 'perezapusk.bat', 'perezapusk.ps1', 'razreshit-v-brandmauere.bat']) {
      fs.copyFileSync(path.join('hall-scripts', f), path.join(hallDir, f));
    }
    for (const f of ['README.txt', 'LICENZIYA.txt']) fs.copyFileSync(path.join('assets/app', f), path.join(hallDir, f));
    fs.writeFileSync(path.join(hallDir, 'server-zala.exe'), exe);
    // An extra file of the install tree stays out of the block.
    fs.writeFileSync(path.join(hallDir, 'obnovit-programmu.bat'), 'rem');
    const out = path.join(tmp, 'standalone', 'index.html');
    execFileSync('node', ['client/build.mjs', '--out', out, '--hall-files', hallDir], { stdio: 'pipe' });
    const page = await openApp(chrome.context, `${pathToFileURL(out).href}#svyaz`);
    expect(await page.textContent('#hall-setup summary')).toBe('Установить сеть зала');
    expect(await page.evaluate(() => (document.querySelector('#hall-setup details') as HTMLDetailsElement).open)).toBe(true);
    expect(await page.isChecked('#hall-carry')).toBe(false);
    await addAthlete(page, 'a-hall', 'Сидоров Сидор');
    await setName(page, 'Турнир для зала');
    await page.waitForFunction(() => (document.getElementById('hall-carry') as HTMLInputElement | null)?.checked === true);
    expect(await page.textContent('#links .explain')).toContain('установите сеть зала — кнопка «Скачать сеть зала» выше');
    const d = await download(page, '#hall-setup [data-act="hallDownload"]');
    expect(d.name).toBe('kvarelt-dzyudo-set-zala.zip');
    zip = d.file;
    await page.close();
  });

  it('Info-ZIP reads the folder, the names in order, the modes and stored entries', () => {
    const listing = execFileSync('unzip', ['-Z', '-l', zip], { encoding: 'utf8' }).split('\n');
    const entries = listing.filter((l) => /^[d-]r/.test(l)).map((l) => {
      const f = l.trim().split(/\s+/);
      return { mode: f[0], made: `${f[1]} ${f[2]}`, method: f[6], name: f[9] };
    });
    const D = 'kvarelt-dzyudo-set-zala/';
    expect(entries.map((e) => e.name)).toEqual([
      D,
      `${D}LICENZIYA.txt`,
      `${D}README.txt`,
      `${D}perezapusk.bat`,
      `${D}perezapusk.ps1`,
      `${D}razreshit-v-brandmauere.bat`,
      `${D}server-zala.exe`,
      `${D}start.bat`,
      `${D}start.command`,
      `${D}index.html`,
      `${D}shablon-zayavki.xlsx`,
      `${D}turnir-data.json`,
      `${D}arhiv/`,
    ]);
    for (const e of entries) {
      expect([e.made, e.method]).toEqual(['2.0 unx', 'stor']);
      const exec = /\.(bat|command|exe)$/.test(e.name);
      expect(e.mode).toBe(e.name.endsWith('/') ? 'drwxr-xr-x' : exec ? '-rwxr-xr-x' : '-rw-r--r--');
    }
    const verbose = execFileSync('unzip', ['-Zv', zip], { encoding: 'utf8' });
    expect(verbose.match(/MS-DOS file attributes \(10 hex\):\s+dir/g)).toHaveLength(2);
    // Every name is flagged as UTF-8 (bit 11 of the flags) in the central directory.
    const z = fs.readFileSync(zip);
    // The central directory's offset is in the end record (the template inside is a zip too).
    let p = z.readUInt32LE(z.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06])) + 16);
    let n = 0;
    while (p >= 0 && z.readUInt32LE(p) === 0x02014b50) {
      expect(z.readUInt16LE(p + 8) & 0x0800).toBe(0x0800);
      n++;
      p += 46 + z.readUInt16LE(p + 28) + z.readUInt16LE(p + 30) + z.readUInt16LE(p + 32);
    }
    expect(n).toBe(13);
  });

  it('unpacked, it is a working hall network: the page and the tournament start on the server', async () => {
    const out = path.join(tmp, 'unpacked');
    execFileSync('unzip', ['-q', zip, '-d', out]);
    const dir = path.join(out, 'kvarelt-dzyudo-set-zala');
    expect(fs.readFileSync(path.join(dir, 'server-zala.exe'))).toEqual(exe);
    expect(fs.statSync(path.join(dir, 'arhiv')).isDirectory()).toBe(true);
    const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
    for (const id of ['zt-css', 'zt-qr', 'zt-engine', 'zt-sport', 'zt-app']) expect(html).toContain(`id="${id}"`);
    expect(html).not.toContain('id="hallfiles"');
    expect(html).toContain('Сборка от');
    expect(html).toContain('<div id="view">Загружаем программу…</div>');
    const data = JSON.parse(fs.readFileSync(path.join(dir, 'turnir-data.json'), 'utf8'));
    expect(Object.keys(data)).toEqual(['meta', 'athletes', 'cats', 'tatami', 'devices', 'grants', 'archive']);
    expect(data.meta.settings.name).toBe('Турнир для зала');
    expect(data.meta.settings.adminId).toBeUndefined();
    expect(data.athletes['a-hall'].name).toBe('Сидоров Сидор');

    const hall = await startHallServer({ dir, page: null });
    try {
      const page = await openApp(chrome.context, `${hall.url}/#svyaz`);
      expect(await page.evaluate(() => window.__judo.store.mode)).toBe('hall');
      await page.waitForFunction(() => window.__judo.state.athletes['a-hall']?.name === 'Сидоров Сидор');
      expect(await page.textContent('#top .tname')).toBe('Турнир для зала');
      // The served page carries no hall files, so it offers no archive of its own.
      expect(await page.locator('#hall-setup').count()).toBe(0);
      await page.close();
    } finally {
      await hall.stop();
    }
  });
});
