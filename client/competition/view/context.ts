// What every part of a category's view reads: the category as listed, its resolved bouts, the
// rules, the athletes, and how it is drawn (on screen, in print, blank for the start protocol).
import { JE, type Athlete, type EffectiveSettings, type EngineApi, type Replica } from '../../foundation';

export type CategoryEntry = ReturnType<EngineApi['categoryList']>[number];
export type Resolver = ReturnType<EngineApi['resolver']>;
export type GroupTable = NonNullable<ReturnType<Resolver['group']>>;
export type Places = ReturnType<EngineApi['computePlaces']>;
export type PlaceRow = Places['rows'][number];
export type PointsStat = ReturnType<EngineApi['pen6Stat']>[number];
export type Sport = 'judo' | 'sambo' | 'games';

export interface ViewOptions {
  /** For a printed document: names in full, unknown participants blank, no buttons or hints. */
  print?: boolean;
  /** The start protocol: no results, scores, winners, places or repechage trees. */
  blank?: boolean;
}

export interface ViewCtx {
  readonly cat: CategoryEntry;
  readonly r: Resolver;
  readonly settings: EffectiveSettings;
  readonly sport: Sport;
  readonly athletes: Readonly<Record<string, Athlete | undefined>>;
  readonly print: boolean;
  readonly blank: boolean;
  /** Bouts a mat holds now (loaded on its panel) → the mat's number. */
  readonly live: ReadonlyMap<string, number>;
  /** Athlete id → the bout where he first appears (his club is shown there only). */
  readonly first: ReadonlyMap<string, string>;
  /** Athlete id → his draw position. */
  readonly slotOf: ReadonlyMap<string, number>;
  /** Name as shown: two words on screen, the whole name in print. */
  name(id: string): string;
  /** Hashes of the parts the page shows now (screen only; see versioned.ts). */
  readonly shown?: ReadonlySet<string>;
}

/** Bout ids the mats hold for this category, with the mat of each. */
export function liveBouts(state: Pick<Replica, 'tatami'>, catId: string): Map<string, number> {
  const out = new Map<string, number>();
  for (const [key, d] of Object.entries(state.tatami)) {
    if (!d || d.catId !== catId || typeof d.matchId !== 'string') continue;
    const mat = Number(d.tatami) || Number(key.replace(/^t/, '')) || 0;
    out.set(d.matchId, mat);
  }
  return out;
}

export function viewCtx(
  cat: CategoryEntry,
  settings: EffectiveSettings,
  state: Pick<Replica, 'athletes' | 'tatami'>,
  opts: ViewOptions & { displayName: (full: string) => string; shown?: ReadonlySet<string> },
): ViewCtx {
  const je = JE();
  const r = je.resolver(cat, settings);
  const first = new Map<string, string>();
  for (const b of r.bouts) {
    const s = r.st[b.id]!;
    for (const id of [s.a, s.b]) if (je.isAthlete(id) && !first.has(id)) first.set(id, b.id);
  }
  const slotOf = new Map<string, number>();
  (Array.isArray(cat.slots) ? cat.slots : []).forEach((id, i) => {
    if (typeof id === 'string' && !slotOf.has(id)) slotOf.set(id, i);
  });
  const athletes = state.athletes;
  const sport: Sport = settings.sport === 'sambo' || settings.sport === 'games' ? settings.sport : 'judo';
  return {
    cat,
    r,
    settings,
    sport,
    athletes,
    print: !!opts.print,
    blank: !!opts.blank,
    live: opts.print ? new Map() : liveBouts(state, cat.id),
    first,
    slotOf,
    name: (id) => opts.displayName(athletes[id]?.name ?? '') || '—',
    shown: opts.print ? undefined : opts.shown,
  };
}

/** Club and rank in one short line. */
export function clubLine(a: Athlete | undefined): string {
  if (!a) return '';
  return [a.club, a.rank].map((x) => String(x ?? '').trim()).filter(Boolean).join(', ');
}
