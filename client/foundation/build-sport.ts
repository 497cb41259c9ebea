// The sport the page was built for, carried by its build-sport part as the global `__SPORT`.
import type { SportId } from '../model/documents';

export function buildSport(g: unknown = globalThis): SportId | null {
  const s = (g as { __SPORT?: unknown }).__SPORT;
  return s === 'judo' || s === 'sambo' || s === 'games' ? s : null;
}
