// What the head judge's screen shows of the team meets: per mat the protocol of every meet on it
// (or who is still to be known), and the bracket of teams. Read only.
import { JE, html, words, type SafeHtml, type ScreenContext } from '../foundation';
import { bracketTrees } from './bracket';
import { protocolCard } from './protocol';
import type { TeamEvent } from './read';

const eventOf = (ctx: ScreenContext): TeamEvent => JE().teamEvent(ctx.settings, ctx.state.athletes, ctx.state.cats);

/** The team meets on a mat in their order of play: protocols once both teams are known. Empty without any. */
export function matTeamProtocols(ctx: ScreenContext, mat: number): SafeHtml {
  const ev = eventOf(ctx);
  const ms = ev.matches.filter((m) => m.playable && m.mat === mat).sort((x, y) => x.pos - y.pos);
  if (!ms.length) return html``;
  const chip = `${words().mat.toLowerCase()} ${mat}`;
  return html`${ms.map((m) => {
    if (m.a && m.b) return protocolCard(ctx, ev, m, true);
    const known = m.a ?? m.b;
    const who = known
      ? `Участвует ${ev.teams.get(known)?.name ?? ''}, соперник определится по итогам предыдущих встреч.`
      : 'Команды определятся по итогам предыдущих встреч.';
    return html`<section class="card kom-proto kom-pending" data-m="${m.id}"><div class="row"><h2>Командная встреча</h2><span class="mute">${m.label}</span><span class="chip">${chip}</span></div><p class="mute">${`${who} Схватки и протокол появятся здесь, как только обе команды будут известны.`}</p></section>`;
  })}`;
}

/** The bracket of teams once drawn, else nothing. */
export function teamBracketView(ctx: ScreenContext): SafeHtml {
  const ev = eventOf(ctx);
  if (!ev.cat) return html``;
  return html`<section class="card kom-bracket"><h2>Сетка встреч</h2>${bracketTrees(ev, true)}</section>`;
}
