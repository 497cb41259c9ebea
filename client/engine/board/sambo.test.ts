import { describe, expect, it } from 'vitest';
import { remainMs } from './clock';
import { boutMarks, markText } from './marks';
import { samboPts } from './points';
import { noShowMs } from './stopwatches';
import { drive, makeBout } from './testing/driver';

describe('sambo: hold accounting', () => {
  it('12 s, 15 s, 15 s, 25 s: 2 + 2, nothing, then one 4-point hold; the record crosses out both 2s', () => {
    const d = drive('sambo', { time: 300 }).hajime();
    const hold = (from: number, secs: number) => d.to(from).osae('a').to(from + secs).toketa();
    hold(10, 12);
    expect(d.s.score.a).toMatchObject({ h2: 1, hold: 2 });
    hold(30, 15);
    expect(d.s.score.a).toMatchObject({ h2: 2, hold: 4 });
    const logged = d.s.log.length;
    hold(60, 15);
    expect(d.s.score.a).toMatchObject({ h2: 2, hold: 4 });
    // The hold that scored nothing left only its start in the log.
    expect(d.s.log.slice(logged).map((e) => e.e)).toEqual(['osae-start']);
    hold(90, 19.9).to(120);
    expect(d.s.score.a).toMatchObject({ h4: 0, h2: 2, hold: 4 });
    hold(130, 25);
    expect(d.s.score.a).toMatchObject({ h4: 1, h2: 0, hold: 4 });
    expect(boutMarks(d.s).a.map(markText)).toEqual(['(2)✗', '(2)✗', '(4)']);
    // After a 4-point hold, even a full one scores nothing.
    hold(170, 20.5);
    expect(d.s.score.a).toMatchObject({ h4: 1, h2: 0, hold: 4 });
    expect(samboPts(d.s, 'a')).toBe(4);
  });

  it('a hold ends by itself at 20 s with 4 points', () => {
    const d = drive('sambo').hajime().to(5).osae('b').to(24.9);
    expect(d.s.osae.side).toBe('b');
    d.to(25.1);
    expect(d.s.osae.side).toBeNull();
    expect(d.s.score.b).toMatchObject({ h4: 1, hold: 4 });
    expect(d.s.phase).toBe('live');
  });

  it('regular time running out during a hold awards the hold by its duration, then decides', () => {
    const d = drive('sambo', { time: 60 }).hajime().to(48).osae('b').to(60.2);
    expect(d.s.score.b).toMatchObject({ h2: 1, hold: 2 });
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'points' });
  });

  it('a hold counts only up to the end of regular time', () => {
    // 9.95 s of hold when time runs out: seen on a tick after 10 s, it must still score nothing.
    const d = drive('sambo', { time: 60 }).hajime().to(50.05).osae('a').to(60.3);
    expect(d.s.score.a.hold).toBe(0);
    expect(d.s.phase).toBe('decision');
  });
});

describe('sambo: automatic ends', () => {
  it('8 points of difference end the bout at once with "adv"', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'p4').add('b', 'p1').add('a', 'p4');
    expect(d.s.phase).toBe('live');
    d.add('a', 'p1');
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'adv' });
  });

  it('the opponent\'s warnings count towards the 8 points', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'p4').add('a', 'p2').score('b', 'w', 3);
    expect(samboPts(d.s, 'a')).toBe(8);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'adv' });
  });

  it('the fourth warning removes the athlete ("snyat"); both at four go to decision', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'p4').add('b', 'p4').score('b', 'w', 3);
    expect(d.s.phase).toBe('live');
    d.score('a', 'w', 3).add('b', 'w');
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'snyat' });
    d.reopen().add('a', 'w');
    expect(d.s).toMatchObject({ phase: 'decision', winner: null });
    expect(d.s.score.a.w).toBe(4);
  });

  it.each([
    ['tv', 'chist'],
    ['sub', 'sub'],
  ])('"%s" finishes the bout with "%s"', (kind, type) => {
    const d = drive('sambo').hajime().to(5).add('b', kind);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: type });
  });
});

describe('sambo: pain holds', () => {
  it('at 60 s a pain hold stops the bout with a beep', () => {
    const d = drive('sambo', { time: 240 }).hajime().to(10).pain('a').to(69.9);
    expect(d.s.phase).toBe('live');
    d.to(70.1);
    expect(d.s).toMatchObject({ phase: 'paused', beep: 1, bell: 0 });
    expect(d.s.pain).toEqual({ a: 0, b: 0 });
    expect(d.s.time.running).toBe(false);
    expect(d.s.log.at(-1)).toMatchObject({ e: 'pain-end', side: 'a' });
  });

  it('both sides may hold at once; the longer one reaches the limit', () => {
    const d = drive('sambo', { time: 240 }).hajime().to(10).pain('a').to(30).pain('b').to(70.2);
    expect(d.s).toMatchObject({ phase: 'paused', beep: 1 });
    expect(d.s.log.filter((e) => e.e === 'pain-end').map((e) => e.side)).toEqual(['a', 'b']);
  });

  it('regular time out during a pain hold cuts it and goes to time up instead', () => {
    const d = drive('sambo', { time: 60 }).hajime().to(5).add('b', 'p1').to(30).pain('a').to(60.2);
    expect(d.s.log.some((e) => e.e === 'pain-cancel' && e.side === 'a')).toBe(true);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'points', beep: 0 });
  });

  it('a pain hold stopped after time ran out leads to time up', () => {
    const d = drive('sambo', { time: 60 }).hajime().to(50).pain('a').painStop();
    expect(d.s.phase).toBe('live');
    expect(d.s.pain).toEqual({ a: 0, b: 0 });
  });

  it('reads the older single-hold form', () => {
    const s = { ...makeBout('sambo'), phase: 'live' as const, pain: { side: 'b' as const, since: 1000 } };
    const d = drive('sambo');
    d.s = s;
    d.pain('b');
    expect(d.s.pain).toEqual({ a: 0, b: 0 });
  });
});

