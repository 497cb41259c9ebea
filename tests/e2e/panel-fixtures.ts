// A small tournament for the mat panel tests, written through the page's store: one age group
// with a short bout time, a bracket of four on mat 1 (two semi-finals and the final) and a round
// robin of three whose first bout was fought `restAgo` ms ago.
import type { Page } from 'playwright-core';

export type Sport = 'judo' | 'sambo' | 'games';

export interface PanelTournament {
  sport: Sport;
  /** Bout time of the age group, seconds. */
  time: number;
  /** Golden-score limit, seconds (judo). */
  gs?: number;
  /** When the round robin's first result was written, ms before now; none without it. */
  restAgo?: number;
  disc?: string;
  settings?: Record<string, unknown>;
}

/** Athletes of the bracket (A–D) and of the round robin (E–G). */
export const NAMES: Record<string, string> = {
  A: 'Алексеев Артём Игоревич',
  B: 'Борисов Богдан Олегович',
  C: 'Васильев Виктор Сергеевич',
  D: 'Григорьев Глеб Андреевич',
  E: 'Егоров Евгений Петрович',
  F: 'Фёдоров Филипп Ильич',
  G: 'Гусев Георгий Денисович',
};

/** The two categories; in the games they are the first stage («Борьба за поясок») of their weights. */
export const catIds = (sport: Sport) => (sport === 'games' ? { ko: 'u13_m_46-s1', rr: 'u13_m_50-s1' } : { ko: 'u13_m_46', rr: 'u13_m_50' });

/** Writes settings, athletes and the two categories (replacing whatever was there), and frees the mats. */
export async function seedPanel(page: Page, t: PanelTournament): Promise<void> {
  await page.evaluate(async (o) => {
    const j = (window as any).__judo;
    const year = new Date().getFullYear();
    const group = { id: 'u13', name: 'До 13 лет', y1: year - 12, y2: year - 11, min: 11, max: 12, time: o.time, gs: o.gs ?? 0, m: ['46', '50'], f: [] };
    const settings = {
      ...(j.state.settings ?? {}),
      name: 'Проверка пульта',
      sport: o.sport,
      ...(o.disc ? { disc: o.disc } : {}),
      tatami: 2,
      tatamiSet: true,
      minRest: 10,
      ages: [group],
      ...(o.settings ?? {}),
    };
    const ath = (id: string, w: string, club: string) => ({
      id, name: (o.names as Record<string, string>)[id], dob: `${year - 12}-03-0${1 + (id.charCodeAt(0) % 8)}`, by: year - 12, g: 'm', decl: w,
      club, region: 'Тульская область', coach: '', rank: '1 юн.', ias: '', level: '', age: 'u13', kg: Number(w) - 1, cat: w, status: 'ok',
    });
    const athletes = [
      ath('A', '46', 'СШ Север'), ath('B', '46', 'СШ Юг'), ath('C', '46', 'СШ Восток'), ath('D', '46', 'СШ Запад'),
      ath('E', '50', 'СШ Север'), ath('F', '50', 'СШ Юг'), ath('G', '50', 'СШ Центр'),
    ];
    const drawnAt = Date.now() - 3_600_000;
    const stage = (base: string) => (o.sport === 'games' ? { base, stage: 's1' } : {});
    const ko = {
      id: o.ko, ...stage('u13_m_46'), age: 'u13', g: 'm', w: '46', system: 'ko', sysChoice: 'auto', tatami: 1, order: 0, ath: ['A', 'B', 'C', 'D'], drawnAt,
      slots: ['A', 'B', 'C', 'D'],
      matches: [
        { id: 'm1', stage: 'main', label: 'Полуфинал', round: 0, a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, placeL: 3, res: null },
        { id: 'm2', stage: 'main', label: 'Полуфинал', round: 0, a: { t: 's', i: 2 }, b: { t: 's', i: 3 }, placeL: 3, res: null },
        { id: 'm3', stage: 'final', label: 'Финал', round: 1, a: { t: 'w', m: 'm1' }, b: { t: 'w', m: 'm2' }, placeW: 1, placeL: 2, res: null },
      ],
    };
    const zero = o.sport === 'judo' ? { i: 0, w: 0, y: 0, s: 0, h: 0 } : o.sport === 'sambo' ? { p4: 0, p2: 0, p1: 0, w: 0, hold: 0, h2: 0, h4: 0 } : { p: 0, w: 0 };
    const first = o.restAgo
      ? { aId: 'E', bId: 'F', win: 'a', type: o.sport === 'judo' ? 'ippon' : o.sport === 'sambo' ? 'chist' : 'points', a: zero, b: zero, sec: 60, gs: false, at: Date.now() - o.restAgo, tatami: 1 }
      : null;
    const rr = {
      id: o.rr, ...stage('u13_m_50'), age: 'u13', g: 'm', w: '50', system: 'rr', sysChoice: 'auto', tatami: 1, order: 1, ath: ['E', 'F', 'G'], drawnAt,
      slots: ['E', 'F', 'G'], groups: { all: [0, 1, 2] },
      matches: [
        { id: 'm1', stage: 'rr', group: 'all', label: 'Круговая', a: { t: 's', i: 0 }, b: { t: 's', i: 1 }, res: first },
        { id: 'm2', stage: 'rr', group: 'all', label: 'Круговая', a: { t: 's', i: 0 }, b: { t: 's', i: 2 }, res: null },
        { id: 'm3', stage: 'rr', group: 'all', label: 'Круговая', a: { t: 's', i: 2 }, b: { t: 's', i: 1 }, res: null },
      ],
    };
    const writes: Array<() => unknown> = [() => j.store.set('meta', 'settings', settings)];
    for (const id of Object.keys(j.state.athletes)) writes.push(() => j.store.del('athletes', id));
    for (const id of Object.keys(j.state.cats)) writes.push(() => j.store.del('cats', id));
    for (const id of Object.keys(j.state.tatami)) writes.push(() => j.store.del('tatami', id));
    for (const a of athletes) writes.push(() => j.store.set('athletes', a.id, a));
    writes.push(() => j.store.set('cats', ko.id, ko), () => j.store.set('cats', rr.id, rr));
    await j.store.batch('Проверка', writes);
  }, { ...t, names: NAMES, ...catIds(t.sport) });
}

/** The bout state of a mat as this page holds it. */
export function boardOf(page: Page, mat = 1): Promise<any> {
  return page.evaluate((m) => (window as any).__judo.state.tatami[`t${m}`] ?? null, mat);
}

/** Waits until the page's bout state of the mat satisfies `pred` (a function body over `s`). */
export async function untilBoard(page: Page, pred: string, mat = 1, timeout = 15_000): Promise<any> {
  await page.waitForFunction(
    ([m, p]) => {
      const s = (window as any).__judo.state.tatami[`t${m}`] ?? null;
      return new Function('s', `return (${p});`)(s);
    },
    [mat, pred] as const,
    { timeout, polling: 50 },
  );
  return boardOf(page, mat);
}
