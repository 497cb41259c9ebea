import { describe, expect, it } from 'vitest';
import { boutMarks, markText } from './marks';
import { gamesPts, gPts, leadSide, penLabel } from './points';
import { drive } from './testing/driver';

describe('games: points and penalties', () => {
  it.each([
    [0, 0, ''],
    [1, 0, 'З'],
    [2, 1, '1П'],
    [3, 3, '2П'],
    [5, 3, '2П'],
  ])('%s penalties of the opponent give %s points, label "%s"', (w, pts, label) => {
    expect(gPts({ p: 0 }, { w })).toBe(pts);
    expect(penLabel(w)).toBe(label);
  });

  it('a fourth penalty is refused', () => {
    const d = drive('games', { stage: 's2' }).hajime().to(5).score('a', 'w', 3);
    const three = d.s;
    d.add('a', 'w');
    expect(d.s).toBe(three);
    expect(gamesPts(d.s, 'b')).toBe(3);
  });

  it('the bout record puts the points for penalties in squares on the receiver\'s line', () => {
    const d = drive('games', { stage: 's2' }).hajime().to(5).score('a', 'w', 3).add('b', 'p').add('a', 'w', -1);
    const m = boutMarks(d.s);
    expect(m.a.map(markText)).toEqual(['О']);
    expect(m.b.map(markText)).toEqual(['[1]', '1']);
  });
});

describe('games: early win', () => {
  it('in stage "s1" the third point ends the bout', () => {
    const d = drive('games', { stage: 's1' }).hajime().to(5).score('b', 'p', 2);
    expect(d.s.phase).toBe('live');
    d.add('b', 'p');
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'early' });
  });

  it('points for the opponent\'s penalties count too', () => {
    const d = drive('games', { stage: 's1' }).hajime().to(5).score('a', 'w', 2).score('b', 'p', 2);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'early' });
  });

  it('in stage "s2" it does not', () => {
    const d = drive('games', { stage: 's2' }).hajime().to(5).score('a', 'p', 5);
    expect(d.s.phase).toBe('live');
  });
});

describe('games: time up', () => {
  type Act = (d: ReturnType<typeof drive>) => unknown;
  it.each<[string, Act, 'a' | 'b' | null, string | null]>([
    ['more points', (d) => d.add('a', 'p').score('b', 'p', 2), 'b', 'points'],
    ['penalty points decide', (d) => d.add('a', 'p').score('a', 'w', 2).add('b', 'p'), 'b', 'points'],
    ['equal points: fewer penalties', (d) => d.add('a', 'p').add('b', 'p').add('a', 'w'), 'b', 'warn'],
    ['all equal: decision', (d) => d.add('a', 'p').add('b', 'p'), null, null],
  ])('%s', (_n, act, winner, type) => {
    const d = drive('games', { stage: 's2', time: 90 }).hajime().to(1);
    act(d);
    expect(leadSide(d.s)).toBe(winner);
    d.to(91);
    if (winner) expect(d.s).toMatchObject({ phase: 'end', winner, winType: type });
    else expect(d.s).toMatchObject({ phase: 'decision', winner: null });
  });

  it('games never enter golden score', () => {
    expect(drive('games').s.gsLimit).toBe(-1);
  });

  it('no-show: three penalties in "s1" give the opponent three points and an early win', () => {
    const d = drive('games', { stage: 's1' }).noShow('a').to(90.2);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'early' });
  });
});
