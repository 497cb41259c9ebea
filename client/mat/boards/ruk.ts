// The mat supervisor's screen (route `ruk`, "#ruk-N"): who fights now with the clock, the judge's
// bout record with the supervisor's note, who gets ready, and the mat's categories in order.
import { JE, displayName, fullscreenButton, html, words, type BoutState, type SafeHtml, type ScreenContext, type Side } from '../../foundation';
import { cardsHtml, noShowHtml, refreshFigures, tagsHtml, FIG } from './board';
import { hallNow, matNow } from './clock';
import { categories, clubLine, pairOfBout, upcoming } from './data';
import { protocolButtons } from './protocol';
import { recordCard } from './ruk-record';
import { flushNotes, notesWaiting } from './ruk-note';

const PHASE_WORDS: Readonly<Record<string, string>> = { live: 'идёт', ready: 'пауза', paused: 'пауза', decision: 'решение судей', end: 'закончена' };
const NEXT_HEADS = ['Следующая', 'Через одну', 'Потом'] as const;

function sideCard(ctx: ScreenContext, s: BoutState, side: Side, lead: Side | null, win: Side | null): SafeHtml {
  const je = JE();
  const who = pairOfBout(ctx, s)[side];
  const pts = je.sidePoints(s, side);
  return html`<div class="rn-side rn-${side}${win === side ? ' win' : ''}"><div class="rn-who"><b class="rn-name">${displayName(who?.name ?? '')}</b><span class="rn-club">${clubLine(
    who,
  )}</span>${lead === side ? html`<span class="rn-lead">ЛИДИРУЕТ</span>` : ''}</div><div class="rn-score"><span class="rn-pts num">${pts.join(' ')}</span><span class="rn-cards tb-cards">${cardsHtml(
    je.sideCards(s, side),
  )}</span></div></div>`;
}

function nowCard(ctx: ScreenContext, mat: number, s: BoutState | null, now: number): SafeHtml {
  if (!s) return html`<section class="card ruk-now"><h3>Сейчас борются</h3><p class="mute">Пара на ${words().matLower} ещё не вызвана.</p></section>`;
  const je = JE();
  const f = je.boardFigures(s, now);
  const lead = je.leaderMark(s);
  const win = je.winnerOf(s);
  const stage = je.stageLabel(s.label);
  return html`<section class="card ruk-now" id="rukNow"><h3>Сейчас борются</h3><div class="rn-head">${s.catName ?? ''}${stage ? ` · ${stage}` : ''} · схватка №${s.no ?? ''}</div>
<div class="rn-grid">${sideCard(ctx, s, 'a', lead, win)}<div class="rn-mid"><div class="rn-clock${f.gs ? ' gs' : ''}">${f.gs ? html`<small>Золотой счёт</small>` : ''}<b class="num" id="${FIG.clock}">${f.clock}</b></div><div class="rn-phase" data-phase="${s.phase}">${
    PHASE_WORDS[s.phase] ?? ''
  }</div></div>${sideCard(ctx, s, 'b', lead, win)}</div>
<div class="rn-tags">${tagsHtml(s, 'a', f)}${noShowHtml(f)}${tagsHtml(s, 'b', f)}</div></section>`;
}

function nextCard(ctx: ScreenContext, mat: number, hall: number): SafeHtml {
  const je = JE();
  const items = upcoming(ctx, mat, 6, hall).slice(0, 3);
  const who = (id: string) => (je.isAthlete(id) ? displayName(ctx.state.athletes[id]?.name ?? '') || '—' : 'победитель предыдущей');
  const body = items.length
    ? html`<ol class="rk-next">${items.map(
        (it, i) =>
          html`<li data-key="${`${it.cat.id}|${it.bout.id}`}"><span class="rk-when">${NEXT_HEADS[i]}</span><b>№${it.bout.id.slice(1)} · ${(it.cat as { title?: string }).title ?? ''}</b><span>${who(
            it.st.a,
          )} — ${who(it.st.b)}</span></li>`,
      )}</ol>`
    : html`<p class="mute">Очередь пуста.</p>`;
  return html`<section class="card ruk-next"><h3>Готовятся</h3>${body}</section>`;
}

function catsCard(ctx: ScreenContext, mat: number, s: BoutState | null): SafeHtml {
  const cats = JE().matCategories(categories(ctx), ctx.settings, mat);
  const body = cats.length
    ? html`<ul class="rk-cats">${cats.map((c) => {
        const on = !!s && s.catId === c.cat.id && !c.finished;
        const state = c.finished ? 'завершена' : on ? 'идёт' : `осталось схваток: ${c.left}`;
        return html`<li class="${c.finished ? 'done' : on ? 'on' : ''}" data-key="${c.cat.id}"><b>${c.weight}</b> ${c.title} <span class="chip${on ? ' ok' : ''}">${state}</span></li>`;
      })}</ul>`
    : html`<p class="mute">Категории на ${words().thisMat} не назначены.</p>`;
  return html`<section class="card ruk-cats"><h3>Весовые категории по порядку</h3>${body}</section>`;
}

export function rukScreen(ctx: ScreenContext): SafeHtml {
  const mat = ctx.ui.tat;
  const s = JE().boutOf(ctx.state.tatami[`t${mat}`]);
  const hall = hallNow();
  const now = matNow(mat);
  const w = words();
  return html`<div class="ruk" id="ruk"><section class="card ruk-top"><div class="row rk-title"><h2>${`Руководитель ${w.matGen} ${mat}`}</h2>${fullscreenButton()}</div>${protocolButtons(
    ctx,
    mat,
    hall,
  )}</section>${nowCard(ctx, mat, s, now)}${s ? recordCard(ctx, mat, s, now) : ''}${nextCard(ctx, mat, hall)}${catsCard(ctx, mat, s)}</div>`;
}

export function rukTick(ctx: ScreenContext): void {
  const mat = ctx.ui.tat;
  if (notesWaiting()) flushNotes();
  const s = JE().boutOf(ctx.state.tatami[`t${mat}`]);
  if (s) refreshFigures(JE().boardFigures(s, matNow(mat)));
}
