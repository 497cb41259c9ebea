// The judges' panel against the real hall server: a list imported from a file (namesakes kept
// apart), crews drawn for four mats and shown where a mat's crew is shown, the referees of finals,
// and the crew and finals sheets printed to PDF and read back.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, expect, it } from 'vitest';
import { buildTournament } from './documents-fixtures';
import { expectInOrder, pageImage, printedByFrame, toPdf } from './documents-print';
import { useHall, waitToast } from './fixture';
import { openApp, serverState } from './pages';

const { server, context } = useHall({ browser: { viewport: { width: 1366, height: 768 } } });

let page: Page;
let ids: Record<string, string>;

const LIST = [
  'ФИО;Должность;Категория;Город;Организация',
  'Петров Пётр Петрович;главный судья;ВК;Тула;Федерация',
  'Сидорова Анна Алексеевна;Главный секретарь;1К;Тула;Федерация',
  'Иванов Иван Иванович;арбитр;II;Тула;СШ Динамо',
  'Иванов Иван Иванович;арбитр;1К;Омск;СШ Омск',
  'Смирнов Олег;Руководитель татами;ВК;Тула;СШ Динамо',
  'Кузнецов Илья;руководитель ковра;1К;Орёл;СШ Орёл',
  'Попов Андрей;;2К;Тула;СШ Спартак',
  'Волков Денис;;3К;Тула;СШ Спартак',
  'Морозов Глеб;хронометрист;;Курск;',
  'Лебедев Ян;;1К;Курск;',
  'Соколов Максим;;ЮС;Тула;СШ Динамо',
  'Фёдоров Лев <b>жирный</b>;;;Тула;Клуб & Ко',
].join('\r\n');

async function settingsOnServer(): Promise<Record<string, any>> {
  return (await serverState(server.url)).meta!.settings as Record<string, any>;
}

beforeAll(async () => {
  page = await openApp(context, `${server.url}/#sudi`);
  ids = await buildTournament(page, {
    settings: { name: 'Кубок города', place: 'г. Тула', date: '2026-05-30', tatami: 4, tatamiSet: true, reglament: 'during' },
    cats: [
      { w: '31', n: 8, system: 'repf', fight: 8 },
      { w: '34', n: 6, system: 'repfin', fight: 0 },
    ],
  });
});

it('imports a list from a file, keeping namesakes of two cities apart', async () => {
  await page.waitForSelector('#judgesCard');
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zt-judges-')), 'sudi.csv');
  fs.writeFileSync(file, `\uFEFF${LIST}`);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-act="judgesFile"]')]);
  await chooser.setFiles(file);
  await waitToast(page, 'Список судей загружен: добавлено 12. Проверьте должности и нажмите «Сохранить коллегию», если что-то правили.');
  await expect.poll(async () => ((await settingsOnServer()).judges ?? []).length, { timeout: 5000 }).toBe(12);
  const s = await settingsOnServer();
  expect(s.judges).toHaveLength(12);
  expect(new Set(s.judges.map((j: any) => j.id)).size).toBe(12);
  expect(s.judges.filter((j: any) => j.name === 'Иванов Иван Иванович').map((j: any) => [j.city, j.role, j.cat])).toEqual([
    ['Тула', 'Арбитр', '2К'],
    ['Омск', 'Арбитр', '1К'],
  ]);
  expect([s.judge, s.secretary]).toEqual(['Петров Пётр Петрович', 'Сидорова Анна Алексеевна']);
  expect(await page.$$eval('#judgesCard tbody tr', (r) => r.length)).toBe(12);
  // The same file again adds nobody.
  const [again] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-act="judgesFile"]')]);
  await again.setFiles(file);
  await waitToast(page, /^Список судей загружен: добавлено 0\./);

  // A category's list holds only its entry until touched; a category chosen there is saved, the other fields as they were.
  const omsk = s.judges.find((j: any) => j.city === 'Омск').id;
  const cat = `#judgesCard select[name="cat:${omsk}"]`;
  expect(await page.$$eval(`${cat} option`, (o) => o.map((x) => (x as HTMLOptionElement).value))).toEqual(['1К']);
  await page.focus(cat);
  await page.waitForFunction((sel) => document.querySelectorAll(`${sel} option`).length > 3, cat);
  await page.selectOption(cat, 'ВК');
  await page.click('#judgesForm button[type="submit"]');
  await expect.poll(async () => (await settingsOnServer()).judges.find((j: any) => j.id === omsk)?.cat, { timeout: 5000 }).toBe('ВК');
  const saved = (await settingsOnServer()).judges;
  expect(saved.map((j: any) => j.role)).toEqual(s.judges.map((j: any) => j.role));
});

