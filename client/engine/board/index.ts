// The match board engine: the rules of one bout for judo, sambo and the children's games, the
// clock helpers every mat screen shows it with, and the pure parts of the panel's write path.
export type {
  AthleteSnapshot,
  BoardAgeGroup,
  BoardBout,
  BoardCategory,
  BoardSport,
  BoardTime,
  BoutMark,
  BoutResult,
  BoutResultLog,
  BoutState,
  LogEntry,
  Phase,
  PainHolds,
  Score,
  Side,
  Stopwatch,
} from './types';
export { Board, newBoard } from './operations';
export { boutTime, clone, fmtClock, gsMs, osaeMs, painAny, painMs, painStart, remainMs, watchMs } from './clock';
export { gamesDecision, gamesPts, gPts, lastScorer, leader, leadSide, penLabel, samboDecision, samboPts, techPts } from './points';
export { medMs, medToggle, noShowMs, noShowRules, nsReset, nsToggle, startBout } from './stopwatches';
export { boutMarks, markText, resultLog } from './marks';
export { circleClass, samboCirclePts } from './circle';
export type { CircleClass } from './circle';
export { SAMBO_CIRCLE } from '../presets';
export { GAMES_PEN, HOLD_FULL_MS, HOLD_HALF_MS, HOLD_YUKO_MS, PAIN_LIMIT_MS, SAMBO_PEN, UNDO_LIMIT } from './constants';
export { hallClock, latestReading, matClock, newClockMemo, observeState } from './time-base';
export type { MatClockInput, MatClockMemo } from './time-base';
export { commitKey, commitRecord, nextSeq, prepareWrite, pushUndo, sameBout, shiftReadings, undoBoard } from './write-path';
export type { WriteContext } from './write-path';
