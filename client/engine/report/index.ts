// The head judge's report set: its figures and words.
export { GENDER_SHORT_PRINT, GENDER_WORD, drawNumbers, mandateTables, reportFigures, weighGroups, weighedAthletes } from './figures';
export type { MandateTable, ReportData, ReportFigures, WeighGroup } from './figures';
export { dateInWords, dayBefore, normRank, plural, rankCompare, rankText, weightOrder } from './words';
