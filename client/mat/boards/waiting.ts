// The waiting screen of a mat's scoreboard: the mat, the pair to get ready (or that none is
// called), the games stage and the mat's categories in running order.
import { JE, displayName, html, words, type SafeHtml, type ScreenContext } from '../../foundation';
import { categories, categoryById, type Pair, type PairSide } from './data';

function athlete(p: PairSide | null, side: 'a' | 'b'): SafeHtml {
  return html`<div class="tw-ath tw-ath-${side}"><div class="tw-name" data-fit>${p ? displayName(p.name) : ''}</div><div class="tw-club">${p?.club ?? ''}</div></div>`;
}

function pairHtml(pair: Pair): SafeHtml {
  const je = JE();
  const scaleOf = (p: PairSide | null) => (p ? je.pairScale(displayName(p.name), p.club) : 1);
  const k = Math.min(scaleOf(pair.a), scaleOf(pair.b));
  const what = pair.gender ? `${pair.gender} - ${pair.weight}` : pair.weight;
  return html`<div class="tw-call" data-fit>Приготовиться ${what}</div><div class="tw-pair" style="${`--k:${k.toFixed(3)}`}">${athlete(pair.a, 'a')}${athlete(pair.b, 'b')}</div>`;
}

function chipsHtml(ctx: ScreenContext, mat: number, current: string | null): SafeHtml {
  const cats = JE().matCategories(categories(ctx), ctx.settings, mat);
  if (!cats.length) return html``;
  const size = cats.length > 12 ? ' lots' : cats.length > 6 ? ' many' : '';
  return html`<div class="tw-chips${size}">${cats.map((c) => {
    const now = !c.finished && c.cat.id === current;
    const cls = `tw-chip${c.finished ? ' done' : ''}${now ? ' now' : ''}`;
    return html`<span class="${cls}" data-key="${c.cat.id}"><b>${c.weight}</b> ${c.title}${c.finished ? ' · завершена' : now ? ' · идёт' : ''}</span>`;
  })}</div>`;
}

function stageBox(ctx: ScreenContext, mat: number, pair: Pair | null): SafeHtml {
  if (ctx.settings.sport !== 'games') return html``;
  const note = JE().gamesStageNote(JE().matCategories(categories(ctx), ctx.settings, mat), pair?.stage);
  if (!note) return html``;
  return html`<div class="tw-stage">${note.title ? html`<div class="tw-stage-title">${note.title}</div>` : ''}<div class="tw-stage-line">${note.line}</div></div>`;
}

/** The running score of the team meet whose bout is called, under its heading. */
function teamScore(ctx: ScreenContext, pair: Pair): SafeHtml {
  const matchId = (categoryById(ctx, pair.catId) as { kom?: unknown } | null)?.kom;
  if (typeof matchId !== 'string') return html``;
  const ev = JE().teamEvent(ctx.settings, ctx.state.athletes, ctx.state.cats);
  const m = ev.byId.get(matchId);
  if (!m) return html``;
  const name = (id: string | null) => (id && ev.teams.get(id)?.name) || '';
  return html`<div class="tw-team"><div class="tw-team-h">Счёт командной встречи</div><div class="tw-team-s"><span class="tw-team-a">${name(m.a)}</span><b>${`${m.totals.a.wins} : ${m.totals.b.wins}`}</b><span class="tw-team-b">${name(m.b)}</span></div></div>`;
}

/** The waiting screen: `screen` is "ready" for the called pair's splash, else "waiting". */
export function waitingView(ctx: ScreenContext, mat: number, pair: Pair | null, screen: 'waiting' | 'ready'): SafeHtml {
  const w = words();
  return html`<div id="tablo" class="tb tb-wait" data-screen="${screen}" data-act="fs"><div class="tw-inner">
<h1 class="tw-mat">${`${w.mat} ${mat}`}</h1>${stageBox(ctx, mat, pair)}${pair ? pairHtml(pair) : html`<div class="tw-idle">Ожидание схватки</div>`}
${pair?.team ? teamScore(ctx, pair) : chipsHtml(ctx, mat, pair?.catId ?? null)}</div></div>`;
}
