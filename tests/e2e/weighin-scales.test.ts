// The scales block in Chromium with a scripted serial port in place of the browser's, against the
// real hall server: connecting, fixing steady weights, refused readings, unplugging, the other
// protocols and the explanations when the page cannot reach a serial port.
import type { Page } from 'playwright-core';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { LAUNCH_ARGS, launchChromium } from './chromium.mjs';
import { openApp } from './pages';
import { installFakeSerial, pushBytes, removeSerial, serialState, setWeight, unplug } from './weighin-serial';
import { fieldValue, focusedField, open, seedTournament, serverAthletes, waitServer, waitToast } from './weighin-pages';
import { useHall } from './fixture';

const { server, context } = useHall({ browser: { viewport: { width: 1280, height: 1400 } } });

let page: Page;

const ATHLETES = [
  { id: 'aw1', name: 'Алексеев Антон', club: 'СШ 1', decl: '46' },
  { id: 'aw2', name: 'Борисов Борис', club: 'СШ 2', decl: '50' },
  { id: 'aw3', name: 'Власов Виктор', club: 'СШ 1', decl: '55' },
  { id: 'aw4', name: 'Григорьев Глеб', club: 'СШ 2' },
];

async function chip(p: Page): Promise<string> {
  return (await p.textContent('#sclChip')) ?? '';
}

async function connectScales(p: Page): Promise<void> {
  await p.click('[data-act="sclOn"]');
  await p.waitForSelector('[data-act="sclOff"]');
}

beforeAll(async () => {
  await installFakeSerial(context);
  page = await openApp(context, `${server.url}/#vzveshivanie`);
});

beforeEach(async () => {
  if (await page.$('[data-act="sclOff"]')) {
    await page.click('[data-act="sclOff"]');
    await page.waitForSelector('[data-act="sclOn"]');
  }
  await page.evaluate(() => {
    Object.assign(window.__serial, { weight: null, busy: false, cancelChooser: false, writes: [] });
    localStorage.removeItem('vesy_scale');
  });
  await page.reload();
  await page.waitForFunction(() => !!window.__judo?.store);
  await seedTournament(page, ATHLETES);
  await open(page, 'vzveshivanie', 'input[data-kg="aw4"]');
});

describe('connecting', () => {
  it('opens the chosen port with the line settings of protocol 2 and polls it every 350 ms', async () => {
    expect(await chip(page)).toBe('не подключены');
    expect(await page.isVisible('[data-act="sclPut"]')).toBe(false);
    await connectScales(page);
    await waitToast(page, 'Весы подключены: Масса-К ВЭМ-150 и другие весы с протоколом 2, 4800 бод');
    const s = await serialState(page);
    expect(s.lastOpen).toMatchObject({ baudRate: 4800, dataBits: 8, parity: 'even', stopBits: 1 });
    expect(s.chooserShown).toBe(1);
    expect(await chip(page)).toBe('подключены');
    expect(await page.isVisible('[data-act="sclPut"][data-id="aw1"]')).toBe(true);
    await page.waitForTimeout(1100);
    const polls = (await serialState(page)).writes;
    expect(polls.length).toBeGreaterThanOrEqual(2);
    expect(polls.length).toBeLessThanOrEqual(5);
    expect(polls.every((w) => w.length === 1 && w[0] === 0x4a)).toBe(true);
  });

  it('reports a cancelled chooser and a port held elsewhere, and writes nothing', async () => {
    await page.evaluate(() => (window.__serial.cancelChooser = true));
    await page.click('[data-act="sclOn"]');
    await waitToast(page, 'Порт не выбран. Нажмите «Подключить весы» и выберите в списке порт');
    await page.evaluate(() => Object.assign(window.__serial, { cancelChooser: false, busy: true }));
    await page.click('[data-act="sclOn"]');
    await waitToast(page, 'Порт весов занят. Чаще всего программа открыта во второй вкладке');
    expect(await page.textContent('#sclNote')).toContain('Порт весов занят');
    expect(await chip(page)).toBe('не подключены');
    expect(Object.values(await serverAthletes(server.url)).every((a) => a.kg === null)).toBe(true);
  });

  it('switches to text scales: its own speed, readings pushed by the scales, no polling', async () => {
    await page.selectOption('select[data-k="proto"]', 'text');
    await page.waitForFunction(() => document.querySelector('select[data-k="baud"] option')?.textContent === '9600 бод (по умолчанию)');
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('vesy_scale')))!)).toMatchObject({ proto: 'text', baud: 0 });
    await connectScales(page);
    expect((await serialState(page)).lastOpen).toMatchObject({ baudRate: 9600, parity: 'none' });
    await pushBytes(page, 'US,GS,+  46.');
    await pushBytes(page, '50kg\r\n');
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '46.5');
    expect(await chip(page)).toBe('взвешивание идёт');
    await pushBytes(page, 'ST,GS,+  46.50kg\r\n');
    await page.waitForFunction(() => document.getElementById('sclChip')?.textContent === 'вес устойчив');
    await page.waitForTimeout(500);
    expect((await serialState(page)).writes).toEqual([]);
    // A change of speed while connected disconnects.
    await page.selectOption('select[data-k="baud"]', '19200');
    await page.waitForSelector('[data-act="sclOn"]');
    expect((await serialState(page)).isOpen).toBe(false);
  });
});

