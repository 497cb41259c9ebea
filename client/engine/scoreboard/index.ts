// What the mat's screens (the scoreboard, the supervisor's screen) compute from a bout state and
// the categories: the screen to show, the figures of the 150 ms refresh, the sides, the head row,
// the mat's categories and the judge's bout record. Pure functions of documents and clock readings.
export { END_SHOW_MS, READY_SPLASH_MS, boardChoice, boutOf, matSituation } from './choice';
export type { BoardChoice, BoardScreen, MatSituation } from './choice';
export { boardFigures, fmtWatch, holdMarks } from './figures';
export type { BoardFigures, HoldFigure } from './figures';
export { leaderMark, nameWords, pairScale, sideCards, sidePoints, winnerOf } from './sides';
export type { NameWord, SideCards } from './sides';
export { boardHead, categoryHeading, gameName, isAgePart, stageLabel, stageName } from './heading';
export type { BoardHead } from './heading';
export { gamesStageNote, matCategories } from './mat-lists';
export type { MatCategory, StageNote } from './mat-lists';
export { RECORD_LEGENDS, WIN_DESCRIPTIONS, boutRecord } from './record';
export type { BoutRecordTable, PlacedMark, RecordRow } from './record';
