// What one render of the panel reads: the mat, its bout at the mat clock, the categories and the
// schedule of the mats. Every figure comes from the replica through the engine's memoised readings.
import { JE, type BoutState, type Category, type EngineApi, type ScreenContext, type SportWords } from '../../foundation';
import { matBoards } from '../board-binding';
import { boutSport, type PanelSport } from './words';

export type CategoryEntry = ReturnType<EngineApi['categoryList']>[number];
export type MatSchedule = ReturnType<EngineApi['schedule']>;
export type QueueItem = ReturnType<MatSchedule['queue']>[number];

export interface PanelView {
  ctx: ScreenContext;
  mat: number;
  board: BoutState | null;
  /** The mat clock in the bout's time base (readings of the bout state). */
  now: number;
  /** The hall clock (result times, rest). */
  hall: number;
  sport: PanelSport;
  words: SportWords;
  list: readonly CategoryEntry[];
  sched: MatSchedule;
}

let teamCategories: (ctx: ScreenContext) => readonly Category[] = () => [];

/** Team meets show their bouts to the mats as categories; their part gives them here. */
export function setTeamCategories(fn: (ctx: ScreenContext) => readonly Category[]): void {
  teamCategories = fn;
}

export function categoriesOf(ctx: ScreenContext): readonly CategoryEntry[] {
  const teams = teamCategories(ctx);
  // Without team meets the list is the one every other screen reads (the same memo).
  return JE().categoryList(ctx.state.athletes, ctx.state.cats, ctx.settings, teams.length ? teams : undefined);
}

export function scheduleOf(ctx: ScreenContext): MatSchedule {
  return JE().schedule(categoriesOf(ctx), ctx.settings, ctx.state.tatami);
}

export function panelView(ctx: ScreenContext): PanelView {
  const mat = ctx.ui.tat;
  const board = matBoards.board(mat);
  const list = categoriesOf(ctx);
  return {
    ctx,
    mat,
    board,
    now: matBoards.matNow(mat),
    hall: matBoards.hallNow(),
    sport: boutSport(board, ctx.settings.sport),
    words: JE().sportWords(ctx.settings.sport, ctx.settings.disc),
    list,
    sched: JE().schedule(list as CategoryEntry[], ctx.settings, ctx.state.tatami),
  };
}
