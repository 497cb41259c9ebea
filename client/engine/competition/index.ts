// The competition engine: categories and draw, bracket systems and result propagation, places
// and team standings. Pure functions of documents, memoised by document identity.
export { EMPTY, UNK } from './types';
export type {
  Bout, ResolvedBout, BoutStatus, ByeRecord, CategoryEntry, Category, Draw, DrawEntry, DrawnSystem, Marker, RandomSource, Ref,
  Participant, Stage, SystemKey,
} from './types';
export { SYSTEMS, STAGES, normChoice, resolveSystem, rrMaxOf, shownChoice, systemLabel, systemOptions } from './systems';
export type { SystemOption } from './systems';
export { WIN, WIN_SHORT, winKeys, winLabel, winShort, winTypes } from './win-types';
export { isPow2, lotNumber, nextPow2, seedOrder, seededRandom, shuffle } from './seeding';
export { pairOrder, pairRounds } from './bouts';
export { buildDraw, clubOrder, conflictScore, foursSizes, groupKey, leaderNumber } from './draw';
export { isAthlete, resolver } from './resolver';
export type { Resolver } from './resolver';
export { pointsOf } from './group-table';
export type { GroupRow, GroupTable } from './group-table';
export {
  CLEAN_WINS, lose2Alive, lose2Next, lose2Pts, lose2Ranks, lose2Stat, pen6Alive, pen6Next, pen6Pts, pen6Stat, withNextRound,
} from './points-systems';
export type { NextRound, PointsStat } from './points-systems';
export { computePlaces } from './places';
export type { PlaceRow, Places } from './places';
export { NO_CLUB, isTeamCategory, parseTeamPts, teamStandings, tournamentStandings } from './team-standings';
export type { Standing, TeamRow } from './team-standings';
export {
  GENDER_SHORT, categoryForSave, categoryList, categoryProgress, categoryTitle, changeSystem, drawCategory, drawEntries, drawOne,
  hasResults, isDrawn, planDrawAll,
} from './categories';
export type { DrawAllPlan } from './categories';
export {
  addTieBreak, canEnterResult, checkSeeds, clearResult, fixPlaces, leadersOffered, manualResult, resetPlaces, seedLabel, seedOptions,
  seedsAfterDraw, setManualOrder, slotClashes, swapSlots,
} from './overrides';
export { cyrGroups, groupLetter } from './labels';
export { mmss, scoreText } from './score-text';
export { BOX_H, BOX_STEP, BOX_W, BRACKET_COL, HEAD_H, QUARTER_GAP, bracketLayout } from './bracket-layout';
export type { BoxPos, BracketHeading, BracketLayout, BracketLink, BracketTree } from './bracket-layout';
