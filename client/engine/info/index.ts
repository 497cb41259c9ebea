// What the hall's overview screens (the information board, the head judge's screen) compute from
// the tournament: the board's mode, the newest results, the medal winners, the pages of the final
// slide show, a mat's weight list and the score text of a side. Pure, memoised by document identity.
export { boardMode, finalPages, medalCategories, newestResults, podiumOf, shownPage } from './board';
export type { FinalPage, InfoMode, NewestResult, Podium, PodiumRow } from './board';
export { matWeightText, sideScoreText } from './texts';
