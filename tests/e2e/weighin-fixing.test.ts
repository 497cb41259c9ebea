// Fixing the reading of the scales into the weigh-in list, in Chromium with a scripted serial
// port against the real hall server: steady weights, refused readings, the buttons, an athlete
// added at the scales, the diagnostics, and where the cursor goes next.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setWeight } from './weighin-serial';
import { fieldValue, focusedField, open, serverAthletes, waitServer, waitToast } from './weighin-pages';
import { connectScales, useScalesPage } from './weighin-scales-setup';

const hall = useScalesPage();
const { server } = hall;
let page: Page;
// The page of the setup, opened before the first test.
beforeEach(() => {
  page = hall.page;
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

it('the cursor after a fix waits for the next athlete in the table', async () => {
  await connectScales(page);
  await page.click('input[data-kg="aw1"]');
  await setWeight(page, 44, true);
  await waitServer(server.url, (s) => s.aw1?.kg === 44, 'aw1 at 44');
  await page.waitForFunction(() => (document.activeElement as HTMLElement | null)?.dataset?.kg === 'aw2');
  expect(await focusedField(page)).toBe('aw2');
});
