import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import type { BoutState, EffectiveSettings, Side } from '../../foundation';
import { boutReferees, crewLine } from './crew';
import { keyCommand, type KeyInput } from './keys';
import { manualPreset } from './manual';
import { judoScoreText, resultScore } from './record';
import { activityState, gamesPenaltyLabel } from './sides';
import { placeMarks, ruler, timelineScale, type BoutMark } from './timeline';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const key = (code: string, k: string, more: Partial<KeyInput> = {}): KeyInput => ({
  code, key: k, ctrlKey: false, metaKey: false, altKey: false, repeat: false, ...more,
});

describe('keyboard', () => {
  it.each([
    ['Z in a Latin layout', key('KeyZ', 'z'), 'judo', { do: 'add', side: 'a', kind: 'i' }, true],
    ['Z in a Russian layout (Я)', key('KeyZ', 'я'), 'judo', { do: 'add', side: 'a', kind: 'i' }, true],
    ['V in a Russian layout (М) is the shido', key('KeyV', 'м'), 'judo', { do: 'add', side: 'a', kind: 's' }, true],
    ['the full stop position in a Russian layout (Ю)', key('Period', 'ю'), 'judo', { do: 'add', side: 'b', kind: 's' }, true],
    ['comma position, sambo', key('Comma', ','), 'sambo', { do: 'add', side: 'b', kind: 'p1' }, true],
    ['X, sambo', key('KeyX', 'ч'), 'sambo', { do: 'add', side: 'a', kind: 'p2' }, true],
    ['a digit by its character', key('Digit2', '2'), 'judo', { do: 'add', side: 'a', kind: 'w' }, false],
    ['a keypad digit', key('Numpad0', '0'), 'sambo', { do: 'add', side: 'b', kind: 'w' }, false],
    ['a digit typed by another key position', key('KeyQ', '7'), 'judo', { do: 'add', side: 'b', kind: 'i' }, false],
    ['games: the penalty position gives a point', key('KeyV', 'v'), 'games', { do: 'add', side: 'a', kind: 'p' }, true],
    ['games: digit 0 gives blue a point', key('Digit0', '0'), 'games', { do: 'add', side: 'b', kind: 'p' }, false],
    ['a tablet keyboard without key positions', key('', 'т'), 'judo', { do: 'add', side: 'b', kind: 'i' }, true],
    ['Space', key('Space', ' '), 'judo', { do: 'toggle' }, true],
    ['Space with Ctrl held', key('Space', ' ', { ctrlKey: true }), 'judo', { do: 'toggle' }, true],
  ] as const)('%s', (_name, ev, sport, cmd, prevent) => {
    expect(keyCommand(ev, sport)).toEqual({ cmd, prevent });
  });

  it.each([
    ['Ctrl+Z gives no score', key('KeyZ', 'z', { ctrlKey: true }), false],
    ['Alt+1 gives no score', key('Digit1', '1', { altKey: true }), false],
    ['Meta+N gives no score', key('KeyN', 'n', { metaKey: true }), false],
    ['a held letter repeats nothing, and scrolls nothing', key('KeyX', 'x', { repeat: true }), true],
    ['a held Space repeats nothing', key('Space', ' ', { repeat: true }), true],
    ['a held digit repeats nothing', key('Digit1', '1', { repeat: true }), false],
    ['other letters do nothing', key('KeyQ', 'q'), false],
    ['digits 5 and 6 do nothing', key('Digit5', '5'), false],
  ] as const)('%s', (_name, ev, prevent) => {
    expect(keyCommand(ev, 'judo')).toEqual({ cmd: null, prevent });
  });
});

describe('bout record timeline', () => {
  const mark = (at: number, text = 'W'): BoutMark => ({ text, kind: 'plain', at });

  it.each([
    ['the regular time when nothing went beyond it', 240_000, 100_000, 50_000, 240_000],
    ['a bout time past the regular time, rounded up to 30 s', 240_000, 251_000, 0, 270_000],
    ['the latest mark plus a second', 60_000, 60_000, 89_500, 120_000],
    ['a mark just before a step', 60_000, 0, 58_999, 60_000],
  ])('scale: %s', (_name, limit, bout, latest, scale) => {
    expect(timelineScale(limit, bout, latest)).toBe(scale);
  });

  it('puts marks closer than 9 % to the previous one of a row into the next row, at most four rows', () => {
    const placed = placeMarks([mark(0), mark(10_000), mark(12_000), mark(14_000), mark(16_000), mark(18_000), mark(40_000), mark(300_000)], 240_000);
    expect(placed.marks.map((p) => p.row)).toEqual([0, 1, 2, 3, 3, 3, 0, 0]);
    expect(placed.rows).toBe(4);
    expect(placed.marks[0]!.pos).toBe(1);
    expect(placed.marks[7]!.pos).toBe(98);
    expect(placed.marks.map((p) => p.time).slice(0, 2)).toEqual(['0:00', '0:10']);
  });

  it('rules every 30 s up to four minutes, else every minute', () => {
    expect(ruler(240_000).map((t) => t.label)).toEqual(['0:00', '0:30', '1:00', '1:30', '2:00', '2:30', '3:00', '3:30', '4:00']);
    expect(ruler(300_000).map((t) => t.label)).toEqual(['0:00', '1:00', '2:00', '3:00', '4:00', '5:00']);
  });
});

