// What the secretary changes by hand: results entered from the bracket, tie-break bouts, a place
// order, corrected places, leaders of the weight and exchanged positions. Each returns the new
// document (or an error text); nothing here writes.
import type { Athlete, Settings } from '../../model/documents';
import { ath, nextBoutNumber } from './bouts';
import type { BoutResult } from './external';
import { computePlaces } from './places';
import { isAthlete, resolver } from './resolver';
import { isPow2 } from './seeding';
import type { Bout, Category } from './types';
import { conflictScore } from './draw';
import { pointsRoundOne } from './points-systems';

const ZERO_SCORE: Readonly<Record<string, Readonly<Record<string, number>>>> = {
  judo: { i: 0, w: 0, y: 0, s: 0, h: 0 },
  sambo: { p4: 0, p2: 0, p1: 0, w: 0, hold: 0, h2: 0, h4: 0 },
  games: { p: 0, w: 0 },
};

function replaceBout(cat: Category, id: string, fn: (b: Bout) => Bout): Category {
  const matches = (Array.isArray(cat.matches) ? cat.matches : []).map((b) => (b && b.id === id ? fn(b) : b));
  return { ...cat, matches };
}

/** Only ready and done bouts take a result by hand. */
export function canEnterResult(cat: Category, boutId: string, settings?: Settings | null): boolean {
  const s = resolver(cat, settings).st[boutId];
  return !!s && (s.status === 'ready' || s.status === 'done');
}

/**
 * A result entered by hand: the two athletes as now resolved, zero scores of the sport, no time.
 * Null when the bout does not take one.
 */
export function manualResult(cat: Category, boutId: string, win: 'a' | 'b', type: string, settings: Settings, now = Date.now()): Category | null {
  const s = resolver(cat, settings).st[boutId];
  if (!s || (s.status !== 'ready' && s.status !== 'done') || (win !== 'a' && win !== 'b')) return null;
  const zero = ZERO_SCORE[settings?.sport === 'sambo' || settings?.sport === 'games' ? settings.sport : 'judo']!;
  const res: BoutResult = {
    aId: s.a,
    bId: s.b,
    win,
    type,
    a: { ...zero },
    b: { ...zero },
    sec: 0,
    gs: false,
    at: now,
    tatami: Number(cat.tatami) || 0,
    manual: true,
  };
  return replaceBout(cat, boutId, (b) => ({ ...b, res }));
}

/** Cancels a result; later bouts keep theirs and count again once the same athletes reach them. */
export function clearResult(cat: Category, boutId: string): Category {
  return replaceBout(cat, boutId, (b) => ({ ...b, res: null }));
}

/** Appends a tie-break bout between two athletes of a group ("Контрольная схватка"). */
export function addTieBreak(cat: Category, group: string, aId: string, bId: string): Category {
  const bout: Bout = {
    id: `m${nextBoutNumber(cat)}`,
    stage: 'group',
    label: 'Контрольная схватка',
    group,
    tb: true,
    a: ath(aId),
    b: ath(bId),
    res: null,
  };
  return { ...cat, matches: [...(Array.isArray(cat.matches) ? cat.matches : []), bout] };
}

/** Stores a place order fixed by hand for a group; refuses one athlete on two places. */
export function setManualOrder(cat: Category, group: string, ids: readonly string[]): { doc: Category } | { error: string } {
  if (new Set(ids).size !== ids.length || ids.some((id) => !isAthlete(id))) return { error: 'Каждому месту нужен свой спортсмен' };
  const manualOrder = { ...(cat.manualOrder && typeof cat.manualOrder === 'object' ? cat.manualOrder : {}), [group]: ids.slice() };
  return { doc: { ...cat, manualOrder } };
}

/**
 * Corrected places: only numbers above 0 that differ from the computed place are stored.
 * `count` is the number stored ("Места исправлены: " + count, or "Места посчитаны программой" for 0).
 */
export function fixPlaces(cat: Category, settings: Settings, wanted: Readonly<Record<string, unknown>>): { doc: Category; count: number } {
  const computed = new Map(computePlaces(cat, settings, { raw: true }).rows.map((r) => [r.id, r.place]));
  const placeFix: Record<string, number> = {};
  for (const [id, v] of Object.entries(wanted ?? {})) {
    const n = Math.floor(Number(v));
    if (!computed.has(id) || !(n > 0) || n === computed.get(id)) continue;
    placeFix[id] = n;
  }
  return { doc: { ...cat, placeFix }, count: Object.keys(placeFix).length };
}

/** "Как посчитала программа": all corrections removed. */
export function resetPlaces(cat: Category): Category {
  return { ...cat, placeFix: {} };
}

