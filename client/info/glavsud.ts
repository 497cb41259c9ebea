// The head judge's screen (route `glavsud`): every mat at once with its bout, the judge's bout
// record and the live clock, the next bouts and the crew; the finals block, the crew
// distribution block (editable) and the newest results.
import { JE, displayName, fullscreenButton, html, render, setText, type BoutState, type SafeHtml, type ScreenContext, type Side } from '../foundation';
import { crewBlock, judgesState, matCrewHtml } from '../judges';
import { matTeamProtocols, teamBracketView } from '../teams';
import { categories, clubLine, hallNow, matNow, pairOfBout, upcoming } from '../mat/boards';
import { boutOnMat, catLine, clockId, drawnList, hhmm, keyed, markupKey, matDone, shownAlready, matHead, queuedSide, queuedTitle } from './common';
import { CREW_HOLD_ID, crewHoldReleased, crewHoldToken } from './crew-hold';

const NEXT_COUNT = 3;
const NEWEST = 15;

type Table = ReturnType<ReturnType<typeof JE>['boutRecord']>;
type Row = Table['rows'][number];

/** "Osaekomi Б 7 с", "Удержание К 12 с", "Болевой С 20 с": the holds running now. */
export function holdTexts(s: BoutState, f: ReturnType<ReturnType<typeof JE>['boardFigures']>): string {
  const judo = s.sport !== 'sambo' && s.sport !== 'games';
  const letter = (side: Side) => (side === 'b' ? 'С' : judo ? 'Б' : 'К');
  const out: string[] = [];
  for (const side of ['a', 'b'] as const) {
    const h = f.hold[side];
    if (h) out.push(`${judo ? 'Osaekomi' : 'Удержание'} ${letter(side)} ${h.sec} с`);
    const p = f.pain[side];
    if (p) out.push(`Болевой ${letter(side)} ${p.sec} с`);
  }
  return out.join(' · ');
}

function finalsBlock(ctx: ScreenContext): SafeHtml {
  const c = JE().finalsCard(categories(ctx), ctx.settings);
  if (!c.show) return html``;
  const b = c.button;
  return html`<section class="card gs-finals" id="gsFinals"><h2>${c.title}</h2><p>${c.rule}</p><p><b>${c.text}</b></p>${
    b ? html`<div class="row"><button type="button" class="${`btn${b.act === 'finalsOpenNow' ? ' pri' : ''}`}" data-act="${b.act}">${b.label}</button></div>` : ''
  }</section>`;
}

function headCard(ctx: ScreenContext): SafeHtml {
  const je = JE();
  let done = 0;
  let all = 0;
  for (const c of drawnList(ctx)) {
    const p = je.categoryProgress(ctx.state.cats[c.id] ?? c.cat, ctx.settings);
    done += p.done;
    all += p.total;
  }
  const judo = ctx.settings.sport === 'judo';
  return html`<section class="card gs-top"><div class="row gs-title"><h2>Главный судья</h2>${fullscreenButton()}</div><p class="gs-count">Проведено схваток: ${done} из ${all}</p><p class="mute">Все ${
    judo ? 'татами' : 'ковры'
  } на одном экране. Ниже — распределение судей по ${judo ? 'татами' : 'коврам'}; протоколы, итоги и судейская коллегия — в меню сверху.</p></section>`;
}

function sideHtml(ctx: ScreenContext, s: BoutState, side: Side, lead: Side | null, now: number): SafeHtml {
  const je = JE();
  const who = pairOfBout(ctx, s)[side];
  const f = je.boardFigures(s, now);
  const chips: SafeHtml[] = [];
  if (je.medMs(s, side, now) > 0) chips.push(html`<span class="chip gs-med">✚ врач</span>`);
  if (f.noShow[side]) chips.push(html`<span class="chip warn">неявка</span>`);
  if (lead === side) chips.push(html`<span class="chip ok">ведёт</span>`);
  return html`<div class="${`gs-side gs-${side}`}"><div class="gs-who"><b>${je.shortName(who?.name ?? '') || '—'}</b>${chips}<span class="mute">${clubLine(who)}</span></div><span class="gs-score num">${je.sideScoreText(
    s,
    side,
  )}</span></div>`;
}

function recordRow(mat: number, s: BoutState, t: Table, r: Row): SafeHtml {
  const res = r.result;
  // Keys are looked up across the whole view: each mat's rows have their own.
  return html`<tr class="${`rr-row rr-${r.side}`}" data-key="${`rec${mat}${r.side}`}"><td class="rr-letter">${r.letter}</td><td class="rr-name"><b>${displayName(s[r.side]?.name ?? '')}</b>${
    r.med ? html`<div class="rr-med">✚ Врач: ${r.med}</div>` : ''
  }</td><td class="rr-line"><div class="rr-track" style="${`height:${r.rows * 2.6 + 0.4}em`}">${t.ruler.map((x) => html`<i class="rr-tick" style="${`left:${x.left.toFixed(2)}%`}"></i>`)}${r.marks.map(
    (m) =>
      html`<span class="${`rr-mark rr-${m.kind}${m.crossed ? ' crossed' : ''}`}" style="${`left:${m.left.toFixed(2)}%;top:${m.row * 2.6}em`}"><b>${m.text}</b><small>${m.time}</small></span>`,
  )}</div></td><td class="rr-sum num">${r.sum}</td><td class="rr-res">${res ? html`<b>${res.word}</b> <span class="num">${res.score}</span>` : ''}</td></tr>`;
}

