// The competition engine `JE`: pure operations over plain documents, shared by every screen.
// It is bundled as its own part of the page and published as the global `JE`; every engine
// module adds its exports here.
export {
  DEFAULT_SETTINGS, GAMES_EXTRA, GAMES_MAX_AGES, SAMBO_CIRCLE, CIRCLE_KEYS, CIRCLE_LABELS, DEFAULT_TEAM_PTS, SPORT_IDS,
  addablePresets, circlePoints, groupName, normDisc, normSport, presetAges, startingAges,
} from './presets';
export type { CircleKey } from './presets';
export { DISC_IDS, DISC_NAMES, SPORT_NAMES, matTitle, sportWords } from './sports';
export { EffectiveSettingsCache, effectiveSettingsOf, referenceYear } from './settings';
export { localDate } from './dates';
export { buildHallArchive, isExecutable, MODE_DIR, MODE_EXEC, MODE_FILE } from './hall-archive';
export type { ArchiveFile } from './hall-archive';
export type { SportWords } from './sports';
export { LEVELS, FIRST_YEAR, ageGroupFor, catId, duplicateKey, fmtDob, genderOf, normWeight, parseDob, parseYear, regroupAthletes, shortName, weightFor, weightLabel, weightList } from './athletes';
export { WorkbookError, decodeText, mapHeader, parseDelimited, parseRoster, readTableFile, readXlsx, recogniseColumns, rosterFromFile, serialToDate } from './roster';
export type { RecognisedTable, RosterResult, RosterRow, Sheet, TableFileResult, XmlParser } from './roster';
export { demo, femaleSurname, sampleGenerator } from './demo';
export type { DemoOptions, DemoPlan } from './demo';
export { cellRef, makeXlsx, sheetName, storedZip, xmlText } from './xlsx-writer';
export type { CellValue, XlsxOptions } from './xlsx-writer';
export {
  Board, newBoard, boutTime, clone, fmtClock, gsMs, osaeMs, painAny, painMs, painStart, remainMs, watchMs,
  gamesDecision, gamesPts, gPts, lastScorer, leader, leadSide, penLabel, samboDecision, samboPts, techPts,
  medMs, medToggle, noShowMs, noShowRules, nsReset, nsToggle, startBout, boutMarks, markText, resultLog,
  circleClass, samboCirclePts, GAMES_PEN, HOLD_FULL_MS, HOLD_HALF_MS, HOLD_YUKO_MS, PAIN_LIMIT_MS, SAMBO_PEN, UNDO_LIMIT,
  hallClock, latestReading, matClock, newClockMemo, observeState,
  commitKey, commitRecord, nextSeq, prepareWrite, pushUndo, sameBout, shiftReadings, undoBoard,
} from './board';
export type {
  AthleteSnapshot, BoardAgeGroup, BoardBout, BoardCategory, BoardSport, BoardTime, BoutMark, BoutResult, BoutResultLog,
  BoutState, CircleClass, LogEntry, MatClockInput, MatClockMemo, Phase, PainHolds, Score, Side, Stopwatch, WriteContext,
} from './board';
export * from './competition';
export {
  SCALE_BUFFER_CAP, DEFAULT_MIN_KG, DEFAULT_SCALE_SETTINGS, EMPTY_MARGIN_KG, SCALE_LOG_CAP, PARITY_WORDS, PLAUSIBLE_MAX_KG, PLAUSIBLE_MIN_KG, SCALE_POLL_MS,
  SCALE_BAUDS, SCALE_PROTOCOLS, SCALE_PROTOCOL_IDS, STEADY_KG, STEADY_MS, TEXT_COMMAND_ERROR,
  appendScaleLog, armedAutoFix, autoFixStep, crc16xmodem, disarmedAutoFix, isPlausibleWeight, isScaleProtocol, lineSettings, scaleLogEntry,
  parseMk100, parseMk2, parseScaleBuffer, parseText, parseTextLine, readScaleSettings, receiveChunk, roundKg, scaleRequest, unknownCodeNote,
} from './scales';
export type { AutoFixState, LineSettings, ScaleLogDirection, ScaleLogEntry, ParseResult, ScaleProtocol, ScaleProtocolDef, ScaleReading, ScaleSettings, SerialParity } from './scales';
export * from './schedule';
export * from './scoreboard';
export * from './results';
export * from './teams';
export * from './report';
export * from './ads';
export * from './info';
