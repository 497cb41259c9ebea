import { describe, expect, it } from 'vitest';
import { categoryList, computePlaces, drawOne, resolver } from './competition';
import { demo } from './demo';
import { matQueue } from './schedule';
import { sameRules } from './same-rules';
import { effectiveSettingsOf } from './settings';
import type { Settings } from '../model/documents';

const plan = demo({ sport: 'judo', big: true, deviceId: 'd1', now: new Date('2026-03-10T09:00:00Z'), random: () => 0.5 });
const athletes = Object.fromEntries(plan.athletes.map((a) => [a.id, a]));

/** The drawn tournament and its computations under the settings document `doc`. */
function read(doc: Settings, cats: Record<string, unknown>) {
  const s = effectiveSettingsOf(doc);
  const list = categoryList(athletes, cats as never, s);
  const c = list.find((x) => x.drawnAt)!;
  return { list, r: resolver(c, s), places: computePlaces(c, s), queue: matQueue(list, s, {}, 1, 0) };
}

describe('settings that differ outside the rules of the competition', () => {
  const base = effectiveSettingsOf(plan.settings);
  const list = categoryList(athletes, {}, base);
  let k = 0;
  const cats = Object.fromEntries(
    list.filter((c) => c.roster.length > 1).map((c) => [c.id, { ...drawOne(list, c.id, athletes, base, () => ((k = (k * 7 + 3) % 11) / 11), 1), tatami: 1 }]),
  );

  it.each([
    ['a crew placed on a mat', { matCrew: { 1: { chief: ['j1'], ref: ['', ''], side: ['', ''], sec: [''] } } }, true],
    ['a judge added', { judges: [{ id: 'j1', name: 'Орлов Олег' }] }, true],
    ['a final given its referees', { finalRefs: { 'x|m1': ['j1', '', ''] } }, true],
    ['another number of mats', { tatami: 6 }, false],
    ['another age group', { ages: [{ ...plan.settings.ages![0]!, m: ['30', '40', '40+'] }] }, false],
  ])('%s: the draw, places and queues are %s the same objects', (_, change, same) => {
    const before = read(plan.settings, cats);
    const doc = { ...plan.settings, ...change } as Settings;
    expect(sameRules(plan.settings, doc)).toBe(same);
    const after = read(doc, cats);
    for (const key of ['list', 'r', 'places', 'queue'] as const) expect(after[key] === before[key]).toBe(same);
  });

  it('only the top level of the settings is left out', () => {
    const ages = plan.settings.ages!.map((g) => ({ ...g, judges: 'x' }));
    expect(sameRules(plan.settings, { ...plan.settings, ages })).toBe(false);
    expect(sameRules(plan.settings, { ...plan.settings })).toBe(true);
  });
});
