// The schedule of the mats: distribution over mats, running order, the queue each mat calls
// from, rest, the final block, expected start times and the estimates of bouts and time. Pure
// functions of documents and the hall clock, memoised by document identity.
export {
  DEFAULT_BOUT_S, DEFAULT_GAP_MIN, HALF_MINUTE_MS, MAT_ORDERS, REGLAMENTS,
  anyGroupStart, boutMinutes, boutSeconds, fmtDuration, gapMin, groupStartAt, matCount, matOrderOf, minRestMs, reglamentLabel, reglamentOf,
} from './rules';
export type { MatOrder, Reglament } from './rules';
export { athletesOf, estimateBouts } from './estimate';
export type { BoutEstimate, ScheduleCategory } from './estimate';
export { categoryBouts, isFinalBlock } from './category-bouts';
export type { BoutInfo, CategoryBouts } from './category-bouts';
export { lastBoutTimes, restDueMs, restKey, restMinutes } from './rest';
export { finalBlock, finalsCard, finalsHold, finalsOpenNow } from './finals';
export type { FinalBlock, FinalsCard } from './finals';
export { expectedStarts, matQueue, matUpcoming, schedule } from './queue';
export type { CategoryTimes, MatDocs, QueueItem, Schedule, Wait } from './queue';
export { isMatByHand, matReserve, matReserveOptions, setCategoryMat, setMatReserve, spread } from './spread';
export type { SpreadPlan } from './spread';
export { matPlan } from './plan';
export type { MatPlan, PlanBox, PlanCategory } from './plan';
export { timeEstimate } from './time-estimate';
export type { TimeEstimate, TimeRow } from './time-estimate';
