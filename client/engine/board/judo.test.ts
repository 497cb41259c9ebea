import { describe, expect, it } from 'vitest';
import { gsMs, remainMs } from './clock';
import { leader } from './points';
import { drive } from './testing/driver';

describe('judo: scores and penalties that end the bout', () => {
  it.each([
    ['third shido', (d: ReturnType<typeof drive>) => d.score('a', 's', 3), 'b', 'hansoku'],
    ['hansoku-make', (d: ReturnType<typeof drive>) => d.add('b', 'h'), 'a', 'hansoku'],
    ['ippon', (d: ReturnType<typeof drive>) => d.add('b', 'i'), 'b', 'ippon'],
    ['second waza-ari (awasete)', (d: ReturnType<typeof drive>) => d.add('a', 'w').add('b', 'y').add('a', 'w'), 'a', 'awasete'],
  ])('%s', (_name, act, winner, type) => {
    const d = drive('judo').hajime().to(10);
    act(d);
    expect(d.s).toMatchObject({ phase: 'end', winner, winType: type, bell: 1 });
    expect(d.s.time.running).toBe(false);
    expect(d.s.log.at(-1)).toMatchObject({ e: 'end', side: winner, type });
  });

  it('two shido, a waza-ari and a yuko end nothing', () => {
    const d = drive('judo').hajime().to(5).score('a', 's', 2).add('b', 'w').add('a', 'y');
    expect(d.s.phase).toBe('live');
  });

  it('both sides penalised out go to decision', () => {
    const d = drive('judo').hajime().to(5).score('a', 's', 3);
    expect(d.s.winner).toBe('b');
    d.reopen().add('b', 'h');
    expect(d.s).toMatchObject({ phase: 'decision', winner: null, bell: 2 });
  });

  it('removing a score never ends a bout, and a counter never goes below 0', () => {
    const d = drive('judo').hajime().to(5).add('a', 'w').add('a', 'w', -1);
    expect(d.s.score.a.w).toBe(0);
    const before = d.s;
    d.add('a', 'w', -1);
    expect(d.s).toBe(before);
  });

  it('refuses every score once the bout has ended', () => {
    const d = drive('judo').hajime().to(5).add('a', 'i');
    const ended = d.s;
    d.add('b', 'i').add('a', 's');
    expect(d.s).toBe(ended);
  });
});

describe('judo: time up', () => {
  it.each([
    ['waza-ari against yuko', [['a', 'w'], ['b', 'y'], ['b', 'y']], 'a', 'waza'],
    ['yuko against shido', [['b', 'y'], ['a', 's'], ['a', 's']], 'b', 'yuko'],
  ] as const)('the leader wins: %s', (_n, scores, winner, type) => {
    const d = drive('judo', { time: 60 }).hajime().to(10);
    for (const [side, kind] of scores) d.add(side, kind);
    d.to(61);
    expect(d.s).toMatchObject({ phase: 'end', winner, winType: type });
    expect(d.s.time.remain).toBe(0);
  });

  it('equal scores enter golden score (shido never decides); its clock counts up from 0:00', () => {
    const d = drive('judo', { time: 60 }).hajime().to(10).add('a', 'y').add('b', 'y').score('a', 's', 2).to(61);
    expect(d.s).toMatchObject({ phase: 'paused', gs: true, bell: 1, winner: null });
    expect(d.s.log.at(-1)).toMatchObject({ e: 'gs' });
    expect(gsMs(d.s, d.now)).toBe(0);
    d.to(70).hajime().to(75);
    expect(gsMs(d.s, d.now)).toBe(5000);
    expect(remainMs(d.s, d.now)).toBe(0);
  });

  it('time runs out while the timekeeper stops: mate at 0:00 applies the time-up rules', () => {
    const d = drive('judo', { time: 30 }).hajime().to(10).add('b', 'w').to(27).osae('a').to(33);
    // The hold keeps the bout live past the end of regular time.
    expect(d.s.phase).toBe('live');
    d.mate();
    // 6 s of hold (yuko) is not enough against a waza-ari.
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'waza' });
    expect(d.s.score.a.y).toBe(1);
  });
});

