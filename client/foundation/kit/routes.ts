// One record per route, owned by the feature that builds its screen. The shell derives from the
// records everything it needs to know about routes: the navigation and its order, the address
// fragment, which screens are full-screen, display, live or mat screens, what a device may ask
// for, the render snapshot, keys and hooks, and the placeholder of a route not built yet.
import type { EffectiveSettings } from '../../model/documents';
import type { ScreenContext } from './context';
import type { SafeHtml } from './html';
import type { Slice } from './slices';

export interface RouteRecord<S extends object = object> {
  /** The route id, as in the address fragment. */
  id: string;
  /** Navigation title (a function for sport-dependent titles); untitled routes have no button. */
  title?: string | ((s: EffectiveSettings) => string);
  /** Position in the navigation, ascending. */
  nav?: number;
  /** What the placeholder card calls an untitled route. */
  name?: string;
  /** The markup of the whole view: a pure function of the context and the screen state. */
  screen?: (ctx: ScreenContext, slice: S) => SafeHtml;
  /** The screen state the screen reads. */
  slice?: Slice<S>;
  /** Shows one mat: the fragment carries its number (`#tablo-2`). */
  mat?: boolean;
  /** Carries an information-board number (`#info-3`), clamped to 1–4. */
  board?: boolean;
  /** No header and no margins. */
  full?: boolean;
  /** A display: shows the lost-connection banner. */
  display?: boolean;
  /**
   * Keeps rendering while the user types in the view ('typing'; an open modal still waits), or
   * whatever the user does ('always'). Other screens wait until the field is left.
   */
  live?: 'typing' | 'always';
  /** Renders on every store change, not only when the render snapshot differs. */
  alwaysRender?: boolean;
  /** A window may ask for this screen by its fragment: as its id (with the mat on mat routes), or as the role given. */
  want?: true | string;
  /** In full screen the page carries `fsmode` and re-renders ('mode'), or only re-renders ('render'). */
  fullscreen?: 'mode' | 'render';
  /** Offered in the head judge's navigation, and where a head-judge device may stay. */
  headJudge?: boolean;
  /** Where an award-group device may stay. */
  award?: boolean;
  /** What the screen shows beyond the common snapshot; a store change renders only when something differs. */
  reads?: (ctx: ScreenContext) => readonly unknown[];
  /** Keys of this screen, only with no modal open and no field focused. */
  keys?: (ev: KeyboardEvent, ctx: ScreenContext) => void;
  /** After every render of this screen. */
  afterRender?: (ctx: ScreenContext) => void;
  /** Every 150 ms while the screen is shown: clocks and bars updated in place, no render. */
  tick?: (ctx: ScreenContext) => void;
}

const records = new Map<string, RouteRecord>();

/** Registers a route; a second record of the same id is a mistake and throws. */
export function defineRoute<S extends object>(r: RouteRecord<S>): RouteRecord<S> {
  if (!/^[a-z][a-z0-9]*$/.test(r.id)) throw new Error(`bad route id ${r.id}`);
  if (records.has(r.id)) throw new Error(`route "${r.id}" is defined twice`);
  if (r.screen && !r.slice && r.screen.length > 1) throw new Error(`route "${r.id}" reads screen state but has no slice`);
  records.set(r.id, r as unknown as RouteRecord);
  return r;
}

export function routeRecord(id: string): RouteRecord | undefined {
  return records.get(id);
}

export function isRoute(id: string): boolean {
  return records.has(id);
}

/** Ids of the routes whose record satisfies `pred`. */
export function routesWhere(pred: (r: RouteRecord) => boolean): string[] {
  return [...records.values()].filter(pred).map((r) => r.id);
}

/** A flag of a route's record (false for unknown routes). */
export function routeIs(id: string, flag: 'mat' | 'full' | 'display' | 'alwaysRender' | 'headJudge' | 'award' | 'board'): boolean {
  return !!records.get(id)?.[flag];
}

export const DEFAULT_ROUTE = 'turnir';

export function routeTitle(id: string, s: EffectiveSettings): string {
  const t = records.get(id)?.title;
  return typeof t === 'function' ? t(s) : (t ?? '');
}

/** The titled routes in navigation order. */
export function titledRoutes(): string[] {
  return [...records.values()]
    .filter((r) => r.title)
    .sort((a, b) => (a.nav ?? 1e9) - (b.nav ?? 1e9))
    .map((r) => r.id);
}

export interface FragmentRoute {
  route: string;
  tat?: number;
  infoBoard?: number;
  /** The screen this window asks for, when the fragment names one. */
  want?: string;
}

/** Reads `#route`, `#tatami-3`, `#info-2` …; null leaves the route unchanged. */
export function parseFragment(hash: string): FragmentRoute | null {
  let h = hash.startsWith('#') ? hash.slice(1) : hash;
  try {
    h = decodeURIComponent(h);
  } catch {
    return null;
  }
  h = h.trim();
  const m = /^([a-z][a-z0-9]*)-(\d{1,6})$/.exec(h);
  if (m) {
    const r = records.get(m[1]!);
    const n = Number(m[2]);
    if (r?.board) return withWant({ route: r.id, infoBoard: Math.min(4, Math.max(1, n)) }, r);
    if (r?.mat && n >= 1) return withWant({ route: r.id, tat: n }, r, n);
    return null;
  }
  const r = records.get(h);
  if (!r) return null;
  return withWant(r.board ? { route: h, infoBoard: 1 } : { route: h }, r);
}

function withWant(f: FragmentRoute, r: RouteRecord, mat?: number): FragmentRoute {
  if (r.want === true) f.want = mat !== undefined ? `${r.id}-${mat}` : r.id;
  else if (typeof r.want === 'string') f.want = r.want;
  return f;
}

export function fragmentFor(route: string, tat: number, infoBoard = 1): string {
  const r = records.get(route);
  if (r?.mat) return `#${route}-${tat}`;
  if (r?.board && infoBoard > 1) return `#${route}-${infoBoard}`;
  return `#${route}`;
}