describe('fixing weights', () => {
  it('fixes a steady weight into the focused athlete once, moves on, and fixes the next one after the scales were emptied', async () => {
    await connectScales(page);
    await page.click('input[data-kg="aw2"]');
    await setWeight(page, 46.2, false);
    await page.waitForFunction(() => document.getElementById('sclChip')?.textContent === 'взвешивание идёт');
    await setWeight(page, 46.496, true);
    await waitToast(page, 'Вес 46.5 кг записан автоматически');
    const a = await waitServer(server.url, (s) => s.aw2?.kg === 46.5, 'aw2 at 46.5');
    expect(a.aw2).toMatchObject({ kg: 46.5, cat: '50', status: 'ok' });
    await page.waitForFunction(() => (document.activeElement as HTMLElement | null)?.dataset?.kg === 'aw3');
    // The same person still standing there is not written again into the next field.
    await page.waitForTimeout(2500);
    expect(await fieldValue(page, 'aw3')).toBe('');
    expect((await serverAthletes(server.url)).aw3.kg).toBeNull();
    await setWeight(page, 0.2, true);
    await page.waitForTimeout(800);
    await setWeight(page, 52.3, true);
    await waitServer(server.url, (s) => s.aw3?.kg === 52.3 && s.aw3?.cat === '55', 'aw3 at 52.3');
    expect(await fieldValue(page, 'aw3')).toBe('52.3');
  });

  it('never writes readings outside 10–300 kg, neither automatically nor by the button', async () => {
    await connectScales(page);
    await page.click('input[data-kg="aw1"]');
    await setWeight(page, 350, true);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '350.0');
    await page.waitForTimeout(2200);
    await page.click('[data-act="sclFix"]');
    await waitToast(page, 'Весы показывают 350.0 кг — такой вес не записывается: нужен вес от 10 до 300 кг.');
    await setWeight(page, 0, true);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '0.0');
    await page.click('[data-act="sclFix"]');
    await waitToast(page, 'Весы показывают 0.0 кг');
    await page.click(`[data-act="sclPut"][data-id="aw4"]`);
    await waitToast(page, 'Весы показывают 0.0 кг');
    await page.waitForTimeout(300);
    expect(Object.values(await serverAthletes(server.url)).map((x) => x.kg)).toEqual([null, null, null, null]);
    expect(await fieldValue(page, 'aw1')).toBe('');
  });

  it('the button and "ВЗВЕСИТЬ" write by hand; with no field left the button says where to go', async () => {
    await page.evaluate(() => localStorage.setItem('vesy_scale', JSON.stringify({ proto: 'mk2', baud: 0, auto: 0 })));
    await page.reload();
    await page.waitForSelector('input[data-kg="aw1"]');
    expect(await page.isChecked('input[data-k="auto"]')).toBe(false);
    await page.click('[data-act="sclFix"]'); // no reading yet: nothing happens
    await connectScales(page);
    await page.click('[data-act="sclPut"][data-id="aw4"]');
    await waitToast(page, 'Весы ещё не передали вес');
    await setWeight(page, 61.04, true);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '61.0');
    await page.click('[data-act="sclPut"][data-id="aw4"]');
    await waitToast(page, 'Вес 61.0 кг записан');
    await waitServer(server.url, (s) => s.aw4?.kg === 61, 'aw4 at 61');
    // The first empty fields in the table, one after another.
    await page.click('[data-act="sclFix"]');
    await waitServer(server.url, (s) => s.aw1?.kg === 61, 'aw1 at 61');
    await page.click('[data-act="sclFix"]');
    await page.click('[data-act="sclFix"]');
    await waitServer(server.url, (s) => s.aw2?.kg === 61 && s.aw3?.kg === 61, 'aw2 and aw3 at 61');
    // Every field is filled: by hand only a field the cursor is in would take the weight.
    await page.focus('#sclBlock select[data-k="proto"]');
    await page.click('[data-act="sclFix"]');
    await waitToast(page, 'Некуда записать вес: откройте взвешивание и выберите спортсмена');
  });

  it('while an athlete is added at the scales, the steady weight goes to the new athlete only', async () => {
    await open(page, 'vesy', '#vesySearch');
    await connectScales(page);
    await page.click('[data-act="vesyAdd"]');
    await page.fill('#va-name', 'Дмитриев Дмитрий');
    await setWeight(page, 57.2, true);
    await page.waitForTimeout(2200);
    await page.fill('#va-dob', '2012-04-04');
    await page.fill('#va-kg', '57,2');
    await page.click('#vesyAddForm button[type="submit"]');
    await waitToast(page, 'Добавлен и взвешен: Дмитриев Дмитрий');
    await page.waitForTimeout(2200);
    const s = await serverAthletes(server.url);
    expect(Object.values(s).filter((a) => a.kg !== null).map((a) => a.name)).toEqual(['Дмитриев Дмитрий']);
  });

  it('shows the exchange in the diagnostics', async () => {
    await connectScales(page);
    await setWeight(page, 46.5, true);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '46.5');
    await page.click('[data-act="sclDiag"]');
    const text = (await page.textContent('#modal'))!;
    expect(text).toContain('Диагностика весов');
    expect(text).toContain('Протокол: Масса-К ВЭМ-150 и другие весы с протоколом 2. Порт: 4800 бод, 8 бит данных, паритет чётность, 1 стоп-бит.');
    expect(text).toContain('Состояние: подключены. Последний вес: 46.50 кг, устойчив.');
    const rows = await page.$$eval('#modal .scl-log tbody tr', (trs) => trs.map((tr) => [...tr.querySelectorAll('td')].slice(1).map((td) => td.textContent)));
    expect(rows.length).toBeLessThanOrEqual(30);
    expect(rows).toContainEqual(['→ весы', '4A', 'J']);
    expect(rows).toContainEqual(['весы →', '80 00', '··']);
    await page.click('#modal [data-act="close"]');
  });
});