describe('judges shown on the panel', () => {
  it('the crew line lists the roles that have names, by the sport\'s titles', () => {
    const crews = { '1': { chief: ['Орлов'], ref: ['Котов', ''], side: ['', ''], sec: ['Лисин'] } };
    expect(crewLine({ matCrew: crews, sport: 'judo' }, 1)).toBe('Руководитель татами: Орлов · Рефери: Котов · Судья-секундометрист: Лисин');
    expect(crewLine({ matCrew: crews, sport: 'sambo' }, 1)).toBe('Руководитель ковра: Орлов · Арбитр: Котов · Судья-секундометрист: Лисин');
    expect(crewLine({ matCrew: crews, sport: 'judo' }, 2)).toBe('');
  });

  it('without stored crews, judges marked with the mat stand in', () => {
    const judges = [
      { name: 'Орлов', role: 'Руководитель ковра', mat: 2 },
      { name: 'Котов', role: 'Арбитр', mat: '2' },
      { name: 'Лисин', role: 'Арбитр', mat: 1 },
    ];
    expect(crewLine({ judges: judges as never, sport: 'sambo' }, 2)).toBe('Руководитель ковра: Орлов · Боковой судья: Котов');
  });

  it('the referees of a final', () => {
    const finalRefs = { 'c1|m7': ['Орлов', 'Котов', ''] };
    expect(boutReferees({ finalRefs }, 'c1', 'm7')).toBe('Судьи схватки: Орлов (рефери), Котов');
    expect(boutReferees({ finalRefs }, 'c1', 'm6')).toBe('');
  });
});

function bout(sport: 'judo' | 'sambo' | 'games', a: Record<string, number> = {}, b: Record<string, number> = {}): BoutState {
  const s = engine.newBoard({ id: 'c1', stage: 's1' }, { id: 'm1', stage: 'main', label: 'Финал' }, { id: 'A' }, { id: 'B' }, { time: 240 }, 1, sport);
  Object.assign(s.score.a, a);
  Object.assign(s.score.b, b);
  return s;
}

describe('manual finish', () => {
  it.each([
    ['judo: an ippon', bout('judo', { i: 1 }), 'a', 'ippon'],
    ['judo: a waza-ari', bout('judo', {}, { w: 1 }), 'b', 'waza'],
    ['judo: a yuko', bout('judo', { y: 2 }, { y: 1 }), 'a', 'yuko'],
    ['judo: nobody leads', bout('judo', { s: 1 }), null, ''],
    ['sambo: 8 points ahead', bout('sambo', { p4: 2 }), 'a', 'adv'],
    ['sambo: ahead on points', bout('sambo', {}, { p2: 1 }), 'b', 'points'],
    ['games: ahead on points', bout('games', { p: 2 }), 'a', 'points'],
  ] as const)('%s', (_name, s, side, type) => {
    expect(manualPreset(s)).toEqual({ side, type });
  });

  it('sambo: activity alone suggests a win by activity', () => {
    const s = { ...bout('sambo'), activity: 'b' as Side, actUsed: true };
    expect(manualPreset(s)).toEqual({ side: 'b', type: 'act' });
  });
});

describe('side buttons', () => {
  it('activity: given once, only while nothing is scored, and its holder may take it back', () => {
    const fresh = bout('sambo');
    expect(activityState(fresh, 'a')).toEqual({ holds: false, off: false });
    const given = { ...fresh, activity: 'a' as Side, actUsed: true };
    expect(activityState(given, 'a')).toEqual({ holds: true, off: false });
    expect(activityState(given, 'b')).toEqual({ holds: false, off: true });
    const scored = { ...given, score: { a: { ...given.score.a, p1: 1 }, b: given.score.b } };
    expect(activityState(scored, 'a')).toEqual({ holds: true, off: false });
    expect(activityState(bout('sambo', {}, { w: 1 }), 'a').off).toBe(true);
    expect(activityState(bout('sambo', { hold: 2 }), 'b').off).toBe(true);
    expect(activityState({ ...given, phase: 'end' }, 'a').off).toBe(true);
  });

  it('the games penalty button tells what the next penalty is', () => {
    expect([0, 1, 2, 3].map(gamesPenaltyLabel)).toEqual(['Замечание', 'Предупреждение (1П)', 'Предупреждение (2П)', 'Наказания исчерпаны']);
  });
});

describe('result column of the bout record', () => {
  it.each([
    [{}, '0'],
    [{ i: 1 }, 'I'],
    [{ w: 1, y: 1 }, 'W Y'],
    [{ w: 2, y: 3 }, '2W 3Y'],
    [{ i: 1, w: 1 }, 'I W'],
  ])('judo score %j reads %s', (score, text) => {
    expect(judoScoreText(score)).toBe(text);
  });

  it('sambo gives the round-robin points, this side first, with a decimal comma', () => {
    const s = { ...bout('sambo', { p2: 1 }, { p1: 1 }), phase: 'end' as const, winner: 'a' as Side, winType: 'points' };
    const settings = { circle: { pts: [2.5, 0.5] } } as unknown as EffectiveSettings;
    expect(resultScore(s, 'a', 0, settings)).toEqual({ score: '2,5 : 0,5', circle: 'Баллы в круге: 2,5' });
    expect(resultScore(s, 'b', 0, settings)).toEqual({ score: '0,5 : 2,5', circle: 'Баллы в круге: 0,5' });
  });
});
