// The mat's scoreboard (route `tablo`, "#tablo-N") on a television at the mat: the waiting screen,
// the called pair's splash and the full scoreboard, chosen anew every 150 ms from the hall clock.
import { JE, html, raw, render, type BoutState, type SafeHtml, type ScreenContext } from '../../foundation';
import { boardView, refreshFigures } from './board';
import { endSeenAt, hallNow, matNow } from './clock';
import { nextBout, pairOfBout, pairOfItem } from './data';
import { fitText } from './fit';
import { freeMatView } from './free-mat';
import { checkSignals } from './signals';
import { waitingView } from './waiting';

type Choice = ReturnType<ReturnType<typeof JE>['boardChoice']>;

function boutOn(ctx: ScreenContext): BoutState | null {
  return JE().boutOf(ctx.state.tatami[`t${ctx.ui.tat}`]);
}

function choose(mat: number, s: BoutState | null, hall: number): Choice {
  const seen = s && s.phase === 'end' && typeof s.endAt !== 'number' ? endSeenAt(mat, s.catId, s.matchId, hall) : null;
  return JE().boardChoice(s, hall, seen);
}

/** The bout the waiting screen announces, as a key: the screen is redrawn when it changes. */
function nextKey(ctx: ScreenContext, mat: number, hall: number): string {
  const it = nextBout(ctx, mat, hall);
  return it ? `${it.cat.id}|${it.bout.id}|${it.st.a}|${it.st.b}` : '';
}

// A loudspeaker, with waves while the sound is on and struck through while it is off.
const SPEAKER = '<path d="M3 9h4l5-4v14l-5-4H3z" fill="currentColor"/>';
const WAVES = '<path d="M15.5 8.5a5 5 0 0 1 0 7M18.5 5.5a9 9 0 0 1 0 13" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>';
const STRUCK = '<path d="M16 9l6 6M22 9l-6 6" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>';
const icon = (on: boolean): SafeHtml => raw(`<svg viewBox="0 0 24 24" aria-hidden="true">${SPEAKER}${on ? WAVES : STRUCK}</svg>`);

function soundButton(ctx: ScreenContext): SafeHtml {
  const on = ctx.ui.sound;
  return html`<button type="button" class="tb-sound${on ? '' : ' off'}" data-act="tbSound" title="${on ? 'Звук табло включён' : 'Звук табло выключен'}" aria-pressed="${on ? 'true' : 'false'}">${icon(on)}</button>`;
}

export function tabloScreen(ctx: ScreenContext): SafeHtml {
  const mat = ctx.ui.tat;
  const s = boutOn(ctx);
  const hall = hallNow();
  const choice = choose(mat, s, hall);
  let view: SafeHtml;
  if (choice.screen === 'board' && s) view = boardView(ctx, mat, s, matNow(mat));
  else if (choice.screen === 'ready' && s) view = waitingView(ctx, mat, pairOfBout(ctx, s), 'ready');
  else {
    const it = nextBout(ctx, mat, hall);
    const next = it ? pairOfItem(ctx, it) : null;
    const waiting = waitingView(ctx, mat, next, 'waiting');
    const shown = freeMatView(ctx, { mat, next, waiting });
    view = shown === waiting ? waiting : html`<div id="tablo" class="tb tb-free" data-screen="waiting">${shown}</div>`;
  }
  return html`<div class="tb-page" data-next="${choice.screen === 'waiting' ? nextKey(ctx, mat, hall) : ''}">${view}</div>${soundButton(ctx)}`;
}

/** Every 150 ms: a change of screen redraws the page, otherwise the figures are written in place. */
export function tabloTick(ctx: ScreenContext): void {
  const mat = ctx.ui.tat;
  const s = boutOn(ctx);
  checkSignals(mat, s);
  const hall = hallNow();
  const choice = choose(mat, s, hall);
  const root = document.getElementById('tablo');
  const page = root?.closest<HTMLElement>('.tb-page');
  if (!root || root.dataset.screen !== choice.screen || (choice.screen === 'waiting' && page?.dataset.next !== nextKey(ctx, mat, hall))) {
    render();
    return;
  }
  if (choice.screen === 'board' && s) refreshFigures(JE().boardFigures(s, matNow(mat)));
}

export function tabloAfterRender(ctx: ScreenContext): void {
  checkSignals(ctx.ui.tat, boutOn(ctx));
  fitText(document.getElementById('tablo'));
}
