// The hall's overview screens on the real hall server, with two mats driven the way their panels
// drive them: the information board follows both mats' clocks in step with their scoreboards,
// turns its pages, shows results as they are recorded and becomes the slide show of the final
// results after the last category; the head judge edits a crew while a panel keeps writing.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { openApp } from './pages';
import { useHall } from './fixture';
import { commit, drive, seedTournament, textOf } from './boards-pages';

const { server, context } = useHall();

let main: Page;
let info: Page;
let tablo1: Page;
let tablo2: Page;
let cats: string[] = [];

const until = (p: Page, fn: (arg: any) => unknown, arg?: unknown, timeout = 10_000) => p.waitForFunction(fn as any, arg, { polling: 50, timeout });
/** Seconds shown by a clock element ("2:05" → 125). */
const seconds = (p: Page, id: string) =>
  p.evaluate((i) => {
    const m = /^\+?(\d+):(\d\d)$/.exec(document.getElementById(i)?.textContent ?? '');
    return m ? Number(m[1]) * 60 + Number(m[2]) : null;
  }, id);
const JUDGES = [
  { id: 'jA', name: 'Орлов Олег Ильич', role: 'Арбитр' },
  { id: 'jB', name: 'Лебедев Лев Юрьевич', role: 'Арбитр' },
  { id: 'jC', name: 'Зайцев Захар Петрович', role: 'Арбитр' },
];

/** Wins the bout on the mat and every bout left in its queue, recording each result. */
async function fightAll(mat: number): Promise<void> {
  // An error thrown in the page carries the page's stack, which the runner cannot map: keep its message.
  await fightLoop(mat).catch((e: Error) => {
    throw new Error(e.message.split('\n')[0]);
  });
}

async function fightLoop(mat: number): Promise<void> {
  // One step at a time from what the replica holds, so that a late echo of the last delete only
  // repeats a step.
  for (let i = 0; i < 80; i++) {
    const at = await main.evaluate((m) => {
      const j = window.__judo as any;
      const E = (window as any).JE;
      const t = j.state.tatami[`t${m}`];
      if (t) return { phase: t.phase as string, key: `${t.matchId}|${t.phase}` };
      const eff = E.effectiveSettingsOf(j.state.settings, null);
      const left = E.matQueue(E.categoryList(j.state.athletes, j.state.cats, eff), eff, j.state.tatami, m, Date.now()).length;
      return { phase: left ? 'free' : 'done', key: '' };
    }, mat);
    if (at.phase === 'done') return;
    // A step on a state that has just gone is taken again from the next reading.
    const step =
      at.phase === 'free'
        ? drive(main, mat, 'call')
        : at.phase === 'ready'
          ? drive(main, mat, '(s, now, E) => E.startBout(s, now)')
          : at.phase === 'end'
            ? commit(main, mat)
            : drive(main, mat, `(s, now, E) => E.Board.finishManual(s, 'a', 'ippon', now)`);
    await step.catch(() => {});
    await until(
      main,
      ([m, key]) => {
        const t = (window.__judo as any).state.tatami[`t${m}`];
        return (t ? `${t.matchId}|${t.phase}` : '') !== key;
      },
      [mat, at.key],
      3000,
    ).catch(() => {});
  }
  throw new Error(`mat ${mat} did not finish its bouts`);
}

beforeAll(async () => {
  main = await openApp(context, `${server.url}/#turnir`);
  cats = await seedTournament(main, { sizes: [3, 2], time: 120 });
  // The second category on mat 2; judges for the crews.
  await main.evaluate(async ({ id, judges }) => {
    const j = window.__judo as any;
    await j.store.set('cats', id, { ...j.state.cats[id], tatami: 2, order: 0 });
    await j.store.set('meta', 'settings', { ...j.state.settings, judges: judges.map((x: any) => ({ ...x, cat: '', city: '', org: '' })) });
  }, { id: cats[1], judges: JUDGES });
  info = await openApp(context, `${server.url}/#info`);
  tablo1 = await openApp(context, `${server.url}/#tablo-1`);
  tablo2 = await openApp(context, `${server.url}/#tablo-2`);
  for (const p of [info, tablo1, tablo2]) await until(p, (id) => (window.__judo as any).state.cats[id]?.tatami === 2, cats[1]);
});

