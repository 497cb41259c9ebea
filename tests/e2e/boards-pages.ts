// A tournament for the mats' screens and a bout driven the way the mat panel drives it: every
// change made by the board engine's operations at the mat clock and stored through its write path
// (`seq`, the time base `off`, log times, `endAt`) from the page of the secretary's computer.
import type { BrowserContext, Page } from 'playwright-core';

export interface SeedOptions {
  sport?: 'judo' | 'sambo' | 'games';
  name?: string;
  /** Athletes per category, one entry per category (all on mat 1, in this order). */
  sizes?: number[];
  /** Bout time of the age group, s. */
  time?: number;
}

const NAMES = [
  'Александрова Анастасия Сергеевна', 'Иванов Иван Петрович', 'Петров Пётр Ильич', 'Сидоров Семён Олегович',
  'Кузнецов Константин Андреевич', 'Смирнов Сергей Викторович', 'Попов Павел Игоревич', 'Васильев Василий Иванович',
  'Соколов Святослав Дмитриевич', 'Михайлов Михаил Олегович', 'Новиков Никита Павлович', 'Фёдоров Фёдор Николаевич',
];
const CLUBS = ['СШ «Динамо» Тула', 'Клуб «Спарта»', 'СШОР № 3 Москва', 'Клуб «Олимп»'];

/** Writes settings, weighed athletes and drawn categories on mat 1. Returns the category ids. */
export async function seedTournament(page: Page, o: SeedOptions = {}): Promise<string[]> {
  return page.evaluate(
    async ({ sport, name, sizes, time, names, clubs }) => {
      const j = window.__judo as any;
      const E = (window as any).JE;
      const year = new Date().getFullYear();
      const base = E.DEFAULT_SETTINGS(year, sport);
      const group = base.ages.find((g: any) => (sport === 'games' ? g.x?.length || g.m?.length : g.m?.length)) ?? base.ages[0];
      group.time = time;
      const settings = { ...(j.state.settings ?? {}), ...base, name, date: `${year}-05-16`, place: 'Тула, ДС «Арена»', tatami: 2, tatamiSet: true, minRest: 0, sport };
      await j.store.set('meta', 'settings', settings);
      const weights: string[] = sport === 'games' ? group.x?.length ? group.x : group.m : group.m;
      const g = sport === 'games' ? 'x' : 'm';
      let k = 0;
      const athletes: Record<string, any> = {};
      // Ids of their own per tournament: a late echo of the last tournament's deletes cannot touch them.
      const tag = Date.now().toString(36);
      sizes.forEach((n: number, ci: number) => {
        for (let i = 0; i < n; i++, k++) {
          const id = `a${tag}${String(k).padStart(3, '0')}`;
          athletes[id] = {
            id, name: names[k % names.length], dob: '', by: year - 12, g, decl: weights[ci + 2], club: clubs[k % clubs.length], region: 'Тульская область',
            coach: '', rank: i % 2 ? '1 юн.' : '2 разряд', ias: '', level: '', age: group.id, kg: 40, cat: weights[ci + 2], status: 'ok',
          };
        }
      });
      for (const a of Object.values(athletes)) await j.store.set('athletes', a.id, a);
      const eff = E.effectiveSettingsOf(settings, null);
      const list = E.categoryList(athletes, {}, eff);
      let seed = 7;
      const random = () => ((seed = (seed * 9301 + 49297) % 233280) / 233280);
      const ids: string[] = [];
      for (const c of list) {
        const doc = E.drawOne(list, c.id, athletes, eff, random, Date.now());
        doc.tatami = 1;
        doc.order = ids.length;
        await j.store.set('cats', doc.id, doc);
        ids.push(doc.id);
      }
      // The replica holds the whole tournament (the categories may share ids with the last one's,
      // whose deletes can still come back through the change feed).
      const held = () => Object.keys(athletes).every((id) => j.state.athletes[id]) && ids.every((id) => j.state.cats[id]);
      for (let stable = 0; stable < 5; ) {
        await new Promise((r) => setTimeout(r, 50));
        stable = held() ? stable + 1 : 0;
      }
      return ids;
    },
    { sport: o.sport ?? 'judo', name: o.name ?? 'Первенство области', sizes: o.sizes ?? [4, 3], time: o.time ?? 120, names: NAMES, clubs: CLUBS },
  );
}

/**
 * Applies `op` to the bout state of `mat` at the mat clock and writes the result through the write
 * path, as the mat panel does. `op` is the source of `(s, now, E) => state` (E is the engine);
 * "call" puts the first bout of the mat's queue on the mat.
 */