/** Short labels of the leader numbers: М1–М4 (матки), ПМ1–ПМ4 (подматки). */
export function seedLabel(n: number): string {
  return n >= 1 && n <= 4 ? `М${n}` : n >= 5 && n <= 8 ? `ПМ${n - 4}` : '';
}

/** The options of the leader selector: value and text. */
export function seedOptions(): { value: number; text: string }[] {
  const out = [{ value: 0, text: '—' }];
  for (let n = 1; n <= 8; n++) out.push({ value: n, text: `${seedLabel(n)} — ${n <= 4 ? 'матка' : 'подматка'} ${n <= 4 ? n : n - 4}` });
  return out;
}

/** Leaders as they are to be stored, or the refusal when one number is given twice. */
export function checkSeeds(chosen: Readonly<Record<string, unknown>>): { seeds: Record<string, number> } | { error: string } {
  const seeds: Record<string, number> = {};
  const used = new Set<number>();
  for (const [id, v] of Object.entries(chosen ?? {})) {
    const n = Math.round(Number(v));
    if (!(n >= 1 && n <= 8)) continue;
    if (used.has(n)) return { error: `«${seedLabel(n)}» выбран у двух спортсменов. У каждого лидера свой номер.` };
    used.add(n);
    seeds[id] = n;
  }
  return { seeds };
}

/** The leaders dialog is offered for 3 or more athletes, outside the games, before any result. */
export function leadersOffered(cat: { roster?: unknown[]; matches?: unknown }, settings: Pick<Settings, 'sport'>): boolean {
  const results = Array.isArray(cat.matches) && cat.matches.some((b) => !!(b as { res?: unknown })?.res);
  return (cat.roster?.length ?? 0) >= 3 && settings?.sport !== 'games' && !results;
}

/** Leaders saved after the draw: the draw should be run again. */
export function seedsAfterDraw(cat: Pick<Category, 'seedsAt' | 'drawnAt'>): boolean {
  return !!cat.drawnAt && typeof cat.seedsAt === 'number' && cat.seedsAt > cat.drawnAt;
}

/**
 * Exchanges two draw positions; bouts that refer to positions follow at once. The two points
 * systems name their first-round athletes directly, so while nothing is fought there round 1 is
 * laid out again from the exchanged positions (the exchange would otherwise change nothing).
 */
export function swapSlots(cat: Category, i: number, j: number): Category {
  const slots = Array.isArray(cat.slots) ? cat.slots.slice() : [];
  if (!Number.isInteger(i) || !Number.isInteger(j) || i < 0 || j < 0 || i >= slots.length || j >= slots.length) return cat;
  const x = slots[i]!;
  slots[i] = slots[j]!;
  slots[j] = x;
  const out: Category = { ...cat, slots };
  const system = cat.system;
  const matches = Array.isArray(cat.matches) ? cat.matches : [];
  if ((system === 'pen6' || system === 'lose2') && cat.pgroups && typeof cat.pgroups === 'object' && !matches.some((b) => b?.res)) {
    const first = pointsRoundOne(system, slots, cat.pgroups);
    out.matches = first.matches;
    out.byes = first.byes;
  }
  return out;
}

/**
 * Positions that clash with a club-mate: in a bracket, the first-round opponent (position xor 1);
 * in groups, another member of the same group. `kind` tells which hint the screen shows.
 */
export function slotClashes(cat: Category, athletes: Readonly<Record<string, Pick<Athlete, 'club'> | undefined>>): { kind: 'bracket' | 'groups' | null; positions: Set<number> } {
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const entry = (i: number) => {
    const id = slots[i];
    return isAthlete(id) ? { id, club: athletes?.[id]?.club ?? '' } : null;
  };
  const positions = new Set<number>();
  const clash = (i: number, j: number) => {
    const x = entry(i);
    const y = entry(j);
    return !!x && !!y && conflictScore(x, y) >= 1;
  };
  if (cat.system === 'ko' || cat.system === 'repf' || cat.system === 'repfin' || cat.system === 'repq') {
    if (!isPow2(slots.length)) return { kind: 'bracket', positions };
    for (let i = 0; i < slots.length; i++) if (clash(i, i ^ 1)) positions.add(i);
    return { kind: 'bracket', positions };
  }
  const groups = cat.groups && typeof cat.groups === 'object' ? cat.groups : null;
  if (!groups) return { kind: null, positions };
  for (const [key, idx] of Object.entries(groups)) {
    if (key === 'all' || !Array.isArray(idx)) continue;
    for (const i of idx) for (const j of idx) if (i !== j && clash(i, j)) positions.add(i);
  }
  return { kind: 'groups', positions };
}
