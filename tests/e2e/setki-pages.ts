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

/**
 * Chooses in a selector of the category list as a user does: the press (here the focus) gives
 * the selector all its options, then one is chosen.
 */
export async function choose(page: Page, selector: string, value: string): Promise<void> {
  await page.focus(selector);
  await page.waitForFunction((s) => !document.querySelector(s)?.hasAttribute('data-lazy'), selector, { polling: 50 });
  await page.selectOption(selector, value);
}

/** Chooses a system in the category's row and draws it with the row's button. */
export async function drawWith(page: Page, id: string, system: string): Promise<void> {
  await page.waitForSelector(row(id));
  const sel = `${row(id)} select[data-chg="catSys"]`;
  if ((await page.inputValue(sel)) !== system) {
    await choose(page, sel, system);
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

/**
 * Resolves once the page holds the result of bout `m` (its own write) and the server has it behind
 * its change feed (the store holds no write unsettled). Start it before the click that saves.
 */
function savedAndEchoed(page: Page, id: string, m: string): Promise<boolean> {
  return page.evaluate(
    ([cid, mm]) =>
      new Promise<boolean>((resolve) => {
        const j = window.__judo as any;
        let mine: unknown = null;
        const t = setInterval(() => {
          const c = j.state.cats[cid as string];
          if (!mine) {
            if (c?.matches?.find((x: any) => x.id === mm)?.res && document.getElementById('modal')!.hidden) mine = c;
          } else if (j.store.unsettled === 0) {
            clearInterval(t);
            resolve(true);
          }
        }, 5);
        setTimeout(() => {
          clearInterval(t);
          resolve(false);
        }, 10_000);
      }),
    [id, m] as const,
  );
}

/** Enters one result through the dialog of the bout's box. */
export async function enterResult(page: Page, id: string, m: string, win: 'a' | 'b', type?: string): Promise<void> {
  await page.click(`#catView [data-act="openMatch"][data-m="${m}"]`);
  await page.waitForSelector('#modal form[data-submit="saveManual"]');
  await page.check(`#modal input[name="winpick"][value="${win}"]`);
  if (type) await page.selectOption('#modal select[name="type"]', type);
  const saved = savedAndEchoed(page, id, m);
  await page.click('#modal button[type="submit"]');
  if (!(await saved)) throw new Error(`the result of ${m} was not saved`);
}

/**
 * Fights a category to its end through the result dialog (the earlier drawn athlete wins); the
 * number of results. Each result is the user's clicks (the bout's box, the winner, the button)
 * played inside the page, in one round trip.
 */
export async function fightThrough(page: Page, id: string, type?: string): Promise<number> {
  return page.evaluate(
    async ([cid, wanted]) => {
      const j = window.__judo as any;
      const JE = (window as any).JE;
      const turn = () => new Promise((r) => setTimeout(r, 0));
      const until = async (ok: () => unknown, what: string) => {
        for (let i = 0; i < 400; i++) {
          if (ok()) return;
          await new Promise((r) => setTimeout(r, 25));
        }
        throw new Error(`no ${what}`);
      };
      let n = 0;
      for (let guard = 0; guard < 300; guard++) {
        const cat = j.state.cats[cid];
        const r = JE.resolver(cat, null);
        const b = r.bouts.find((x: any) => r.st[x.id].status === 'ready');
        if (!b) return n;
        const s = r.st[b.id];
        const slots: string[] = cat.slots ?? [];
        const win = slots.indexOf(s.a) <= slots.indexOf(s.b) ? 'a' : 'b';
        await until(() => document.querySelector(`#catView [data-act="openMatch"][data-m="${b.id}"]`), `box of ${b.id}`);
        (document.querySelector(`#catView [data-act="openMatch"][data-m="${b.id}"]`) as HTMLElement).click();
        await until(() => document.querySelector('#modal form[data-submit="saveManual"]'), 'result dialog');
        (document.querySelector(`#modal input[name="winpick"][value="${win}"]`) as HTMLInputElement).click();
        if (wanted) {
          const sel = document.querySelector('#modal select[name="type"]') as HTMLSelectElement;
          sel.value = wanted as string;
        }
        // Watched from before the click: the page's own copy with the result, then the server
        // having it behind its change feed.
        let mine: unknown = null;
        const echoed = new Promise<void>((resolve, reject) => {
          const t = setInterval(() => {
            const c = j.state.cats[cid];
            if (!mine) {
              if (c.matches.find((x: any) => x.id === b.id)?.res && document.getElementById('modal')!.hidden) mine = c;
            } else if (j.store.unsettled === 0) {
              clearInterval(t);
              resolve();
            }
          }, 5);
          setTimeout(() => {
            clearInterval(t);
            reject(new Error(`no result of ${b.id}`));
          }, 10_000);
        });
        (document.querySelector('#modal button[type="submit"]') as HTMLElement).click();
        await echoed;
        await turn();
        n++;
      }
      throw new Error(`category ${cid} never ended`);
    },
    [id, type ?? ''] as const,
  );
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