describe('sambo: time up', () => {
  type Act = (d: ReturnType<typeof drive>) => unknown;
  it.each<[string, Act, 'a' | 'b' | null, string | null]>([
    ['more points', (d) => d.add('a', 'p2').add('b', 'p1'), 'a', 'points'],
    ['points from the opponent\'s warnings', (d) => d.add('a', 'p1').score('a', 'w', 3), 'b', 'points'],
    ['equal points, more technical points', (d) => d.add('a', 'p1').add('b', 'p2').score('b', 'w', 2), 'b', 'points'],
    ['equal points, more 4-point actions', (d) => d.add('a', 'p4').score('b', 'p2', 2), 'a', 'points'],
    ['a 4-point hold counts as a 4-point action', (d) => d.to(10).osae('b').to(31).score('a', 'p2', 2), 'b', 'points'],
    ['equal up to 2-point actions', (d) => d.add('a', 'p2').add('a', 'p2').score('b', 'p1', 2).add('b', 'p2'), 'a', 'points'],
    ['equal everything: the last scorer', (d) => d.add('a', 'p2').add('b', 'p2'), 'b', 'points'],
    ['a removed score does not count as the last one', (d) => d.add('a', 'p2').add('b', 'p2').add('b', 'p1').add('b', 'p1', -1).add('a', 'p1').add('a', 'p1', -1), 'b', 'points'],
    ['nobody scored: fewer warnings', (d) => d.add('a', 'w'), 'b', 'warn'],
    ['then activity', (d) => d.add('b', 'act'), 'b', 'act'],
    ['nothing at all: decision', () => undefined, null, null],
  ])('%s', (_name, act, winner, type) => {
    const d = drive('sambo', { time: 120 }).hajime().to(1);
    act(d);
    d.to(121);
    if (winner) expect(d.s).toMatchObject({ phase: 'end', winner, winType: type });
    else expect(d.s).toMatchObject({ phase: 'decision', winner: null, bell: 1 });
    expect(remainMs(d.s, d.now)).toBe(0);
  });
});

describe('sambo: activity', () => {
  it('is given once, never to the other side while held, and can be given again after withdrawal', () => {
    const d = drive('sambo').hajime().to(5).add('a', 'act');
    expect(d.s).toMatchObject({ activity: 'a', actUsed: true });
    const held = d.s;
    d.add('b', 'act').add('a', 'act').add('b', 'act', -1);
    expect(d.s).toBe(held);
    d.add('a', 'act', -1);
    expect(d.s).toMatchObject({ activity: null, actUsed: false });
    d.add('b', 'act');
    expect(d.s.activity).toBe('b');
    d.add('b', 'act', -1).add('b', 'act');
    expect(d.s.activity).toBe('b');
    expect(boutMarks(d.s).b.map(markText)).toEqual(['А']);
  });
});

describe('sambo: bout time and no-show', () => {
  it('a repechage bout of a 240 s age group runs 180 s', () => {
    expect(makeBout('sambo', { time: 240, boutStage: 'rep' }).time.limit).toBe(180_000);
    expect(makeBout('sambo', { time: 240 }).time.limit).toBe(240_000);
    expect(makeBout('judo', { time: 240, boutStage: 'rep' }).time.limit).toBe(240_000);
  });

  it('a warning after 30 s, three after 90 s, defeat at 2 minutes', () => {
    const d = drive('sambo').noShow('b').to(29.9);
    expect(d.s.score.b.w).toBe(0);
    d.to(30.1);
    expect(d.s.score.b.w).toBe(1);
    d.to(89.9);
    expect(d.s.score.b.w).toBe(2);
    d.to(90.1);
    expect(d.s.score.b.w).toBe(3);
    expect(d.s.phase).toBe('ready');
    d.to(120.1);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'fusen' });
    expect(d.s.ns?.b).toMatchObject({ start: 0, pen: 3 });
    expect(noShowMs(d.s, 'b', d.now)).toBeGreaterThanOrEqual(120_000);
  });

  it('a stopped no-show watch keeps its time and given warnings', () => {
    const d = drive('sambo').noShow('a').to(40).noShow('a').to(200);
    expect(d.s.score.a.w).toBe(1);
    expect(noShowMs(d.s, 'a', d.now)).toBe(40_000);
    d.noShow('a').to(240);
    // 80 s in all: two warnings, no more.
    expect(d.s.score.a.w).toBe(2);
  });

  it('in judo the no-show watch only measures time', () => {
    const d = drive('judo').noShow('a').to(200);
    expect(d.s).toMatchObject({ phase: 'ready' });
    expect(d.s.score.a.s).toBe(0);
    expect(noShowMs(d.s, 'a', d.now)).toBe(200_000);
  });
});