function recordHtml(ctx: ScreenContext, mat: number, s: BoutState, now: number): SafeHtml {
  const je = JE();
  const t = je.boutRecord(s, now, ctx.settings);
  return html`<div class="gs-rec"><h4>Судейская записка</h4><div class="rr-scroll"><table class="rr-table"><thead><tr><th></th><th>Фамилия, имя</th><th>Ход схватки <b class="num gs-clock" id="${clockId(
    'gs',
    mat,
  )}"></b> <span class="gs-hold" id="${`gsHold${mat}`}"></span></th><th class="rr-sum">${t.sumHead}</th><th>Результат</th></tr></thead><tbody>${t.rows.map((r) =>
    recordRow(mat, s, t, r),
  )}</tbody></table></div></div>`;
}

function matCard(ctx: ScreenContext, mat: number, hall: number): SafeHtml {
  const je = JE();
  const s = boutOnMat(ctx, mat);
  const items = upcoming(ctx, mat, NEXT_COUNT, hall);
  let bout: SafeHtml;
  if (s) {
    const now = matNow(mat);
    const lead = je.leaderMark(s);
    bout = html`<div class="gs-bout" data-phase="${s.phase}"><div class="gs-cat">${catLine(s)} · схватка №${s.no ?? ''}</div>${sideHtml(ctx, s, 'a', lead, now)}${sideHtml(ctx, s, 'b', lead, now)}</div>${recordHtml(
      ctx,
      mat,
      s,
      now,
    )}`;
  } else bout = html`<p class="gs-none">${matDone(ctx, mat, items) ? 'Все схватки проведены' : 'Схватки сейчас нет'}</p>`;
  const next = items.length
    ? html`<ol class="gs-next">${items.map(
        (it) => html`<li data-key="${`n|${it.cat.id}|${it.bout.id}`}"><span class="mute">${queuedTitle(it)}</span> ${queuedSide(ctx, it, 'a')} — ${queuedSide(ctx, it, 'b')}</li>`,
      )}</ol>`
    : html`<p class="mute">Схваток нет</p>`;
  const crew = matCrewHtml(ctx.settings, mat);
  return keyed(
    { cls: 'card gs-mat', key: `gmat-${mat}`, mat },
    html`${matHead(ctx, mat, 'h3')}${bout}<h4>Далее</h4>${next}<h4>Судьи</h4>${crew.text ? crew : html`<p class="mute">Судьи не назначены</p>`}${matTeamProtocols(ctx, mat)}`,
  );
}

function resultsCard(ctx: ScreenContext): SafeHtml {
  const list = JE().newestResults(drawnList(ctx), ctx.state.athletes, ctx.settings.sport, NEWEST);
  return html`<section class="card gs-results"><h2>Последние результаты</h2>${
    list.length
      ? html`<ul class="gs-res">${list.map(
          (r) =>
            html`<li data-key="${`r|${r.catId}|${r.boutId}`}"><div class="mute">${r.title}${r.at !== null ? ` · ${hhmm(r.at)}` : ''}</div><div>${r.winner} — ${r.loser}${r.win ? `, ${r.win}` : ''}</div></li>`,
        )}</ul>`
      : html`<p class="mute">Результатов пока нет</p>`
  }</section>`;
}

export function glavsudScreen(ctx: ScreenContext): SafeHtml {
  const hall = hallNow();
  const mats = Array.from({ length: JE().matCount(ctx.settings) }, (_, i) => i + 1);
  const hot = judgesState.get().hot;
  // Held while the head judge edits it; otherwise skipped by the morph while its markup is the same.
  const crews = crewBlock(ctx, true, hot);
  const token = crewHoldToken(hot) ?? markupKey(crews);
  return html`<div class="gs" id="glavsud">${finalsBlock(ctx)}${headCard(ctx)}<div class="gs-mats">${mats.map((m) => matCard(ctx, m, hall))}</div>${teamBracketView(ctx)}<div id="${CREW_HOLD_ID}" data-v="${token}">${
    shownAlready(CREW_HOLD_ID, token, true) ? '' : crews
  }</div>${resultsCard(
    ctx,
  )}</div>`;
}

/** Every 150 ms: the clocks and holds of every mat in place; a released crew block is redrawn. */
export function glavsudTick(ctx: ScreenContext): void {
  if (crewHoldReleased()) {
    render();
    return;
  }
  glavsudFigures(ctx);
}

/** The clocks and running holds of every mat, in place (after every render too). */
export function glavsudFigures(ctx: ScreenContext): void {
  const je = JE();
  for (let m = 1; m <= je.matCount(ctx.settings); m++) {
    const s = boutOnMat(ctx, m);
    if (!s) continue;
    const f = je.boardFigures(s, matNow(m));
    setText(clockId('gs', m), f.clock);
    setText(`gsHold${m}`, holdTexts(s, f));
  }
}