describe('the information board', () => {
  it('both mats: the bouts to come, then the live bouts with clocks in step with their scoreboards', async () => {
    await until(info, () => document.querySelectorAll('.inf-mat').length === 2);
    expect(await textOf(info, '.inf-head')).toContain('Первенство области');
    expect(await textOf(info, '.inf-mat[data-mat="1"]')).toMatch(/Татами 1/);
    expect(await textOf(info, '.inf-mat[data-mat="1"]')).toContain('Схватки сейчас нет');
    expect(await textOf(info, '.inf-mat[data-mat="2"] .inf-coming')).toMatch(/Предстоящие схватки[\s\S]*—/);
    expect(await textOf(info, '.inf-side')).toContain('Результатов пока нет');

    for (const m of [1, 2]) {
      await drive(main, m, 'call');
      await drive(main, m, '(s, now, E) => E.startBout(s, now)');
    }
    await drive(main, 1, `(s, now, E) => E.Board.add(s, 'a', 'w', 1, now)`);
    await until(info, () => !!document.getElementById('infClock1') && !!document.getElementById('infClock2'));
    await until(info, () => /^0 1 0$/.test(document.querySelector('.inf-mat[data-mat="1"] .inf-a .inf-score')?.textContent ?? ''));
    for (const [m, tablo] of [[1, tablo1], [2, tablo2]] as const) {
      await until(tablo, () => document.getElementById('tablo')?.dataset.screen === 'board');
      // Running: the two screens read the same clock, at most a second apart.
      const a = await seconds(info, `infClock${m}`);
      const b = await seconds(tablo, 'tbClock');
      expect(a).not.toBeNull();
      expect(Math.abs(a! - b!)).toBeLessThanOrEqual(1);
    }
    // The clock runs on the board by itself, without new data.
    const first = await seconds(info, 'infClock2');
    expect(first).not.toBeNull();
    await until(info, (t) => document.getElementById('infClock2')!.textContent !== t, await textOf(info, '#infClock2'), 4000);
    expect(await seconds(info, 'infClock2')).toBeLessThan(first!);
    // Stopped: the very same time on both.
    await drive(main, 2, '(s, now, E) => E.Board.mate(s, now)');
    await until(tablo2, () => document.getElementById('tablo')?.dataset.phase !== 'live');
    await until(info, () => document.querySelector('.inf-mat[data-mat="2"] .inf-bout')?.getAttribute('data-phase') !== 'live');
    expect(await textOf(info, '#infClock2')).toBe(await textOf(tablo2, '#tbClock'));
  });

  it('a recorded result shows in the side column; the page turns to the medal winners of a finished category', async () => {
    const winner = await main.evaluate(() => (window.__judo as any).state.tatami.t2?.a.name ?? '');
    await fightAll(2);
    const short = winner.split(' ')[0];
    await until(info, (w) => [...document.querySelectorAll('.inf-res li')].some((li) => li.textContent!.includes(`${w} `) && / победа над .+, иппон$/.test(li.textContent!)), short);
    await until(info, () => document.querySelector('.inf-mat[data-mat="2"] .inf-coming h3')?.textContent === 'Итоги этого татами');
    // The next page turn (every 12 s) shows the medal winners.
    const page = Number(await info.evaluate(() => document.getElementById('info')!.dataset.page));
    await until(info, (p) => Number(document.getElementById('info')!.dataset.page) !== p, page, 14_000);
    const side = await info.evaluate(() => document.querySelector('.inf-side')!.getAttribute('data-side'));
    const now = Number(await info.evaluate(() => document.getElementById('info')!.dataset.page));
    expect(side).toBe(now % 2 === 1 ? 'medals' : 'results');
    if (side === 'medals') expect(await textOf(info, '.inf-side')).toMatch(/Призёры[\s\S]*1\s*\S+ \S\./);
  });

  it('after the last category the board turns into the slide show of the final results and team standings', async () => {
    await fightAll(1);
    await until(info, () => document.getElementById('info')?.dataset.mode === 'final');
    const first = await textOf(info, '.inf-final');
    const both = [first];
    await until(info, (t) => document.querySelector('.inf-final')?.textContent !== t, await info.evaluate(() => document.querySelector('.inf-final')!.textContent), 14_000);
    both.push(await textOf(info, '.inf-final'));
    const cats = both.find((t) => t.includes('Итоги по весовым категориям'))!;
    const teams = both.find((t) => t.includes('Итоги соревнований'))!;
    expect(cats).toMatch(/до \d+ кг/);
    expect(cats).toMatch(/стр\. 1 из 2/);
    expect(teams).toContain('Командный зачёт');
    expect(teams).toMatch(/стр\. 2 из 2/);
    expect(teams).toMatch(/\d+ \/ \d+ \/ \d+/);
  });
});

