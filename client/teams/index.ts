// Team competitions: the route `komandy` (and the team mode of `setki`), the actions of the team
// screen, the protocols, and what the mats need: team matches as categories for their queues and
// the write of a bout result back into its team match.
import { JE, defineRoute, extendBridge, registerActions, registerChanges, registerSubmits, render, settings, state, store, toast, type BoutResult, type Category } from '../foundation';
import { matBoards } from '../mat/board-binding';
import { setTeamCategories } from '../mat/panel';
import * as act from './actions';
import { bracketActs } from './bracket';
import { matsActs, matsChanges } from './mats';
import { protoActs, protoChanges } from './protocol';
import { currentEvent, teamCats, writeMatch } from './read';
import { teamsScreen } from './screen';
import { setupActs, setupChanges, setupSubmits } from './setup';
import { teamsState } from './state';

export { teamsScreen } from './screen';
export { teamCats } from './read';
export { matTeamProtocols, teamBracketView } from './head-judge';

/**
 * A team-match pseudo-category as a mat panel stores it: its bouts go back into the team match,
 * which is finished when due. False when it is no team match of the current draw or the write
 * was refused (and said).
 */
export async function saveTeamCategory(cat: Category): Promise<boolean> {
  const w = JE().fromPseudoCategory(currentEvent(), settings(), state.athletes, cat);
  if (!w) return false;
  const ok = await writeMatch(w, 'Результат командной встречи');
  if (ok && w.finished && teamsState.get().open === cat.kom) teamsState.set({ open: null });
  return ok;
}

/**
 * A result committed on a mat panel for a team bout: written into its team-match document at once
 * (the panel frees the mat only when this write was taken). False for any other bout.
 */
function commitTeamBout(catId: string, matchId: string, record: BoutResult): boolean {
  if (!catId.startsWith('kom-')) return false;
  const pseudo = currentEvent().pseudo.find((c) => c.id === catId);
  if (!pseudo || !pseudo.matches?.some((b) => b.id === matchId)) return false;
  const cat = { ...pseudo, matches: pseudo.matches.map((b) => (b.id === matchId ? { ...b, res: record } : b)) };
  const w = JE().fromPseudoCategory(currentEvent(), settings(), state.athletes, cat);
  if (!w) return false;
  const written = store().set('cats', w.doc.id, w.doc as unknown as Category);
  written.catch(() => {});
  if (!written.applied) return false;
  if (w.finished) {
    toast(w.finished, 6000);
    if (teamsState.get().open === pseudo.kom) teamsState.set({ open: null });
  }
  return true;
}

export function installTeams(): void {
  setTeamCategories(() => teamCats());
  matBoards.addResultWriter(commitTeamBout);
  defineRoute({ id: 'komandy', name: 'Командные встречи', title: 'Командные встречи', screen: (ctx) => teamsScreen(ctx), slice: teamsState });
  registerActions({
    [setupActs.komWall]: (_d, el) => act.checkWeights(el, true),
    [setupActs.komWnone]: (_d, el) => act.checkWeights(el, false),
    [setupActs.komFromClubs]: () => act.fromClubs(),
    [setupActs.komDelTeam]: (d) => act.delTeam(d.id),
    [bracketActs.komDraw]: () => act.drawTeams(),
    [bracketActs.komManual]: () => act.manual(),
    [bracketActs.komSlot]: (d) => act.slot(Number(d.i)),
    [bracketActs.komSlotCancel]: () => {
      teamsState.set({ sel: null });
      render();
    },
    [bracketActs.komOpen]: (d) => act.open(d.m),
    [bracketActs.printKomAll]: () => act.printProtocols(),
    [bracketActs.chessKom]: () => act.printBracket(),
    [protoActs.komClose]: () => {
      teamsState.set({ open: null });
      render();
    },
    [protoActs.komWin]: (d) => act.win(d),
    [protoActs.komFinish]: (d) => act.finish(d.m),
    [protoActs.komReopen]: (d) => act.reopen(d.m),
    [protoActs.printKomOne]: (d) => act.printProtocols(d.m),
    [matsActs.komSpread]: () => act.spread(),
  });
  registerChanges({
    [matsChanges.komTat]: (el) => act.setTat(el),
    [protoChanges.komAth]: (el) => act.chooseAthlete(el),
    [setupChanges.komFormAge]: (el) => {
      teamsState.set({ fAge: el.value });
      render();
    },
    [setupChanges.komFormG]: (el) => {
      teamsState.set({ fG: el.value === 'f' ? 'f' : 'm' });
      render();
    },
  });
  registerSubmits({
    [setupSubmits.komSaveSet]: (form) => act.saveSet(form),
    [setupSubmits.komAddTeam]: (form) => act.addTeam(form),
  });
  // Other screens (the head judge's, the scoreboards) reach the team competitions here.
  extendBridge({
    kom: {
      cats: () => teamCats(),
      saveCat: (cat: Category) => saveTeamCategory(cat),
      score: (matchId: string) => {
        const ev = currentEvent();
        const m = ev.byId.get(matchId);
        if (!m) return null;
        return { a: m.totals.a.wins, b: m.totals.b.wins, qa: m.totals.a.quality, qb: m.totals.b.quality, na: (m.a && ev.teams.get(m.a)?.name) || '', nb: (m.b && ev.teams.get(m.b)?.name) || '' };
      },
      tname: (id: string) => currentEvent().teams.get(id)?.name ?? '',
    },
  });
}
