// Random timekeepers: whatever is pressed in whatever order, the invariants of a bout hold.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { gsMs, osaeMs, painMs, remainMs, watchMs } from './clock';
import { Board } from './operations';
import { medToggle, noShowRules, nsReset, nsToggle, startBout } from './stopwatches';
import { makeBout, T0 } from './testing/driver';
import type { BoardSport, BoutState, Side } from './types';
import { prepareWrite, pushUndo, undoBoard } from './write-path';

type Op =
  | { k: 'hajime' | 'mate' | 'toketa' | 'reopen' | 'tick' | 'noShow' | 'start' | 'undo' }
  | { k: 'osae' | 'pain' | 'painStop' | 'ns' | 'nsReset' | 'med'; side: Side }
  | { k: 'add'; side: Side; kind: string; delta: 1 | -1 }
  | { k: 'adjust'; ms: number }
  | { k: 'finish'; side: Side; type: string };

const side = fc.constantFrom<Side>('a', 'b');
const KINDS = ['i', 'w', 'y', 's', 'h', 'p4', 'p2', 'p1', 'p', 'tv', 'sub', 'act', 'bogus'];

const op: fc.Arbitrary<Op> = fc.oneof(
  fc.constantFrom('hajime', 'mate', 'toketa', 'reopen', 'tick', 'noShow', 'start', 'undo').map((k) => ({ k }) as Op),
  fc.record({ k: fc.constantFrom('osae', 'pain', 'painStop', 'ns', 'nsReset', 'med'), side }) as fc.Arbitrary<Op>,
  fc.record({ k: fc.constant('add'), side, kind: fc.constantFrom(...KINDS), delta: fc.constantFrom<1 | -1>(1, 1, 1, -1) }) as fc.Arbitrary<Op>,
  fc.record({ k: fc.constant('adjust'), ms: fc.constantFrom(-10_000, -1000, 1000, 10_000) }) as fc.Arbitrary<Op>,
  fc.record({ k: fc.constant('finish'), side, type: fc.constantFrom('hantei', 'kiken', 'ippon') }) as fc.Arbitrary<Op>,
);

/** A step: an operation after some time, seen by a panel whose offset estimate may have moved. */
const step = fc.record({ op, dt: fc.integer({ min: 0, max: 25_000 }), own: fc.option(fc.integer({ min: -3000, max: 3000 }), { nil: null }) });

function deepFreeze<T>(o: T): T {
  if (o && typeof o === 'object' && !Object.isFrozen(o)) {
    Object.freeze(o);
    for (const v of Object.values(o)) deepFreeze(v);
  }
  return o;
}

function apply(s: BoutState, o: Op, now: number): BoutState | null {
  switch (o.k) {
    case 'hajime':
      return Board.hajime(s, now);
    case 'mate':
      return Board.mate(s, now);
    case 'toketa':
      return Board.toketa(s, now);
    case 'reopen':
      return Board.reopen(s, now);
    case 'tick':
      return Board.tick(s, now);
    case 'noShow':
      return noShowRules(s, now);
    case 'start':
      return startBout(s, now);
    case 'osae':
      return Board.osae(s, o.side, now);
    case 'pain':
      return Board.pain(s, o.side, now);
    case 'painStop':
      return Board.painStop(s, now, o.side);
    case 'ns':
      return nsToggle(s, o.side, now);
    case 'nsReset':
      return nsReset(s, o.side);
    case 'med':
      return medToggle(s, o.side, now);
    case 'add':
      return Board.add(s, o.side, o.kind, o.delta, now);
    case 'adjust':
      return Board.adjust(s, o.ms);
    case 'finish':
      return Board.finishManual(s, o.side, o.type, now);
    default:
      return null;
  }
}

function checkClocks(s: BoutState, now: number): void {
  for (const t of [now, now - 40_000, now + 400_000]) {
    for (const v of [remainMs(s, t), gsMs(s, t), osaeMs(s, t), painMs(s, t), painMs(s, t, 'a'), watchMs(s.ns?.a, t), watchMs(s.med?.b, t)]) {
      expect(v).toBeGreaterThanOrEqual(0);
    }
  }
  expect(s.time.remain).toBeGreaterThanOrEqual(0);
  expect(s.time.remain).toBeLessThanOrEqual(s.time.limit);
  expect(s.time.gsMs).toBeGreaterThanOrEqual(0);
}

function checkScores(s: BoutState): void {
  for (const x of ['a', 'b'] as const) {
    const sc = s.score[x];
    for (const v of Object.values(sc)) expect(v).toBeGreaterThanOrEqual(0);
    if (s.sport === 'sambo') {
      expect(sc.hold).toBe(4 * (sc.h4 ?? 0) + 2 * (sc.h2 ?? 0));
      expect(sc.hold).toBeLessThanOrEqual(4);
      expect(sc.w).toBeLessThanOrEqual(4);
    }
    if (s.sport === 'games') expect(sc.w).toBeLessThanOrEqual(3);
    if (s.sport === 'judo') expect(sc.h).toBeLessThanOrEqual(1);
  }
}

describe('bout invariants over random operation sequences', () => {
  it('inputs never change, clocks never go negative, an ended bout stays ended, seq rises', () => {
    fc.assert(
      fc.property(
        fc.constantFrom<BoardSport>('judo', 'sambo', 'games'),
        fc.constantFrom('s1', 's2'),
        fc.array(step, { minLength: 1, maxLength: 60 }),
        (sport, stage, steps) => {
          let s = deepFreeze(makeBout(sport, { time: 60, gs: 30, stage }));
          let stack: BoutState[] = [];
          let t = T0;
          for (const { op: o, dt, own } of steps) {
            t += dt;
            let next: BoutState | null;
            if (o.k === 'undo') {
              const popped = stack[stack.length - 1];
              if (!popped) continue;
              stack = stack.slice(0, -1);
              next = undoBoard(s, deepFreeze(popped), t);
            } else {
              const before = JSON.stringify(s);
              next = apply(s, o, t);
              expect(JSON.stringify(s)).toBe(before);
              if (s.phase === 'end' && o.k !== 'reopen') expect(next?.phase ?? 'end').toBe('end');
            }
            if (!next || next === s) continue;
            if (o.k !== 'undo') stack = pushUndo(stack, s);
            const written = deepFreeze(prepareWrite(s, next, { now: t, local: t + (own ?? 0), own }));
            expect(written.seq).toBeGreaterThan(s.seq);
            checkClocks(written, t);
            checkScores(written);
            s = written;
          }
        },
      ),
      { numRuns: 400 },
    );
  });
});