describe('losing the port', () => {
  it('an unplugged cable mid-read disconnects, stops polling, keeps the reason, and the port connects again', async () => {
    await connectScales(page);
    await setWeight(page, 46.5, false);
    await page.waitForFunction(() => document.getElementById('sclKg')?.textContent === '46.5');
    await unplug(page);
    await page.waitForSelector('[data-act="sclOn"]');
    await waitToast(page, 'Связь с весами прервалась: весы отключены от компьютера или порт закрыт. Проверьте кабель и нажмите «Подключить весы».');
    expect(await chip(page)).toBe('не подключены');
    expect(await page.textContent('#sclKg')).toBe('—');
    expect(await page.textContent('#sclNote')).toContain('Связь с весами прервалась');
    expect(await page.isVisible('[data-act="sclPut"]')).toBe(false);
    const writes = (await serialState(page)).writes.length;
    await page.waitForTimeout(1000);
    expect((await serialState(page)).writes.length).toBe(writes);
    // The port already granted is taken again without the chooser.
    await connectScales(page);
    expect((await serialState(page)).chooserShown).toBe(1);
    expect(await chip(page)).toBe('подключены');
  });

  it('a read error disconnects too, keeping its text for the note line', async () => {
    await connectScales(page);
    await page.evaluate(() => window.__serial.port.fail('ParityError', 'A parity error was detected.'));
    await page.waitForSelector('[data-act="sclOn"]');
    expect(await page.textContent('#sclNote')).toBe('Связь с весами прервалась: A parity error was detected.');
    await page.waitForFunction(() => window.__serial.isOpen === false);
  });

  it('disconnecting by hand releases the port so that it opens again', async () => {
    await connectScales(page);
    await page.click('[data-act="sclOff"]');
    await page.waitForFunction(() => window.__serial.isOpen === false);
    await connectScales(page);
    expect((await serialState(page)).opens).toBeGreaterThanOrEqual(2);
  });
});

describe('without a serial port', () => {
  it('explains in the card and on connecting where the scales can be connected', async () => {
    const p = await context.newPage();
    await removeSerial(p);
    await p.goto(`${server.url}/#vzveshivanie`);
    await p.waitForSelector('#sclBlock');
    const generic = 'Весы подключаются к одному компьютеру: откройте программу в Chrome или Microsoft Edge на Windows';
    expect(await p.textContent('#sclBlock .scl-explain')).toContain(generic);
    await p.click('[data-act="sclOn"]');
    await waitToast(p, generic);
    await p.close();
  });

  it('a page opened over plain HTTP by the hall address has no serial port and points to localhost', async () => {
    const port = new URL(server.url).port;
    const other = await launchChromium({ args: [...LAUNCH_ARGS, '--host-resolver-rules=MAP zal.test 127.0.0.1'] });
    try {
      await other.context.route(/^http:\/\/zal\.test:/, (route) => route.continue());
      const p = await other.context.newPage();
      await p.goto(`http://zal.test:${port}/#vzveshivanie`);
      await p.waitForSelector('#sclBlock');
      expect(await p.evaluate(() => window.isSecureContext || 'serial' in navigator)).toBe(false);
      await p.click('[data-act="sclOn"]');
      const t = await waitToast(p, 'Страница открыта по сетевому адресу зала');
      expect(t).toContain(`(zal.test:${port})`);
      expect(t).toContain(`адрес localhost:${port} — и весы подключатся.`);
    } finally {
      await other.close();
    }
  });
});

it('the cursor after a fix waits for the next athlete in the table', async () => {
  await connectScales(page);
  await page.click('input[data-kg="aw1"]');
  await setWeight(page, 44, true);
  await waitServer(server.url, (s) => s.aw1?.kg === 44, 'aw1 at 44');
  await page.waitForFunction(() => (document.activeElement as HTMLElement | null)?.dataset?.kg === 'aw2');
  expect(await focusedField(page)).toBe('aw2');
});