it('draws crews for four mats, moves a judge by hand, and prints the crew sheet', async () => {
  await page.click('[data-act="crewAuto"]');
  await waitToast(page, 'Судьи расставлены жеребьёвкой: равномерно по татами, из разных организаций');
  await expect.poll(async () => !!(await settingsOnServer()).matCrew, { timeout: 5000 }).toBe(true);
  const s = await settingsOnServer();
  const ids = new Set(s.judges.map((j: any) => j.id));
  const placed = Object.values(s.matCrew as Record<string, Record<string, string[]>>).flatMap((c) => Object.values(c).flat()).filter(Boolean);
  // Ten judges who are not chief officials, every one placed once, by id.
  expect(placed).toHaveLength(10);
  expect(placed.every((r) => ids.has(r))).toBe(true);
  expect(Object.keys(s.matCrew).sort()).toEqual(['1', '2', '3', '4']);
  for (const c of Object.values(s.matCrew as Record<string, Record<string, string[]>>)) expect(c.chief!.filter(Boolean).length).toBeLessThanOrEqual(1);
  expect(await page.textContent('#crewFree')).toBe('Все судьи расставлены.');

  // The Omsk namesake onto mat 1's second side place: he leaves his old place, the Tula one stays.
  const omsk = s.judges.find((j: any) => j.city === 'Омск').id;
  const tula = s.judges.find((j: any) => j.name === 'Иванов Иван Иванович' && j.city === 'Тула').id;
  const from = Object.entries(s.matCrew as Record<string, Record<string, string[]>>).find(([, c]) => Object.values(c).flat().includes(omsk))![0];
  const target = from === '1' ? '2' : '1';
  // A place's list holds only its judge until touched: then every judge.
  const place = `select[data-chg="crewSet"][data-m="${target}"][data-k="side"][data-i="1"]`;
  expect(await page.$$eval(`${place} option`, (o) => o.length)).toBeLessThanOrEqual(2);
  await page.focus(place);
  await page.waitForFunction((sel) => document.querySelectorAll(`${sel} option`).length > 8, place);
  await page.selectOption(place, omsk);
  await waitToast(page, `Иванов Иван Иванович перенесён сюда (раньше: Татами ${from})`);
  await expect.poll(async () => JSON.stringify((await settingsOnServer()).matCrew[target].side), { timeout: 5000 }).toContain(omsk);
  const s2 = await settingsOnServer();
  const where = (id: string) => Object.entries(s2.matCrew as Record<string, Record<string, string[]>>).filter(([, c]) => Object.values(c).flat().includes(id)).map(([m]) => m);
  expect(where(omsk)).toEqual([target]);
  expect(where(tula)).toHaveLength(1);

  await page.screenshot({ path: '/tmp/judges-sudi-1366.png', fullPage: true });
  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.screenshot({ path: '/tmp/judges-sudi-1920.png', fullPage: true });
  await page.setViewportSize({ width: 1366, height: 768 });

  const text = await printedByFrame(page, () => page.click('[data-act="crewPrint"]'), 'sudi-kovry.html');
  const pdf = await toPdf(context, text, 'sudi-kovry');
  expect(pdf.pages).toBe(1);
  expectInOrder(pdf.text, ['Распределение судей по татами', 'Татами', 'Руководитель татами', 'Рефери', 'Судья', 'секундометрист']);
  expectInOrder(pdf.text, ['Фёдоров Лев <b>жирный</b>']);
  expectInOrder(pdf.text, ['Главный судья соревнований', 'П.П. Петров', 'Главный секретарь', 'А.А. Сидорова']);
  pageImage(pdf.file);

  // The mat panel shows its crew by the judges' names.
  const mat = Object.entries((await settingsOnServer()).matCrew as Record<string, Record<string, string[]>>).find(([, c]) => Object.values(c).flat().includes(omsk))![0];
  const panel = await openApp(context, `${server.url}/#tatami-${mat}`);
  await panel.waitForSelector('.pnl-crew');
  const line = (await panel.textContent('.pnl-crew')) ?? '';
  expect(line).toContain('Судья: ');
  expect(line).toContain('Иванов Иван Иванович');
  expect(line).not.toMatch(/\bj[0-9a-z]{8,}/);
  await panel.close();
});

it('assigns referees to finals and bronze bouts and prints them', async () => {
  await page.click('[data-act="finalsToggle"]');
  await page.waitForSelector('#finalsCard tbody tr');
  const rows = await page.$$eval('#finalsCard tbody tr', (r) => r.map((x) => x.textContent ?? ''));
  expect(rows.filter((r) => r.includes('Финал'))).toHaveLength(2);
  expect(rows.filter((r) => r.includes('За 3-е место'))).toHaveLength(4);
  await page.click('[data-act="finalsAuto"]');
  await waitToast(page, 'Судьи распределены');
  await expect.poll(async () => Object.keys((await settingsOnServer()).finalRefs ?? {}).length, { timeout: 5000 }).toBe(6);
  const s = await settingsOnServer();
  const secretary = s.judges.find((j: any) => j.role === 'Главный секретарь').id;
  const refs = Object.values(s.finalRefs as Record<string, string[]>);
  expect(refs).toHaveLength(6);
  for (const r of refs) {
    expect(new Set(r).size).toBe(3);
    expect(r).not.toContain(secretary);
  }
  expect(await page.textContent('#finalsCard .jd-load')).toMatch(/^Нагрузка: /);
  const text = await printedByFrame(page, () => page.click('#finalsCard [data-act="finalsPrint"]'), 'sudi-finaly.html');
  const pdf = await toPdf(context, text, 'sudi-finaly');
  expectInOrder(pdf.text, ['Судейство финалов и схваток за 3-е место', 'Рефери', 'Судьи', 'Финал']);
  expect(pdf.text).toContain('За 3-е место');
  await page.screenshot({ path: '/tmp/judges-finals-1366.png', fullPage: true });

  // The final of the category on mat 1, called on its panel, shows its three referees.
  const key = `${ids['31']}|m11`;
  const names = (s.finalRefs[key] as string[]).map((id) => s.judges.find((j: any) => j.id === id).name);
  const panel = await openApp(context, `${server.url}/#tatami-1`);
  await panel.click(`#pnlQueue .q-item[data-key="${key}"] [data-act="load"]`);
  await panel.waitForSelector('.desk-refs');
  expect(await panel.textContent('.desk-refs')).toBe(`Судьи схватки: ${names[0]} (рефери), ${names[1]}, ${names[2]}`);
  await panel.screenshot({ path: '/tmp/judges-panel-final-1366.png' });
  await panel.close();
});
