import { describe, expect, it } from 'vitest';
import { categoryProgress } from '../competition/categories';
import { buildDraw } from '../competition/draw';
import { seededRandom } from '../competition/seeding';
import { runToEnd, settingsFor, type Picker } from '../competition/test-helpers';
import type { Category } from '../competition/types';
import { estimateBouts, type ScheduleCategory } from './estimate';
import { cat, fought } from './fixtures';

const people = (n: number) => Array.from({ length: n }, (_, i) => `p${i + 1}`);
const undrawn = (n: number, sysChoice = 'auto'): ScheduleCategory => ({ id: `u${n}`, sysChoice, roster: people(n), matches: [], slots: [] });

describe('estimate of bouts', () => {
  it.each([
    ['ko', 2, 1], ['ko', 5, 4], ['rr', 4, 6], ['rr', 5, 10], ['repf', 8, 11], ['repfin', 8, 9],
    ['groups', 7, 12], ['groups', 8, 15], ['fours', 9, 9], ['fours', 13, 15], ['auto', 1, 0], ['auto', 0, 0],
  ])('%s with %i athletes: %i bouts', (system, n, all) => {
    const S = settingsFor('judo');
    expect(estimateBouts(undrawn(n, system), S)).toEqual({ all, left: all });
    if (n >= 2) expect(estimateBouts(cat(`c${n}`, system, people(n)), S)).toEqual({ all, left: all });
  });

  it('the games are drawn in fours whatever the choice', () => {
    expect(estimateBouts(undrawn(9, 'repf'), settingsFor('games'))).toEqual({ all: 9, left: 9 });
  });

  // Always side a would leave repechage chains empty and stop the points systems after their first round.
  it.each([
    ['repf', 6], ['repf', 11], ['repf', 20], ['repfin', 6], ['repfin', 13], ['pen6', 5], ['pen6', 9], ['pen6', 16], ['lose2', 6], ['lose2', 11],
  ])('%s with %i athletes: within what real tournaments fought to the end give', (system, n) => {
    const S = settingsFor('sambo');
    const counts: number[] = [];
    for (let seed = 1; seed <= 40; seed++) {
      const rnd = seededRandom(seed);
      const pick: Picker = () => ({ win: rnd() < 0.5 ? 'a' : 'b', type: 'ippon' });
      const d = { id: 'c', drawnAt: 1, ...buildDraw(people(n).map((id) => ({ id, club: '', seed: 0 })), system, S, seededRandom(seed)) } as Category;
      counts.push(categoryProgress(runToEnd(d, S, pick).cat, S).done);
    }
    const { all } = estimateBouts(undrawn(n, system), S);
    // One run of many possible: inside their range, give or take the rare tail 40 runs miss.
    expect(all).toBeGreaterThanOrEqual(Math.min(...counts) - 1);
    expect(all).toBeLessThanOrEqual(Math.max(...counts) + 1);
    if (system === 'pen6' || system === 'lose2') expect(all).toBeGreaterThan(Math.floor(n / 2));
  });

  it('a drawn category counts its own draw and results; a changed roster counts a trial draw', () => {
    const S = settingsFor('judo');
    const c = cat('k', 'ko', people(8), { slots: people(8) });
    const half = fought(c, [['m1', 'a'], ['m2', 'b'], ['m3', 'a']]);
    expect(estimateBouts(half, S)).toEqual({ all: 7, left: 4 });
    expect(estimateBouts(half, S)).toBe(estimateBouts(half, S));
    expect(estimateBouts({ ...half, stale: true, roster: people(4) }, S)).toEqual({ all: 3, left: 3 });
    expect(estimateBouts({ ...half, stale: true, roster: people(4), sysChoice: 'auto' }, S)).toEqual({ all: 6, left: 6 });
    // Byes do not count: 5 in a bracket of 8.
    expect(estimateBouts(cat('k5', 'ko', people(5)), S)).toEqual({ all: 4, left: 4 });
  });
});