export async function drive(page: Page, mat: number, op: string): Promise<any> {
  return page.evaluate(
    async ({ mat, op }) => {
      const j = window.__judo as any;
      const E = (window as any).JE;
      const id = `t${mat}`;
      const cur = j.state.tatami[id] ?? null;
      const own = j.boards.offset();
      const local = Date.now();
      const now = cur ? E.matClock({ state: cur, local, mono: performance.now(), own, isPanel: true, memo: E.newClockMemo() }).now : local;
      let next;
      if (op === 'call') {
        const eff = E.effectiveSettingsOf(j.state.settings, null);
        const list = E.categoryList(j.state.athletes, j.state.cats, eff);
        const hall = E.hallClock(local, own);
        const it = E.matQueue(list, eff, j.state.tatami, mat, hall)[0];
        if (!it) throw new Error('the queue is empty');
        const snap = (aid: string) => {
          const a = j.state.athletes[aid];
          return { id: aid, name: a.name, club: a.club, region: a.region };
        };
        const age = eff.ages.find((g: any) => g.id === it.cat.age);
        next = { ...E.newBoard(it.cat, it.bout, snap(it.st.a), snap(it.st.b), age, mat, eff.sport), catName: it.cat.title, readyAt: hall };
      } else {
        next = new Function('s', 'now', 'E', `return (${op})(s, now, E);`)(cur, now, E);
      }
      if (!next || next === cur) return cur;
      const stored = E.prepareWrite(op === 'call' ? null : cur, next, { now, local, own });
      await j.store.set('tatami', id, stored);
      return stored;
    },
    { mat, op },
  );
}

/** Waits until the page's scoreboard shows the screen (`waiting`, `ready`, `board`). */
export async function waitScreen(page: Page, screen: string, timeout = 10_000): Promise<void> {
  await page.waitForFunction((s) => document.getElementById('tablo')?.dataset.screen === s, screen, { timeout, polling: 50 });
}

export const textOf = (page: Page, selector: string): Promise<string> =>
  page.evaluate((s) => (document.querySelector(s) as HTMLElement | null)?.innerText ?? '', selector);

/** Records the ended bout of `mat` in its category and frees the mat, as the panel's commit does. */
export async function commit(page: Page, mat: number): Promise<void> {
  await page.evaluate(async (m) => {
    const j = window.__judo as any;
    const E = (window as any).JE;
    const s = j.state.tatami[`t${m}`];
    const own = j.boards.offset();
    const local = Date.now();
    const now = E.matClock({ state: s, local, mono: performance.now(), own, isPanel: true, memo: E.newClockMemo() }).now;
    const record = E.commitRecord(s, now, E.hallClock(local, own));
    const cat = E.clone(j.state.cats[s.catId]);
    const i = cat.matches.findIndex((b: any) => b.id === s.matchId);
    cat.matches[i] = { ...cat.matches[i], res: record };
    j.store.set('cats', cat.id, cat);
    await j.store.del('tatami', `t${m}`);
  }, mat);
}

/** Deletes every athlete, category and bout state (a new tournament on the same server). */
export async function clearTournament(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const j = window.__judo as any;
    const writes: Promise<void>[] = [];
    for (const col of ['athletes', 'cats', 'tatami']) for (const id of Object.keys(j.state[col])) writes.push(j.store.del(col, id));
    await Promise.all(writes);
  });
}

/**
 * Opens the page on a device whose clock runs `shiftMs` ahead of the hall server's (behind when
 * negative), on a network without delay: every answer of the server carries the server's clock at
 * the moment the page reads it. The page estimates its offset from those answers as always.
 */
export async function openShifted(context: BrowserContext, url: string, shiftMs: number): Promise<Page> {
  const page = await context.newPage();
  await page.addInitScript((shift) => {
    const real = Date.now.bind(Date);
    Date.now = () => real() + shift;
    const send = window.fetch.bind(window);
    window.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
      const r = await send(input, init);
      if (!/\/api\/(changes|ping)/.test(String(input))) return r;
      const text = await r.text();
      let body: any;
      try {
        body = JSON.parse(text);
      } catch {
        return new Response(text, { status: r.status, statusText: r.statusText, headers: r.headers });
      }
      // The server runs on this machine: its clock now is the machine's.
      if (body && typeof body.t === 'number') body.t = real();
      return new Response(JSON.stringify(body), { status: r.status, statusText: r.statusText, headers: r.headers });
    };
  }, shiftMs);
  page.on('pageerror', (e) => console.error(`page error (${url}): ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => !!window.__judo?.store && document.getElementById('view')?.textContent !== 'Загружаем программу…');
  return page;
}
