// What the weigh-in browser tests share: a tournament with athletes, waiting for toasts and for
// what the server holds.
import type { Page } from 'playwright-core';
import { waitToast as waitForToast } from './fixture';
import { serverState } from './pages';

export const YEAR = new Date().getFullYear();

/** A judo tournament of this year with the given athletes (born 14 years before it: the group up to 15). */
export async function seedTournament(page: Page, athletes: Array<Record<string, unknown>>, extra: Record<string, unknown> = {}): Promise<void> {
  await page.evaluate(
    async ([list, more, year]) => {
      const j = window.__judo as any;
      const JE = (window as any).JE;
      const old = Object.keys(j.state.athletes);
      await j.store.batch('test', old.map((id: string) => () => j.store.del('athletes', id)));
      const s = { ...JE.DEFAULT_SETTINGS(year, 'judo'), ...(j.state.settings?.adminId ? { adminId: j.state.settings.adminId } : {}), date: `${year}-06-01`, name: 'Первенство клуба', ...(more as object) };
      await j.store.set('meta', 'settings', s);
      const eff = JE.DEFAULT_SETTINGS(year, 'judo');
      const docs = (list as any[]).map((a) => {
        const by = a.by ?? year - 14;
        return {
          dob: `${by}-03-01`, by, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '',
          age: JE.ageGroupFor(eff, by, year), kg: null, cat: null, status: 'reg', ...a,
        };
      });
      await j.store.batch('test', docs.map((d: any) => () => j.store.set('athletes', d.id, d)));
      j.ui.age = '';
      j.ui.g = '';
      j.ui.q = '';
      j.ui.wf = '';
      j.ui.vadd = false;
    },
    [athletes, extra, YEAR] as const,
  );
}

/** The weigh-in tests name toasts by their beginning: a text is looked for within the toast. */
export function waitToast(p: Page, text: string | RegExp, timeout?: number): Promise<string> {
  return waitForToast(p, typeof text === 'string' ? new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')) : text, timeout);
}

export async function serverAthletes(url: string): Promise<Record<string, any>> {
  return ((await serverState(url)).athletes ?? {}) as Record<string, any>;
}

/** Waits until the server holds athletes that satisfy `ok`. */
export async function waitServer(url: string, ok: (a: Record<string, any>) => boolean, what: string, timeout = 10_000): Promise<Record<string, any>> {
  const until = Date.now() + timeout;
  let last: Record<string, any> = {};
  while (Date.now() < until) {
    last = await serverAthletes(url);
    if (ok(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the server never had ${what}: ${JSON.stringify(Object.values(last).map((a) => [a.id, a.kg, a.cat, a.status]))}`);
}

export async function focusedField(p: Page): Promise<string | null> {
  return p.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset?.kg ?? null);
}

export async function fieldValue(p: Page, id: string): Promise<string | null> {
  return p.evaluate((i) => (document.getElementById(`kg-${i}`) as HTMLInputElement | null)?.value ?? null, id);
}

export async function open(p: Page, route: string, selector: string): Promise<void> {
  await p.evaluate((r) => {
    location.hash = `#${r}`;
  }, route);
  await p.waitForSelector(selector);
}
