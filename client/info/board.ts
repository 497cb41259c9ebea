// The information board (route `info`, "#info-K"): the hall's big screen. Per mat of the board the
// bout on the mat with its live clock and the bouts to come; beside them a column that turns
// between the medal winners and the newest results every 12 s; once every category is finished,
// a slide show of the final results and the team standings.
import { JE, PRODUCT_TITLE, defineSlice, html, infoBoardMats, setText, words, type BoutState, type SafeHtml, type ScreenContext } from '../foundation';
import { clubLine, hallNow, matNow, pairOfBout, upcoming } from '../mat/boards';
import { boutOnMat, catLine, clockId, drawnList, hhmm, keyed, matCats, matDone, matHead, queuedSide, queuedTitle } from './common';

export const infoState = defineSlice('info', () => ({ page: 0 }));
type State = ReturnType<typeof infoState.get>;

const NEXT_COUNT = 8;
const MEDAL_CATS = 5;
const NEWEST = 9;
const MAT_PODIUMS = 3;

type Podium = ReturnType<ReturnType<typeof JE>['podiumOf']>;
type Drawn = ReturnType<typeof drawnList>;

/** The mats of the board this window shows. */
export function boardMats(ctx: ScreenContext): number[] {
  const boards = infoBoardMats(ctx.settings);
  return boards[Math.min(boards.length, Math.max(1, ctx.ui.infoBoard)) - 1] ?? [];
}

function boardTitle(ctx: ScreenContext, mats: readonly number[]): string {
  const n = infoBoardMats(ctx.settings).length;
  if (n < 2 || !mats.length) return '';
  const range = mats.length === 1 ? `${mats[0]}` : `${mats[0]}–${mats[mats.length - 1]}`;
  return `Инфотабло ${Math.min(n, Math.max(1, ctx.ui.infoBoard))} · ${words().mat} ${range}`;
}

function header(ctx: ScreenContext, mats: readonly number[]): SafeHtml {
  const title = boardTitle(ctx, mats);
  const venue = String(ctx.settings.place ?? '').trim();
  const sub = [title, venue].filter(Boolean).join(' · ');
  return html`<header class="inf-head"><h1>${String(ctx.settings.name ?? '').trim() || PRODUCT_TITLE}</h1>${sub ? html`<div class="inf-sub">${sub}</div>` : ''}</header>`;
}

/** `where` tells the places apart where one category shows twice (a mat's results and the medal winners). */
function podiumHtml(p: Podium, full: boolean, where: string): SafeHtml {
  return html`<div class="inf-pod" data-key="${`${where}|${p.catId}`}"><div class="inf-pod-t">${p.game ? html`<i>${p.game}</i> ` : ''}${p.title}</div>${
    p.rows.length
      ? html`<ol class="inf-pod-l">${p.rows.map(
          (r) =>
            html`<li class="${`pl${r.place.charAt(0)}`}"><span class="inf-pl num">${r.place}</span><b>${r.name}</b>${r.group}${
              full && (r.club || r.rank) ? html` <span class="inf-club">${[r.club, r.rank].filter(Boolean).join(', ')}</span>` : ''
            }</li>`,
        )}</ol>`
      : html`<p class="mute">—</p>`
  }</div>`;
}

function sideRow(who: { name: string; club: string; rank: string } | null, side: 'a' | 'b', score: string): SafeHtml {
  return html`<div class="${`inf-ath inf-${side}`}"><div class="inf-who"><b>${JE().shortName(who?.name ?? '') || '—'}</b><span class="inf-club">${who ? clubLine({ club: who.club, rank: '' }) : ''}</span></div><span class="inf-score num">${score}</span></div>`;
}

function boutHtml(ctx: ScreenContext, mat: number, s: BoutState): SafeHtml {
  const je = JE();
  const p = pairOfBout(ctx, s);
  const f = je.boardFigures(s, matNow(mat));
  return html`<div class="inf-bout" data-phase="${s.phase}"><div class="inf-cat">${catLine(s)}</div>${sideRow(p.a, 'a', je.sideScoreText(s, 'a'))}${sideRow(
    p.b,
    'b',
    je.sideScoreText(s, 'b'),
  )}<div class="${`inf-clock num${f.gs ? ' gs' : ''}`}" id="${clockId('inf', mat)}"></div></div>`;
}

function comingHtml(ctx: ScreenContext, mat: number, hall: number): SafeHtml {
  const items = upcoming(ctx, mat, NEXT_COUNT, hall);
  if (matDone(ctx, mat, items)) {
    const drawn = drawnList(ctx);
    const byId = new Map(drawn.map((c) => [c.id, c]));
    const done = matCats(ctx, mat)
      .filter((c) => c.finished)
      .slice(-MAT_PODIUMS)
      .map((c) => byId.get(c.cat.id))
      .filter((c): c is Drawn[number] => !!c);
    return html`<div class="inf-coming"><h3>Итоги этого татами</h3>${done.map((c) => podiumHtml(JE().podiumOf(c, ctx.state.athletes, ctx.settings), false, `m${mat}`))}</div>`;
  }
  if (!items.length) return html`<div class="inf-coming"><h3>Предстоящие схватки</h3><p class="mute">Схваток нет</p></div>`;
  const times = JE().expectedStarts(JE().categoryList(ctx.state.athletes, ctx.state.cats, ctx.settings), ctx.settings, ctx.state.tatami, mat, items, hall);
  return html`<div class="inf-coming"><h3>Предстоящие схватки</h3><ol class="inf-next">${items.map((it, i) => {
    const t = times?.[i];
    const pair = `${queuedSide(ctx, it, 'a')} — ${queuedSide(ctx, it, 'b')}`;
    return html`<li data-key="${`n|${it.cat.id}|${it.bout.id}`}" title="${`${queuedTitle(it)}: ${pair}`}">${typeof t === 'number' ? html`<span class="inf-when num">≈ ${hhmm(t)}</span>` : ''}<span class="inf-np">${pair}</span><span class="inf-nt">${queuedTitle(it)}</span></li>`;
  })}</ol></div>`;
}

