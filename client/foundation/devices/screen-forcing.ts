// Which screen a device that is not the main computer shows, whatever its window asked for, and
// which navigation buttons its header offers.
import { routeIs } from '../kit/routes';
import { accessControlOn, activeRole, isMain, ownGrant, type AccessFacts } from './access-rules';
import { infoRole, matRole } from './roles';

const headJudge = (r: string): boolean => routeIs(r, 'headJudge');
const award = (r: string): boolean => routeIs(r, 'award');
/** The head judge also looks at the scoreboards. */
const headJudgeStays = (r: string): boolean => headJudge(r) || r === 'tablo';

export type Forced = { route: string; tat?: number; infoBoard?: number } | 'wait' | null;

export interface WindowRoute {
  route: string;
  /** The information board this window opened (from `#info-K`), 1 by default. */
  infoBoard: number;
  /** Information boards in the hall. */
  infoN: number;
}

export function forceScreen(f: AccessFacts, w: WindowRoute): Forced {
  if (isMain(f)) return null;
  if (!ownGrant(f)) return f.want === 'uchtablo' ? { route: 'uchtablo' } : 'wait';
  const role = activeRole(f)!;
  const mr = matRole(role);
  if (mr) return { route: mr.kind, tat: mr.mat };
  const board = infoRole(role);
  if (board !== null) {
    // Grants carry only `info`: the board is the one this window's own address names.
    const own = w.infoBoard >= 1 && w.infoBoard <= Math.max(1, w.infoN) ? w.infoBoard : 1;
    return { route: 'info', infoBoard: board > 0 ? Math.min(4, board) : own };
  }
  if (role === 'uchtablo' || role === 'vesy') return { route: role };
  if (role === 'glavsud') return headJudgeStays(w.route) ? null : { route: 'glavsud' };
  if (role === 'nagrada') return award(w.route) ? null : { route: 'nagrada' };
  if (role === 'full') return w.route === 'svyaz' ? { route: 'turnir' } : null;
  return 'wait';
}

/** The navigation buttons of the header by role; display roles have none. */
export function navByRole(f: AccessFacts, routes: string[]): string[] {
  if (!accessControlOn(f) || isMain(f)) return routes;
  const role = activeRole(f);
  if (role === 'full') return routes.filter((r) => r !== 'svyaz');
  if (role === 'glavsud') return routes.filter(headJudge);
  if (role === 'nagrada') return routes.filter(award);
  return [];
}
