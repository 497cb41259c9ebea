// The team event as this window reads it now, and writes of team data with their refusals said.
import { redrawAll } from '../competition';
import { JE, render, settings, state, store, toast, type Category, type EngineApi, type Settings } from '../foundation';

export type TeamEvent = ReturnType<EngineApi['teamEvent']>;
export type TeamMatchView = TeamEvent['matches'][number];
export type LineView = TeamMatchView['lines'][number];
export type MatchWrite = NonNullable<ReturnType<EngineApi['toggleWin']>>;

export const NOT_TAKEN = 'изменение не принято (нет доступа к изменению или программа открыта только для чтения)';

/** The team event of the replica (memoised by the identity of the documents). */
export function currentEvent(): TeamEvent {
  return JE().teamEvent(settings(), state.athletes, state.cats);
}

/** The team matches on the mats as categories, for the category list and the mat queues. */
export function teamCats(): readonly Category[] {
  return currentEvent().pseudo;
}

/** After a refused write: every part drawn again, so the fields show what is stored. */
function redraw(): void {
  redrawAll();
  render();
}

/** The stored settings as an editor copies them (the effective ones before the first save). */
const storedSettings = (): Settings => state.settings ?? settings();

/** Writes the `teams` member of the settings; false (and said) when refused. */
export async function writeTeams(teams: Record<string, unknown>, what: string, deletes: readonly string[] = []): Promise<boolean> {
  const s = store();
  let applied = true;
  try {
    await s.batch(what, [
      () => {
        const w = s.set('meta', 'settings', { ...storedSettings(), teams });
        applied = w.applied;
        return w;
      },
      ...deletes.map((id) => () => s.del('cats', id)),
    ]);
  } catch (e) {
    toast(`${what}: ${e instanceof Error ? e.message : String(e)}`, 6000);
    redraw();
    return false;
  }
  if (!applied) {
    toast(`${what}: ${NOT_TAKEN}.`, 6000);
    redraw();
  }
  return applied;
}

/** Writes a team-match document; false (and said) when refused. */
export async function writeMatch(w: MatchWrite, what: string): Promise<boolean> {
  try {
    const r = store().set('cats', w.doc.id, w.doc as unknown as Category);
    if (!r.applied) {
      toast(`${what}: ${NOT_TAKEN}.`, 6000);
      redraw();
      return false;
    }
    await r;
  } catch (e) {
    toast(`${what}: ${e instanceof Error ? e.message : String(e)}`, 6000);
    redraw();
    return false;
  }
  if (w.finished) toast(w.finished, 6000);
  return true;
}