function matColumn(ctx: ScreenContext, mat: number, hall: number): SafeHtml {
  const s = boutOnMat(ctx, mat);
  return keyed({ cls: 'inf-mat', key: `mat-${mat}`, mat }, html`${matHead(ctx, mat)}${s ? boutHtml(ctx, mat, s) : html`<p class="inf-none">Схватки сейчас нет</p>`}${comingHtml(ctx, mat, hall)}`);
}

function sideColumn(ctx: ScreenContext, page: number): SafeHtml {
  const je = JE();
  const drawn = drawnList(ctx);
  const medals = je.medalCategories(drawn, MEDAL_CATS);
  if (page % 2 === 1 && medals.length) {
    return html`<aside class="inf-side" data-side="medals"><h2>Призёры</h2>${medals.map((c) => podiumHtml(je.podiumOf(c, ctx.state.athletes, ctx.settings), false, 'medal'))}</aside>`;
  }
  const list = je.newestResults(drawn, ctx.state.athletes, ctx.settings.sport, NEWEST);
  return html`<aside class="inf-side" data-side="results"><h2>Последние результаты</h2>${
    list.length
      ? html`<ul class="inf-res">${list.map(
          (r) => html`<li data-key="${`r|${r.catId}|${r.boutId}`}"><div class="inf-res-t">${r.title}</div><div>${r.winner} победа над ${r.loser}${r.win ? `, ${r.win}` : ''}</div></li>`,
        )}</ul>`
      : html`<p class="mute">Результатов пока нет</p>`
  }</aside>`;
}

function finalView(ctx: ScreenContext, st: State): SafeHtml {
  const je = JE();
  const drawn = drawnList(ctx);
  const pages = je.finalPages(drawn, je.tournamentStandings(ctx.state.cats, ctx.state.athletes, ctx.settings));
  const at = je.shownPage(st.page, pages.length);
  const p = pages[at]!;
  const corner = pages.length > 1 ? html`<div class="inf-corner num">стр. ${at + 1} из ${pages.length}</div>` : '';
  if (p.kind === 'cats') {
    return html`<div class="inf-final" data-page="${at}"><h2 class="inf-ftitle">Итоги по весовым категориям</h2><div class="inf-pods">${p.cats.map((c) =>
      podiumHtml(je.podiumOf(c, ctx.state.athletes, ctx.settings), true, 'final'),
    )}</div>${corner}</div>`;
  }
  const games = ctx.settings.sport === 'games';
  return html`<div class="inf-final" data-page="${at}"><h2 class="inf-ftitle">${games ? p.title : 'Итоги соревнований'}</h2>${
    games ? '' : html`<h3 class="inf-tsub">${p.title}</h3>`
  }<table class="inf-team"><thead><tr><th>Место</th><th>Команда</th><th>Медали</th><th>Очки</th></tr></thead><tbody>${p.rows.map(
    (r, i) => html`<tr data-key="${`club|${r.club}`}"><td class="num">${i + 1}</td><td>${r.club}</td><td class="num">${r.g} / ${r.s} / ${r.b}</td><td class="num">${r.pts}</td></tr>`,
  )}</tbody></table>${corner}</div>`;
}

const buttons = html`<div class="inf-btns"><button type="button" class="btn" data-act="fs">Во весь экран</button><button type="button" class="btn" data-act="wayBack">Выйти</button></div>`;

export function infoScreen(ctx: ScreenContext, st: State): SafeHtml {
  const mats = boardMats(ctx);
  const mode = JE().boardMode(drawnList(ctx), ctx.state.tatami);
  if (mode === 'final') return html`<div id="info" class="inf" data-mode="final">${header(ctx, mats)}${finalView(ctx, st)}${buttons}</div>`;
  const hall = hallNow();
  const cols = Math.min(4, Math.max(1, mats.length));
  // Two rows of mats: everything in them a size smaller, so that the board still fits the screen.
  return html`<div id="info" class="${`inf${mats.length > 4 ? ' inf-dense' : ''}`}" data-mode="live" data-page="${st.page}">${header(ctx, mats)}<div class="inf-body"><div class="inf-mats" style="${`--cols:${cols}`}">${mats.map((m) =>
    matColumn(ctx, m, hall),
  )}</div>${sideColumn(ctx, st.page)}</div>${buttons}</div>`;
}

/** Every 150 ms and after every render: the clocks of the board's mats, in place. */
export function infoTick(ctx: ScreenContext): void {
  for (const m of boardMats(ctx)) {
    const s = boutOnMat(ctx, m);
    if (s) setText(clockId('inf', m), JE().boardFigures(s, matNow(m)).clock);
  }
}
