// The screen of team competitions (route `komandy`, and `setki` in team mode): who fights on which
// mat, the settings and the teams, the places, the bracket of teams and the open protocol.
import { shownVersions } from '../competition';
import { html, type SafeHtml, type ScreenContext } from '../foundation';
import { bracketCard } from './bracket';
import { matsCard } from './mats';
import { protocolCard } from './protocol';
import { currentEvent } from './read';
import { placesCard, setupCard, teamsCard } from './setup';
import { teamsState, type TeamsState } from './state';

export function teamsScreen(ctx: ScreenContext, st: TeamsState = teamsState.get()): SafeHtml {
  const ev = currentEvent();
  const open = st.open ? ev.byId.get(st.open) : undefined;
  // What the page shows now, read just before it is patched: unchanged parts go out as bare tags.
  const onPage = ctx.print ? undefined : shownVersions();
  return html`<div class="kom-screen">${matsCard(ctx, ev, onPage)}<div class="kom-two">${setupCard(ctx, ev, st, onPage)}${teamsCard(ctx, ev, onPage)}</div>${placesCard(ev, onPage)}${bracketCard(ev, st, onPage)}${
    open && open.a && open.b ? protocolCard(ctx, ev, open, false, onPage) : ''
  }</div>`;
}
