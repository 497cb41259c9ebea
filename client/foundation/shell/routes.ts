// Screens by route id, their navigation titles, and the address fragment that mirrors them.
import { sportWords } from '../../engine/sports';
import type { EffectiveSettings } from '../model/documents';

interface RouteDef {
  id: string;
  /** Navigation title; routes without one have no navigation button. */
  title?: (s: EffectiveSettings) => string;
}

const fixed = (t: string) => (): string => t;

/** In navigation order. */
export const ROUTES: readonly RouteDef[] = [
  { id: 'turnir', title: fixed('Турнир') },
  { id: 'sudi', title: fixed('Судьи') },
  { id: 'uchastniki', title: fixed('Участники') },
  { id: 'vzveshivanie', title: fixed('Взвешивание') },
  {
    id: 'setki',
    title: (s) => (s.mode === 'kom' ? 'Жеребьёвка и командные встречи' : 'Жеребьёвка и протоколы'),
  },
  { id: 'tatami', title: (s) => sportWords(s.sport, s.disc).panel },
  { id: 'svyaz', title: fixed('Подключение устройств') },
  { id: 'glavsud', title: fixed('Главный судья') },
  { id: 'nagrada', title: fixed('Награждение') },
  { id: 'info', title: fixed('Инфотабло') },
  { id: 'itogi', title: fixed('Итоги') },
  { id: 'otchet', title: fixed('Отчёт') },
  { id: 'sayt', title: fixed('Отправка на сайт') },
  { id: 'pechat', title: fixed('Печать') },
  { id: 'reklama', title: fixed('Реклама') },
  { id: 'istoriya', title: fixed('История') },
  { id: 'about', title: fixed('О программе') },
  { id: 'tablo' },
  { id: 'ruk' },
  { id: 'uchtablo' },
  { id: 'vesy' },
  { id: 'komandy' },
];

export const ROUTE_IDS: readonly string[] = ROUTES.map((r) => r.id);
export const DEFAULT_ROUTE = 'turnir';
/** Routes that show one mat and carry its number in the fragment. */
export const MAT_ROUTES: readonly string[] = ['tatami', 'tablo', 'ruk'];
/** Full-screen routes: no header, no margins. */
export const FULL_ROUTES: readonly string[] = ['tablo', 'info', 'uchtablo'];
/** Display screens: they show the lost-connection banner. */
export const DISPLAY_ROUTES: readonly string[] = ['tablo', 'tatami', 'info', 'ruk', 'uchtablo'];
/** Routes that keep rendering while a field has focus. */
export const LIVE_ROUTES: readonly string[] = ['tatami', 'tablo', 'info'];

export function isRoute(id: string): boolean {
  return ROUTE_IDS.includes(id);
}

export function routeTitle(id: string, s: EffectiveSettings): string {
  return ROUTES.find((r) => r.id === id)?.title?.(s) ?? '';
}

export function titledRoutes(): string[] {
  return ROUTES.filter((r) => r.title).map((r) => r.id);
}

/** Screens a window may ask the main computer for, by fragment. */
const WANTED: Record<string, string> = {
  turnir: 'full',
  info: 'info',
  vesy: 'vesy',
  glavsud: 'glavsud',
  nagrada: 'nagrada',
  uchtablo: 'uchtablo',
};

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
  let m = /^info-(\d{1,6})$/.exec(h);
  if (m) return { route: 'info', infoBoard: Math.min(4, Math.max(1, Number(m[1]))), want: 'info' };
  m = /^(tatami|tablo|ruk)-(\d{1,6})$/.exec(h);
  if (m && Number(m[2]) >= 1) {
    const route = m[1]!;
    const tat = Number(m[2]);
    return route === 'ruk' ? { route, tat } : { route, tat, want: `${route}-${tat}` };
  }
  if (isRoute(h)) {
    const r: FragmentRoute = { route: h };
    if (h === 'info') r.infoBoard = 1;
    const want = WANTED[h];
    if (want) r.want = want;
    return r;
  }
  return null;
}

export function fragmentFor(route: string, tat: number, infoBoard = 1): string {
  if (MAT_ROUTES.includes(route)) return `#${route}-${tat}`;
  if (route === 'info' && infoBoard > 1) return `#info-${infoBoard}`;
  return `#${route}`;
}
