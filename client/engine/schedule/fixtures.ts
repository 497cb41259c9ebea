// Small hand-made categories for the schedule's table tests.
import type { BoutState, Settings } from '../../model/documents';
import { newBoard } from '../board';
import { buildDraw } from '../competition/draw';
import { resolver } from '../competition/resolver';
import { seededRandom } from '../competition/seeding';
import { settingsFor } from '../competition/test-helpers';
import type { Category } from '../competition/types';
import type { ScheduleCategory } from './estimate';
import { withResult } from './testing';

export const T0 = Date.UTC(2026, 4, 16, 8);
export const MIN = 60_000;

export function judo(extra: Partial<Settings> = {}): Settings {
  return settingsFor('judo', { tatami: 3, minRest: 10, gap: 0.5, date: '2026-05-16', ...extra });
}

export interface CatOptions {
  tatami?: number;
  order?: number;
  g?: 'm' | 'f' | 'x';
  age?: string;
  w?: string;
  /** Draw positions as given (elimination brackets: null for an empty one). */
  slots?: (string | null)[];
  stage?: string;
  base?: string;
}

/** A drawn category of the athletes `ids` (draw positions in that order when `slots` is not given). */
export function cat(id: string, system: string, ids: string[], o: CatOptions = {}, settings: Settings = judo()): ScheduleCategory {
  const d = buildDraw(ids.map((x) => ({ id: x, club: '', seed: 0 })), system, settings, seededRandom(7));
  const c: ScheduleCategory = {
    id, age: o.age ?? 'u13', g: o.g ?? 'm', w: o.w ?? '50', sysChoice: system, tatami: o.tatami ?? 1, order: o.order ?? 0,
    drawnAt: 1, ath: ids.slice(), roster: ids.slice(), stale: false, ...d,
  };
  if (o.slots) c.slots = o.slots;
  else if (d.system === 'rr' || d.system === 'bo3') c.slots = ids.slice();
  if (o.stage) Object.assign(c, { stage: o.stage, base: o.base ?? id.replace(/-s\d+$/, '') });
  return c;
}

/** Fights bouts: each [bout id, winning side] at the given time (roster and derived fields kept). */
export function fought(c: ScheduleCategory, list: [string, 'a' | 'b'][], at = T0, settings: Settings = judo()): ScheduleCategory {
  let out: Category = c;
  for (const [id, side] of list) out = withResult(out, id, side, at, settings);
  return { ...out, roster: c.roster, stale: c.stale };
}

/** Fights every ready bout (side a wins) until `stop` says a bout must stay, or none is ready. */
export function fightUntil(c: ScheduleCategory, stop: (stage: string) => boolean, settings: Settings = judo(), at = T0): ScheduleCategory {
  let out = c;
  for (let guard = 0; guard < 500; guard++) {
    const r = resolver(out, settings);
    const next = r.bouts.find((b) => r.st[b.id]!.status === 'ready' && !stop(b.stage));
    if (!next) break;
    out = fought(out, [[next.id, 'a']], at, settings);
  }
  return out;
}

/** The live bout document of a mat holding one bout of a category. */
export function live(mat: number, c: ScheduleCategory, boutId: string, settings: Settings = judo()): Record<string, BoutState> {
  const s = resolver(c, settings).st[boutId]!;
  const bout = c.matches!.find((m) => m.id === boutId)!;
  const doc = newBoard(c, bout, { id: s.a, name: s.a }, { id: s.b, name: s.b }, { time: 240 }, mat, 'judo');
  return { [`t${mat}`]: doc as unknown as BoutState };
}

/** "catId:boutId" of each item. */
export const ids = (items: readonly { cat: { id: string }; bout: { id: string } }[]): string[] => items.map((i) => `${i.cat.id}:${i.bout.id}`);
