// Clock helpers, the bout record, the result record and the sambo round-robin points.
import { describe, expect, it } from 'vitest';
import { fmtClock, gsMs, osaeMs, painMs, remainMs } from './clock';
import { samboCirclePts } from './circle';
import { boutMarks, markText } from './marks';
import { Board } from './operations';
import { leadSide } from './points';
import { medToggle } from './stopwatches';
import { drive, makeBout, T0 } from './testing/driver';
import type { BoutResult, BoutState } from './types';
import { commitRecord } from './write-path';

describe('fmtClock', () => {
  it.each([
    [0, '0:00'],
    [100, '0:01'],
    [1000, '0:01'],
    [1001, '0:02'],
    [7000, '0:07'],
    [59_001, '1:00'],
    [60_000, '1:00'],
    [60_001, '1:01'],
    [240_000, '4:00'],
    [-500, '0:00'],
    [Number.NaN, '0:00'],
  ])('%s ms shows %s', (ms, text) => {
    expect(fmtClock(ms)).toBe(text);
  });
});

describe('clocks never run backwards past zero', () => {
  it('a reading before the start counts as no time', () => {
    const s: BoutState = {
      ...makeBout('sambo'),
      phase: 'live',
      gs: false,
      time: { limit: 120_000, remain: 50_000, running: true, since: T0, gsMs: 0 },
      osae: { side: 'a', since: T0 },
      pain: { a: T0, b: 0 },
    };
    expect(remainMs(s, T0 - 5000)).toBe(50_000);
    expect(osaeMs(s, T0 - 5000)).toBe(0);
    expect(painMs(s, T0 - 5000)).toBe(0);
    expect(gsMs({ ...s, gs: true }, T0 - 5000)).toBe(0);
    expect(remainMs(s, T0 + 80_000)).toBe(0);
  });
});

describe('bout record marks', () => {
  it('judo: shido numbered SH1..SH3 then H, hold scores circled, a removed score takes its mark away', () => {
    const d = drive('judo', { time: 240 }).hajime().to(10).add('a', 's').to(20).add('a', 'y').add('a', 'y', -1);
    d.to(30).osae('b').to(41).toketa().to(50).add('a', 's');
    const m = boutMarks(d.s);
    expect(m.a.map((x) => [x.at, markText(x)])).toEqual([
      [10_000, 'SH1'],
      [50_000, 'SH2'],
    ]);
    expect(m.b.map((x) => [x.at, markText(x)])).toEqual([[41_000, '(W)']]);
  });

  it('judo: taking back a shido removes the last shido mark', () => {
    const d = drive('judo').hajime().to(5).add('b', 's').add('b', 's').add('b', 's', -1).add('b', 's');
    expect(boutMarks(d.s).b.map(markText)).toEqual(['SH1', 'SH2']);
  });

  it('sambo: warnings П-1..П-4, throws by value, medical calls', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'p4').add('b', 'w').add('b', 'w');
    d.do((s, n) => medToggle(s, 'b', n)).to(60).do((s, n) => medToggle(s, 'b', n));
    const m = boutMarks(d.s);
    expect(m.a.map(markText)).toEqual(['4']);
    expect(m.b.map(markText)).toEqual(['П-1', 'П-2', '✚']);
  });

  it('the result log carries the marks as pairs and the medical time per side', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'p2').do((s, n) => medToggle(s, 'b', n)).to(50);
    d.do((s, n) => medToggle(s, 'b', n)).hajime().to(60).add('a', 'tv');
    const rec = commitRecord(d.s, d.now, 123);
    expect(rec.log).toEqual({ a: [[5000, '2']], b: [[5000, '✚']], medA: 0, medB: 45_000 });
    expect(rec).toMatchObject({ win: 'a', type: 'chist', at: 123, note: '' });
  });
});

describe('result record', () => {
  it('regular time: the time used, rounded to whole seconds', () => {
    const d = drive('judo', { time: 120 }).hajime().to(47.4).add('b', 'i');
    expect(Board.result(d.s, d.now)).toMatchObject({
      aId: 'A1',
      bId: 'B2',
      win: 'b',
      type: 'ippon',
      sec: 47,
      gs: false,
      at: d.now,
      tatami: 2,
      b: { i: 1 },
    });
  });

  it('golden score: the whole regular time plus golden-score time', () => {
    const d = drive('judo', { time: 60 }).hajime().to(61).hajime().to(91.6).add('a', 'y');
    expect(Board.result(d.s, d.now)).toMatchObject({ sec: 91, gs: true, win: 'a', type: 'yuko' });
  });

  it('does not share score objects with the state', () => {
    const d = drive('judo').hajime().to(5).add('a', 'i');
    const r = Board.result(d.s, d.now);
    r.a.i = 7;
    expect(d.s.score.a.i).toBe(1);
  });
});

describe('leadSide', () => {
  it('never fails: a broken state has no leader', () => {
    expect(leadSide({} as BoutState)).toBeNull();
    expect(leadSide({ sport: 'sambo', score: null } as unknown as BoutState)).toBeNull();
  });
});

describe('samboCirclePts', () => {
  const res = (type: string, a: Record<string, number>, b: Record<string, number>): BoutResult => ({
    aId: 'A',
    bId: 'B',
    win: 'a',
    type,
    a: { p4: 0, p2: 0, p1: 0, w: 0, h4: 0, h2: 0, hold: 0, ...a },
    b: { p4: 0, p2: 0, p1: 0, w: 0, h4: 0, h2: 0, hold: 0, ...b },
    sec: 100,
    gs: false,
    at: 0,
    tatami: 1,
  });

  it.each([
    ['submission', res('sub', {}, {}), [4, 0]],
    ['clear advantage', res('adv', { p4: 2 }, {}), [4, 0]],
    ['no-show', res('fusen', {}, {}), [4, 0]],
    ['points 3 : 2', res('points', { p2: 1, p1: 1 }, { p2: 1 }), [3, 1]],
    ['points 3 : 0', res('points', { p2: 1, p1: 1 }, {}), [3, 0]],
    ['points 5 : 2, the loser\'s 2 only from the winner\'s warnings', res('points', { p4: 1, p1: 1, w: 3 }, {}), [3, 0]],
    ['points on equal totals (the last scorer)', res('points', { p2: 1 }, { p2: 1 }), [2, 0]],
    ['activity', res('act', {}, {}), [2, 0]],
    ['warnings', res('warn', {}, { w: 1 }), [2, 0]],
    ['judges\' decision', res('hantei', { p1: 1 }, { p1: 1 }), [2, 0]],
    ['points entered by hand with zeroed scores', res('points', {}, {}), [3, 1]],
  ])('%s', (_n, r, pair) => {
    expect(samboCirclePts(r, {})).toEqual(pair);
  });

  it('a result without score counters on a side counts as an ordinary win on points', () => {
    expect(samboCirclePts({ ...res('points', { p2: 1 }, {}), b: { w: 0 } }, null)).toEqual([3, 1]);
  });

  it('takes the tournament\'s table and reads a reversed pair the right way round', () => {
    const settings = { circle: { clean: [0, 5], pts: [2.5, 0.5], ptsNo: [3, 0], min: [1, 0] } };
    expect(samboCirclePts(res('chist', {}, {}), settings)).toEqual([5, 0]);
    expect(samboCirclePts(res('points', { p2: 1, p1: 1 }, { p2: 1 }), settings)).toEqual([2.5, 0.5]);
  });
});
