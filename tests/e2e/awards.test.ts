// The award group against the real hall server: a device of another address granted `nagrada`
// marks a category awarded with the hall's clock and is refused anything else; medal winners and
// diplomas printed to PDF and read back, the texts landing where the template puts them.
import { execFileSync } from 'node:child_process';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startRelay, type Relay } from '../support/relay';
import { buildTournament } from './documents-fixtures';
import { expectInOrder, pageImage, printedByFrame, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';

const { server, context } = useHall({ browser: { viewport: { width: 1366, height: 768 } } });

let relay: Relay;
let main: Page;
let award: Page;
let ids: Record<string, string>;

beforeAll(async () => {
  relay = await startRelay(server.port);
  main = await openApp(context, `${server.url}/#nagrada`);
  ids = await buildTournament(main, {
    settings: { name: 'Кубок <i>города</i>', place: 'г. Тула', date: '2026-05-30', tatami: 2, tatamiSet: true },
    names: ['Алексеев <b>Жирный</b> Пётр'],
    cats: [
      { w: '31', n: 8, system: 'repf', fight: 9999 },
      { w: '34', n: 6, system: 'repf', fight: 3 },
    ],
  });
  await main.waitForFunction(() => !!window.__judo.state.settings?.adminId);
  award = await openApp(context, `${relay.url}/#nagrada`);
});

afterAll(async () => {
  await relay?.close();
});

it('marks a category awarded from the award group’s device, with the hall’s clock, and is refused anything else', async () => {
  await award.waitForSelector('#waiting');
  const dev = await award.evaluate(() => (window.__judo as any).access.id as string);
  await main.evaluate(async (d) => {
    await window.__judo.store.set('grants', d, { role: 'nagrada', extra: [], revoked: false, at: Date.now() });
  }, dev);
  await award.bringToFront();
  const card = `.ng-ready[data-cat="${ids['31']}"]`;
  await award.waitForSelector(card);
  expect(await award.textContent('#awReadyN')).toBe('Ждут награждения: 1');
  expect(await award.textContent(`.ng-running [data-cat="${ids['34']}"]`)).toMatch(/проведено 3 из \d+/);
  await award.screenshot({ path: '/tmp/judges-nagrada-1366.png', fullPage: true });
  await award.setViewportSize({ width: 1920, height: 1080 });
  await award.screenshot({ path: '/tmp/judges-nagrada-1920.png', fullPage: true });

  const before = Date.now();
  await award.click(`${card} [data-act="awardDone"]`);
  await waitToast(award, 'Награждение отмечено');
  await award.waitForSelector(`.ng-awarded [data-cat="${ids['31']}"]`);
  await expect.poll(async () => ((await serverState(server.url)).cats![ids['31']!] as any).awarded, { timeout: 5000 }).toBeTypeOf('number');
  const at = ((await serverState(server.url)).cats![ids['31']!] as any).awarded as number;
  expect(Math.abs(at - before)).toBeLessThan(60_000);
  expect(await award.textContent(`.ng-awarded [data-cat="${ids['31']}"]`)).toMatch(/награждено в \d\d:\d\d/);

  // Anything but `awarded` and the diploma template is refused by the hall.
  const s0 = (await serverState(server.url)).meta;
  const c0 = (await serverState(server.url)).cats![ids['34']!];
  await award.evaluate(async (id) => {
    const j = window.__judo as any;
    await j.store.set('cats', id, { ...j.state.cats[id], tatami: 7, awarded: 1 });
  }, ids['34']);
  await waitToast(award, 'Нет доступа к изменению. Доступ выдаёт главный компьютер.');
  await award.evaluate(async () => {
    const j = window.__judo as any;
    await j.store.set('meta', 'settings', { ...j.state.settings, name: 'Чужое' });
  });
  await award.waitForTimeout(400);
  const after = await serverState(server.url);
  expect(after.meta).toEqual(s0);
  expect(after.cats![ids['34']!]).toEqual(c0);

  // The template may change: the printer shift is stored.
  await award.fill('input[data-chg="dipShift"][data-p="dx"]', '2');
  await award.press('input[data-chg="dipShift"][data-p="dx"]', 'Tab');
  await expect.poll(async () => ((await serverState(server.url)).meta!.settings as any).diploma?.dx, { timeout: 5000 }).toBe(2);

  // Taken back, it is ready again.
  await award.click(`.ng-awarded [data-cat="${ids['31']}"] [data-act="awardUndo"]`);
  await award.waitForSelector(card);
  await expect.poll(async () => ((await serverState(server.url)).cats![ids['31']!] as any).awarded, { timeout: 5000 }).toBeUndefined();
});

it('prints the medal winners of the ready categories', async () => {
  await main.bringToFront();
  await main.waitForSelector('[data-act="awardPrintAll"]');
  const text = await printedByFrame(main, () => main.click('[data-act="awardPrintAll"]'), 'prizery.html');
  const pdf = await toPdf(context, text, 'prizery');
  expectInOrder(pdf.text, ['Кубок <i>города</i>', 'Награждение', 'до 31 кг', '1', '2', '3', '3', 'Главный судья соревнований']);
  expect(pdf.text).not.toContain('до 34 кг');
});

it('prints diplomas 3, 3, 2, 1 into the blank’s fields, shifted by the printer shift', async () => {
  const text = await printedByFrame(main, () => main.click('[data-act="dipPrint"]'), 'diplomy.html');
  const pdf = await toPdf(context, text, 'diplomy');
  expect(pdf.pages).toBe(4);
  const places = pdf.pageTexts.map((t) => /(\d) место/.exec(t)?.[1]);
  expect(places).toEqual(['3', '3', '2', '1']);
  expect(pdf.text).toContain('весовая категория до 31');
  // Where the name lands on the last page (place 1): at 105 + 2 mm across (centred), 138 mm down.
  const bbox = execFileSync('pdftotext', ['-bbox', '-f', '4', '-l', '4', pdf.file, '-'], { encoding: 'utf8' });
  const page = /<page width="([\d.]+)" height="([\d.]+)"/.exec(bbox)!;
  expect(Math.round(Number(page[1]))).toBe(595);
  const words = [...bbox.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map((m) => ({
    x0: Number(m[1]), y0: Number(m[2]), x1: Number(m[3]), y1: Number(m[4]), w: m[5]!,
  }));
  const mm = (pt: number) => (pt * 25.4) / 72;
  const line = words.filter((w) => Math.abs(mm(w.y0) - mm(words.find((x) => x.w === 'место')!.y0)) < 1);
  expect(line.length).toBeGreaterThan(0);
  const place = words.find((w) => w.w === 'место')!;
  // The place line's top (40 pt text) starts near 112 mm; its centre near 107 mm across.
  expect(mm(place.y0)).toBeGreaterThan(111);
  expect(mm(place.y0)).toBeLessThan(122);
  const placeLine = words.filter((w) => Math.abs(w.y0 - place.y0) < 2);
  const centre = mm((Math.min(...placeLine.map((w) => w.x0)) + Math.max(...placeLine.map((w) => w.x1))) / 2);
  expect(Math.abs(centre - 107)).toBeLessThan(2);
  pageImage(pdf.file, 4);
  // The test page: one sheet.
  const proba = await toPdf(context, await printedByFrame(main, () => main.click('[data-act="dipTest"]'), 'diplom-proba.html'), 'diplom-proba');
  expect(proba.pages).toBe(1);
  await main.screenshot({ path: '/tmp/judges-nagrada-main-1366.png', fullPage: true });
});
