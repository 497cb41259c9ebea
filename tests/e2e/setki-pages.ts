// What the browser tests of the draw screen share: categories of a chosen size, the draw through
// the list, results entered through the result dialog, and the places as shown and as computed.
import type { Page } from 'playwright-core';
import { waitToast } from './fixture';
import { serverState } from './pages';

const SURNAMES = ['Белов', 'Громов', 'Дьяков', 'Жуков', 'Зотов', 'Исаев', 'Карпов', 'Ларин', 'Мухин', 'Носов', 'Осипов', 'Пахомов', 'Рябов', 'Титов', 'Уваров', 'Фомин'];
const GIVEN = ['Антон', 'Борис', 'Вадим', 'Глеб', 'Давид', 'Емельян', 'Захар', 'Игнат'];

/** Writes `n` weighed-in athletes of weight `w` into the tournament's first age group; their ids. */
export async function addCategory(
  page: Page,
  w: string,
  n: number,
  opts: { g?: string; clubs?: string[]; prefix?: string; names?: string[] } = {},
): Promise<string[]> {
  const prefix = opts.prefix ?? `t${w.replace(/\W/g, '')}${opts.g ?? 'm'}`;
  const docs = Array.from({ length: n }, (_, i) => ({
    id: `${prefix}x${i}`,
    name: opts.names?.[i] ?? `${SURNAMES[i % SURNAMES.length]}${i >= SURNAMES.length ? `-${Math.floor(i / SURNAMES.length)}` : ''} ${GIVEN[(i + w.length) % GIVEN.length]} Петрович`,
    club: opts.clubs?.length ? opts.clubs[i % opts.clubs.length] : `Клуб ${1 + (i % 5)}`,
    rank: '1 юн.',
    g: opts.g ?? 'm',
    cat: w,
  }));
  await page.evaluate(async (list) => {
    const j = window.__judo as any;
    const age = j.state.settings.ages[0].id;
    const year = new Date().getFullYear();
    await j.store.batch(
      'test',
      list.map((a: any) => () =>
        j.store.set('athletes', a.id, {
          dob: `${year - 8}-03-01`, by: year - 8, decl: a.cat, region: '', coach: '', ias: '', level: '', age, kg: 20, status: 'ok', ...a,
        }),
      ),
    );
  }, docs);
  return docs.map((d) => d.id);
}

/** The id of the category of weight `w` (and gender) in the first age group. */
export async function catIdOf(page: Page, w: string, g = 'm'): Promise<string> {
  return page.evaluate(([ww, gg]) => (window as any).JE.catId((window.__judo as any).state.settings.ages[0].id, gg, ww), [w, g] as const);
}

export const row = (id: string) => `tr[data-key="cat-${id}"]`;

/** Chooses a system in the category's row and draws it with the row's button. */
export async function drawWith(page: Page, id: string, system: string): Promise<void> {
  await page.waitForSelector(row(id));
  const sel = `${row(id)} select[data-chg="catSys"]`;
  if ((await page.inputValue(sel)) !== system) {
    await page.selectOption(sel, system);
    await page.waitForFunction(([i, s]) => (window.__judo as any).state.cats[i as string]?.sysChoice === s, [id, system] as const, { polling: 50 });
  }
  await page.click(`${row(id)} [data-act="drawOne"]`);
  if (await page.isVisible('#modal [data-act="askYes"]').catch(() => false)) await page.click('#modal [data-act="askYes"]');
  await waitToast(page, /^Жеребьёвка проведена/);
}

export async function openCategory(page: Page, id: string): Promise<void> {
  await page.click(`${row(id)} [data-act="catSel"]`);
  await page.waitForSelector(`#catView[data-cat="${id}"]`);
}

/** The next ready bout of a category and the side whose athlete stands earlier in the draw. */
async function nextBout(page: Page, id: string): Promise<{ m: string; win: 'a' | 'b' } | null> {
  return page.evaluate((cid) => {
    const j = window.__judo as any;
    const JE = (window as any).JE;
    const cat = j.state.cats[cid];
    const r = JE.resolver(cat, null);
    for (const b of r.bouts) {
      const s = r.st[b.id];
      if (s.status !== 'ready') continue;
      const slots: string[] = cat.slots ?? [];
      return { m: b.id, win: slots.indexOf(s.a) <= slots.indexOf(s.b) ? 'a' : 'b' };
    }
    return null;
  }, id);
}

/** Enters one result through the dialog of the bout's box. */
export async function enterResult(page: Page, id: string, m: string, win: 'a' | 'b', type?: string): Promise<void> {
  await page.click(`#catView [data-act="openMatch"][data-m="${m}"]`);
  await page.waitForSelector('#modal form[data-submit="saveManual"]');
  await page.check(`#modal input[name="winpick"][value="${win}"]`);
  if (type) await page.selectOption('#modal select[name="type"]', type);
  await page.click('#modal button[type="submit"]');
  await page.waitForFunction(
    ([cid, mm]) => {
      const b = (window.__judo as any).state.cats[cid as string]?.matches?.find((x: any) => x.id === mm);
      return !!b?.res && document.getElementById('modal')!.hidden;
    },
    [id, m] as const,
    { polling: 50 },
  );
}

/** Fights a category to its end through the result dialog (the earlier drawn athlete wins); the number of results. */
export async function fightThrough(page: Page, id: string, type?: string): Promise<number> {
  let n = 0;
  for (let guard = 0; guard < 200; guard++) {
    const next = await nextBout(page, id);
    if (!next) return n;
    await enterResult(page, id, next.m, next.win, type);
    n++;
  }
  throw new Error(`category ${id} never ended`);
}

/** The places list of the shown category: [place, name] as the page shows them. */
export async function shownPlaces(page: Page): Promise<[string, string][]> {
  return page.evaluate(() =>
    [...document.querySelectorAll('#catView ol.places li')].map((li) => [
      li.querySelector('.pl-n')!.textContent ?? '',
      li.querySelector('.pl-name')!.textContent ?? '',
    ]),
  );
}

/** The places the engine computes from the replica, written as the page writes them. */
export async function enginePlaces(page: Page, id: string): Promise<{ finished: boolean; rows: [string, string][] }> {
  return page.evaluate((cid) => {
    const j = window.__judo as any;
    const JE = (window as any).JE;
    const s = JE.effectiveSettingsOf ? JE.effectiveSettingsOf(j.state.settings) : j.state.settings;
    const p = JE.computePlaces(j.state.cats[cid], s);
    const name = (aid: string) => String(j.state.athletes[aid]?.name ?? '').split(/\s+/).slice(0, 2).join(' ');
    return { finished: p.finished, rows: p.rows.map((r: any) => [r.sub ? `${r.place} (${r.sub})` : String(r.place), name(r.id)]) };
  }, id);
}

export async function serverCat(url: string, id: string): Promise<any> {
  return ((await serverState(url)).cats ?? {})[id];
}

/** Waits until the server holds a category that satisfies `ok`. */
export async function untilServerCat(url: string, id: string, ok: (c: any) => boolean, what: string): Promise<any> {
  const until = Date.now() + 10_000;
  let last: any;
  while (Date.now() < until) {
    last = await serverCat(url, id);
    if (last && ok(last)) return last;
    await new Promise((r) => setTimeout(r, 80));
  }
  throw new Error(`the server never had ${what} in ${id}`);
}
