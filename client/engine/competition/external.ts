// What the competition engine takes from the board engine and from the participants' helpers.
export { GAMES_PEN, SAMBO_PEN, samboCirclePts, techPts } from '../board';
export type { BoutResult } from '../board';
export { catId, weightLabel } from '../athletes';
