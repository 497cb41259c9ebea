// What drawing one category's protocol needs: the settings, the athletes, the resolved bouts,
// and the marks that depend on the whole category (lot numbers, first appearances, leaders).
import { JE, type Athlete, type Category, type EffectiveSettings } from '../../foundation';

type Resolver = ReturnType<ReturnType<typeof JE>['resolver']>;

export interface SheetCtx {
  s: EffectiveSettings;
  athletes: Readonly<Record<string, Athlete | undefined>>;
  /** The start protocol: no result, score, time, winner mark or places. */
  blank: boolean;
}

export interface CatView {
  cat: Category;
  c: SheetCtx;
  r: Resolver;
  /** Athlete id → lot number. */
  lot: Map<string, number>;
  /** "boutId:a" of the side where an athlete appears first among the category's bouts. */
  first: Set<string>;
}

const blankCopies = new WeakMap<object, Category>();

/** The category as drawn, without any result: what the start protocol shows. */
function withoutResults(cat: Category): Category {
  let out = blankCopies.get(cat);
  if (!out) {
    out = { ...cat, matches: (cat.matches ?? []).map((m) => (m && m.res ? { ...m, res: null } : m)) };
    blankCopies.set(cat, out);
  }
  return out;
}

export function catView(cat: Category, c: SheetCtx): CatView {
  const J = JE();
  const shown = c.blank ? withoutResults(cat) : cat;
  const r = J.resolver(shown, c.s);
  const lot = new Map<string, number>();
  (cat.slots ?? []).forEach((id, i) => {
    if (J.isAthlete(id) && !lot.has(id)) lot.set(id, J.lotNumber(cat, i));
  });
  const first = new Set<string>();
  const seen = new Set<string>();
  for (const b of r.bouts) {
    const st = r.st[b.id];
    if (!st || st.status === 'void') continue;
    for (const side of ['a', 'b'] as const) {
      const id = st[side];
      if (J.isAthlete(id) && !seen.has(id)) {
        seen.add(id);
        first.add(`${b.id}:${side}`);
      }
    }
  }
  return { cat: shown, c, r, lot, first };
}

export function athleteOf(v: CatView, id: string): Athlete | undefined {
  return v.c.athletes[id];
}

/** "Клуб, разряд" of an athlete. */
export function clubLine(a: Pick<Athlete, 'club' | 'rank'> | undefined): string {
  return [a?.club, a?.rank].map((x) => String(x ?? '').trim()).filter(Boolean).join(', ');
}
