// Team competitions: team data, the draw of teams, the team match (line-up per weight, walk-overs,
// scoring and tie-breaks), team matches on the mats and the places of teams. Pure functions of
// documents, memoised by document identity.
export type {
  Decision, LineRecord, LineView, SideTotals, Team, TeamDraw, TeamMatchDoc, TeamMatchView, TeamResult, TeamScore, TeamSettings, TeamSystem, WinKind,
} from './types';
export { allTeamWeights, newTeamId, storedTeams, teamAgeGroup, teamData, teamMatchDocId, teamName, teamWeights, weightKey } from './data';
export { CLEAN_KINDS, WIN_KINDS, isWinKind, kindOfWin, qualityPoints, techPoints } from './kinds';
export { autoPick, clubCount, eligible } from './lineup';
export { WHY_CLEAN, WHY_HEAVIEST, WHY_QUALITY, WHY_TECH, WHY_TIME, decide, isComplete, lineViews, totalsOf } from './decide';
export { matchDoc, roundKey, teamCategories, teamEvent } from './event';
export type { TeamEvent, TeamPlaceRow } from './event';
export {
  TEXT_ADD_FIRST, TEXT_NEED_NAME, TEXT_NEED_TWO, TEXT_NEED_WEIGHT, TEXT_NO_WINNER,
  addTeam, chooseAthlete, drawTeams, finishMatch, fromPseudoCategory, manualDraw, removeTeam, reopenMatch, saveSetup, setMatchMat, spreadMatches,
  swapTeamSlots, teamResult, teamsFromClubs, toggleWin,
} from './edits';
export type { DrawPlan, MatchWrite, TeamSetup } from './edits';
