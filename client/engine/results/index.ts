// Results, result files and tournament copies: pure functions of tournament data.
export { drawnCategories, resultRows, placeText, titleWithGroup, levelText } from './rows';
export type { ResultRow, ResultCategory, TournamentData } from './rows';
export { cellText, quotedCell, plainCell, csvFile } from './csv';
export { SITE_SPORT, dmyDate, fedTable, fedXlsx, FED_COLUMNS, resultsCsv, siteCsv, siteData, siteSignature, surnameUpper, titleParts } from './site';
export type { SiteData, SiteRow } from './site';
export {
  COPY_MAX_BYTES, HALL_FIELDS, TEXT_COPY_BROKEN, TEXT_COPY_TOO_BIG, TEXT_NOT_A_COPY, copyText, hallSettings, readCopy, textOtherSport,
  tournamentSummary, withoutHallFields, withoutPin,
} from './copy';
export type { CopyReading, Summary } from './copy';
