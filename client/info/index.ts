export { setInfoPageTurn, interludeAtPageTurn } from './interlude';
export type { InfoPageTurn } from './interlude';
