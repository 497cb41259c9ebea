// A bout driven the way the mat panel drives it: operations at a point of the bout's life, the
// 150 ms tick in between, every change written through the write path (so log entries get their
// bout times). Times are seconds from the start of the test.
import { Board, newBoard } from '../operations';
import { noShowRules, nsToggle } from '../stopwatches';
import { prepareWrite } from '../write-path';
import type { BoardSport, BoutState, Side } from '../types';

export const T0 = 1_750_000_000_000;
export const TICK_MS = 150;

export interface BoutOptions {
  /** Bout time, s. */
  time?: number;
  /** Golden-score limit, s (judo). */
  gs?: number;
  /** Games stage of the category. */
  stage?: string;
  /** Stage of the bout in the bracket. */
  boutStage?: string;
}

export function makeBout(sport: BoardSport, o: BoutOptions = {}): BoutState {
  return newBoard(
    { id: 'u13_m_66', stage: o.stage },
    { id: 'm7', stage: o.boutStage ?? 'main', label: 'Финал' },
    { id: 'A1', name: 'Иванов Иван', club: 'Спарта', region: 'Москва' },
    { id: 'B2', name: 'Петров Пётр', club: 'Динамо', region: 'Тула' },
    { time: o.time ?? 120, gs: o.gs ?? 0 },
    2,
    sport,
  );
}

export class Drive {
  /** Milliseconds since T0. */
  t = 0;
  writes = 0;

  constructor(public s: BoutState) {}

  get now(): number {
    return T0 + this.t;
  }

  /** Applies an operation now; a changed state is written. */
  do(op: (s: BoutState, now: number) => BoutState | null): this {
    const next = op(this.s, this.now);
    if (next && next !== this.s) this.write(next);
    return this;
  }

  private write(next: BoutState): void {
    this.s = prepareWrite(this.s, next, { now: this.now, local: this.now, own: null });
    this.writes++;
  }

  /** Moves the clock on to `sec` seconds, ticking like the panel. */
  to(sec: number): this {
    const end = Math.round(sec * 1000);
    while (this.t < end) {
      this.t = Math.min(end, this.t + TICK_MS);
      const next = noShowRules(this.s, this.now) ?? Board.tick(this.s, this.now);
      if (next) this.write(next);
    }
    return this;
  }

  hajime = (): this => this.do((s, n) => Board.hajime(s, n));
  mate = (): this => this.do((s, n) => Board.mate(s, n));
  osae = (side: Side): this => this.do((s, n) => Board.osae(s, side, n));
  toketa = (): this => this.do((s, n) => Board.toketa(s, n));
  pain = (side: Side): this => this.do((s, n) => Board.pain(s, side, n));
  painStop = (side?: Side): this => this.do((s, n) => Board.painStop(s, n, side));
  add = (side: Side, kind: string, delta = 1): this => this.do((s, n) => Board.add(s, side, kind, delta, n));
  finish = (side: Side, type: string): this => this.do((s, n) => Board.finishManual(s, side, type, n));
  reopen = (): this => this.do((s, n) => Board.reopen(s, n));
  adjust = (ms: number): this => this.do((s) => Board.adjust(s, ms));
  noShow = (side: Side): this => this.do((s, n) => nsToggle(s, side, n));

  /** Several scores at once. */
  score(side: Side, kind: string, times: number): this {
    for (let k = 0; k < times; k++) this.add(side, kind);
    return this;
  }
}

export const drive = (sport: BoardSport, o?: BoutOptions): Drive => new Drive(makeBout(sport, o));
