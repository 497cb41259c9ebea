// Tournaments for the document tests, built inside the page with its own engine and written
// through its store: categories of every system, drawn, with results, and data that tries to
// break out of the markup (a name holding tags, a club with an ampersand).
import type { Page } from 'playwright-core';

export interface CatSpec {
  /** Weight category text, e.g. "31". */
  w: string;
  g?: 'm' | 'f' | 'x';
  age?: string;
  n: number;
  system?: string;
  /** Results to write (ready bouts, one after another); Infinity for all. */
  fight?: number;
  /** Draw it (default true). */
  draw?: boolean;
}

export interface TournamentPlan {
  sport?: 'judo' | 'sambo' | 'games';
  settings?: Record<string, unknown>;
  cats: CatSpec[];
  /** Names given to the first athletes of the first category, in order. */
  names?: string[];
  clubs?: string[];
  seed?: number;
}

export const HOSTILE_NAME = 'Взломов <b>Жирный</b> <img src=x onerror="window.parent.__pwned=1">';
export const HOSTILE_CLUB = 'Клуб «Север» & Ко';

/** Builds and stores a tournament in the page; returns the category ids by weight text. */
export async function buildTournament(page: Page, plan: TournamentPlan): Promise<Record<string, string>> {
  return page.evaluate(async (sp) => {
    const w = window as any;
    const JE = w.JE;
    const j = w.__judo;
    let seed = sp.seed ?? 7;
    const rnd = () => {
      seed = (seed * 9301 + 49297) % 233280;
      return seed / 233280;
    };
    const sport = sp.sport ?? 'judo';
    const settings = { ...JE.DEFAULT_SETTINGS(2026, sport), ...(sp.settings ?? {}) };
    const surnames = ['Иванов', 'Петров', 'Сидоров', 'Смирнов', 'Кузнецов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов'];
    const given = ['Александр', 'Дмитрий', 'Максим', 'Сергей', 'Андрей', 'Алексей', 'Артём', 'Илья'];
    const patr = ['Александрович', 'Сергеевич', 'Андреевич', 'Игоревич'];
    const clubs = sp.clubs ?? ['СШ Динамо', 'СШ Спартак', 'Клуб Юг', 'Клуб Восток', 'СШ Торпедо'];
    const athletes: Record<string, any> = {};
    const chosen: Record<string, any> = {};
    let k = 0;
    const names = [...(sp.names ?? [])];
    for (const c of sp.cats) {
      const g = c.g ?? (sport === 'games' ? 'x' : 'm');
      const age = c.age ?? (sport === 'judo' ? 'u13' : settings.ages[0].id);
      const id = JE.catId(age, g, c.w);
      if (c.system) chosen[id] = { id, age, g, w: c.w, sysChoice: c.system };
      for (let i = 0; i < c.n; i++) {
        k++;
        const aid = `a${String(k).padStart(4, '0')}`;
        const name = names.shift() ?? `${surnames[k % surnames.length]}${k} ${given[k % given.length]} ${patr[k % patr.length]}`;
        athletes[aid] = {
          id: aid, name, dob: '2014-03-01', by: 2014, g, decl: c.w, club: clubs[k % clubs.length], region: '', coach: '',
          rank: k % 3 === 0 ? '1 юн.' : '', ias: '', level: '', age, kg: 30, cat: c.w, status: 'ok',
        };
      }
    }
    const list = JE.categoryList(athletes, chosen, settings);
    const cats: Record<string, any> = {};
    const byW: Record<string, string> = {};
    list.forEach((e: any, index: number) => {
      const c = sp.cats.find((x: any) => x.w === e.w && (x.g ?? (sport === 'games' ? 'x' : 'm')) === e.g);
      byW[e.stage ? `${e.w}-${e.stage}` : e.w] = e.id;
      if (!c || c.draw === false) return;
      let cat = JE.drawCategory(e, athletes, settings, rnd, Date.UTC(2026, 4, 30, 7));
      cat = { ...cat, tatami: 1 + (index % 2), order: index };
      let left = c.fight ?? 0;
      for (let guard = 0; left > 0 && guard < 500; guard++) {
        const r = JE.resolver(cat, settings);
        const next = r.bouts.find((b: any) => r.st[b.id].status === 'ready');
        if (!next) {
          const stuck = Object.keys(cat.groups ?? {}).map((gk) => r.group(gk)).find((t: any) => t && t.complete && t.unresolved);
          if (!stuck) break;
          cat = { ...cat, manualOrder: { ...(cat.manualOrder ?? {}), [stuck.key]: stuck.rows.map((x: any) => x.id) } };
          continue;
        }
        const st = r.st[next.id];
        const win = rnd() < 0.7 ? 'a' : 'b';
        const type = sport === 'sambo' ? (rnd() < 0.5 ? 'chist' : 'points') : sport === 'games' ? 'points' : rnd() < 0.6 ? 'ippon' : 'waza';
        const score =
          sport === 'judo'
            ? { a: win === 'a' ? (type === 'ippon' ? { i: 1 } : { w: 1, y: 1 }) : { y: 1 }, b: win === 'b' ? (type === 'ippon' ? { i: 1 } : { w: 2 }) : {} }
            : sport === 'sambo'
              ? { a: win === 'a' ? { p4: 1, p2: 1 } : { p1: 1 }, b: win === 'b' ? { p4: 2 } : {} }
              : { a: win === 'a' ? { p: 3 } : { p: 1 }, b: win === 'b' ? { p: 3 } : {} };
        const res = { aId: st.a, bId: st.b, win, type, sec: 30 + Math.floor(rnd() * 200), ...score, gs: false, at: Date.UTC(2026, 4, 30, 8) + left, tatami: cat.tatami };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m: any) => (m.id === next.id ? { ...m, res } : m)) }, settings);
        left--;
      }
      cats[e.id] = JE.categoryForSave(cat, settings);
    });
    const store = j.store;
    await store.set('meta', 'settings', settings);
    for (const id of Object.keys(j.state.athletes)) await store.del('athletes', id);
    for (const id of Object.keys(j.state.cats)) await store.del('cats', id);
    await store.batch('test', [
      ...Object.entries(athletes).map(([id, a]) => () => store.set('athletes', id, a)),
      ...Object.entries(cats).map(([id, c]) => () => store.set('cats', id, c)),
    ]);
    // The screens read the state the replica feeds: wait until it holds the whole tournament.
    const held = () => Object.keys(cats).every((id) => j.state.cats[id]) && Object.keys(athletes).every((id) => j.state.athletes[id]);
    for (let i = 0; i < 400 && !held(); i++) await new Promise((r) => setTimeout(r, 50));
    return byW;
  }, plan as any);
}