describe('judo: golden score', () => {
  const toGs = (gs = 0) => drive('judo', { time: 60, gs }).hajime().to(61).hajime();

  it.each([
    ['waza-ari', 'w', 'waza'],
    ['yuko', 'y', 'yuko'],
    ['ippon', 'i', 'ippon'],
  ])('the first %s wins at once', (_n, kind, type) => {
    const d = toGs().to(70).add('b', kind);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: type });
  });

  it('a shido does not win, the third one does', () => {
    const d = toGs().add('a', 's').add('a', 's');
    expect(d.s.phase).toBe('live');
    d.add('a', 's');
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'hansoku' });
  });

  it('a hold ends by itself at 5 s with a yuko, and wins', () => {
    const d = toGs().to(65).osae('a').to(69.9);
    expect(d.s.phase).toBe('live');
    d.to(70.2);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'yuko' });
    expect(d.s.osae.side).toBeNull();
  });

  it('with a limit of 60 s goes to decision when golden-score time reaches it', () => {
    const d = toGs(60).to(100);
    expect(d.s.phase).toBe('live');
    d.mate().to(110).hajime().to(130.9);
    expect(d.s.phase).toBe('live');
    d.to(131.1);
    expect(d.s).toMatchObject({ phase: 'decision', winner: null, bell: 2 });
    expect(d.s.time.gsMs).toBe(60_000);
  });

  it('with a limit of 0 never goes to decision', () => {
    const d = toGs(0).to(61 + 600);
    expect(d.s.phase).toBe('live');
    expect(gsMs(d.s, d.now)).toBe(600_000);
  });
});

describe('judo: holds', () => {
  it.each([
    [4.9, null],
    [5, 'y'],
    [9.9, 'y'],
    [10, 'w'],
    [19.9, 'w'],
  ])('a hold broken after %s s scores %s', (sec, kind) => {
    const d = drive('judo').hajime().to(10).osae('b').to(10 + sec).toketa();
    expect(d.s.osae.side).toBeNull();
    const osae = d.s.log.filter((e) => e.e === 'osae');
    if (!kind) expect(osae).toHaveLength(0);
    else {
      expect(d.s.score.b[kind]).toBe(1);
      expect(osae).toEqual([expect.objectContaining({ side: 'b', kind, ms: sec * 1000 })]);
    }
  });

  it('ends by itself at 20 s with an ippon', () => {
    const d = drive('judo').hajime().to(10).osae('a').to(29.9);
    expect(d.s.phase).toBe('live');
    d.to(30.1);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'ippon' });
  });

  it('a holder with a waza-ari is stopped at 10 s and wins by awasete', () => {
    const d = drive('judo').hajime().to(5).add('a', 'w').osae('a').to(14.9);
    expect(d.s.phase).toBe('live');
    d.to(15.1);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'a', winType: 'awasete' });
  });

  it('a hold running when regular time ends keeps running and gives ippon at 20 s', () => {
    const d = drive('judo', { time: 60 }).hajime().to(50).osae('b').to(65);
    expect(d.s.phase).toBe('live');
    expect(remainMs(d.s, d.now)).toBe(0);
    d.to(70.2);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'ippon' });
  });

  it('a hold of 12 s broken after time ran out gives waza-ari, then the time-up rules decide', () => {
    const d = drive('judo', { time: 60 }).hajime().to(10).add('a', 'y').to(55).osae('b').to(67).toketa();
    expect(d.s.score.b.w).toBe(1);
    expect(d.s).toMatchObject({ phase: 'end', winner: 'b', winType: 'waza' });
  });

  it('a hold cannot be switched to the other side; pressing the holder again ends it', () => {
    const d = drive('judo').hajime().to(10).osae('a');
    const holding = d.s;
    d.osae('b');
    expect(d.s).toBe(holding);
    d.to(16).osae('a');
    expect(d.s.osae.side).toBeNull();
    expect(d.s.score.a.y).toBe(1);
  });

  it('mate awards a running hold', () => {
    const d = drive('judo').hajime().to(10).osae('a').to(21).mate();
    expect(d.s).toMatchObject({ phase: 'paused' });
    expect(d.s.score.a.w).toBe(1);
  });

  it('leader compares ippon, then waza-ari, then yuko', () => {
    const d = drive('judo').hajime().to(1).score('a', 'y', 3).add('b', 'w');
    expect(leader(d.s)).toEqual({ side: 'b', kind: 'w' });
  });
});