describe('the head judge\'s screen', () => {
  it('a crew edit survives the writes of a panel; the mat card follows the bout meanwhile', async () => {
    await main.evaluate(async () => {
      const j = window.__judo as any;
      // A fresh bout on mat 1: the same categories again, results cleared.
      for (const c of Object.values(j.state.cats) as any[]) await j.store.set('cats', c.id, { ...c, matches: c.matches.map((b: any) => ({ ...b, res: null })) });
    });
    const gs = await openApp(context, `${server.url}/#glavsud`);
    await until(gs, () => !!document.getElementById('crewBlock') && document.querySelectorAll('.gs-mat').length === 2);
    expect(await textOf(gs, '.gs-top')).toMatch(/Проведено схваток: 0 из \d+/);
    await drive(main, 1, 'call');
    await drive(main, 1, '(s, now, E) => E.startBout(s, now)');
    await until(gs, () => !!document.getElementById('gsClock1'));
    expect(await textOf(gs, '.gs-mat[data-mat="1"]')).toContain('Судейская записка');
    expect(await textOf(gs, '.gs-mat[data-mat="1"]')).toContain('Судьи не назначены');

    const sel = '#crewBlock select[data-m="1"][data-k="ref"][data-i="0"]';
    await gs.focus(sel);
    await until(gs, (s) => (document.querySelector(s) as HTMLSelectElement).options.length > 3, sel);
    // Mark the element: a rebuild of the block would put another one in its place.
    await gs.evaluate((s) => ((document.querySelector(s) as any).__mine = true), sel);
    const optionTexts = () => gs.evaluate((s) => [...(document.querySelector(s) as HTMLSelectElement).options].map((o) => o.text), sel);
    const before = await optionTexts();
    for (let i = 0; i < 3; i++) await drive(main, 1, `(s, now, E) => E.Board.add(s, 'b', 'y', 1, now)`);
    await until(gs, () => document.querySelector('.gs-mat[data-mat="1"] .gs-b .gs-score')?.textContent === '0 0 3');
    // Another device changes the settings meanwhile (a crew of mat 2): the block still waits.
    await main.evaluate(async () => {
      const j = window.__judo as any;
      await j.store.set('meta', 'settings', { ...j.state.settings, matCrew: { ...(j.state.settings.matCrew ?? {}), 2: { ref: ['jC'] } } });
    });
    await until(gs, () => (window.__judo as any).state.settings.matCrew?.[2]);
    expect(await gs.evaluate((s) => (document.querySelector(s) as any).__mine === true && document.activeElement === document.querySelector(s), sel)).toBe(true);
    // The list being chosen from stays as it was (a rebuild would mark the judge moved to mat 2).
    expect(await optionTexts()).toEqual(before);

    await gs.selectOption(sel, 'jA');
    await drive(main, 1, `(s, now, E) => E.Board.add(s, 'b', 'y', 1, now)`);
    await until(gs, () => JSON.stringify((window.__judo as any).state.settings.matCrew?.[1] ?? {}).includes('jA'));
    await until(gs, () => document.querySelector('.gs-mat[data-mat="1"] .gs-b .gs-score')?.textContent === '0 0 4');
    expect(await gs.evaluate((s) => (document.querySelector(s) as any).__mine === true && (document.querySelector(s) as HTMLSelectElement).value === 'jA', sel)).toBe(true);
    // The focus leaves: the block shows everything that came meanwhile, and the mats their crews.
    await gs.evaluate(() => (document.activeElement as HTMLElement).blur());
    await until(gs, () => !document.getElementById('crewHold')!.getAttribute('data-v')!.includes('|'));
    await until(gs, () => /Орлов Олег Ильич/.test(document.querySelector('.gs-mat[data-mat="1"]')!.textContent!) && /Зайцев Захар Петрович/.test(document.querySelector('.gs-mat[data-mat="2"]')!.textContent!));
    expect((await gs.evaluate(() => (document.querySelector('#crewBlock select[data-m="2"][data-k="ref"][data-i="0"]') as HTMLSelectElement).value))).toBe('jC');
    expect((await optionTexts()).find((t) => t.startsWith('Зайцев'))).toMatch(/\(татами 2\)$/);
  });
});
