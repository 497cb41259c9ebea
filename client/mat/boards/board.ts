// The full scoreboard of the bout on a mat: the head row, one row per side, the clock with the
// holds and stopwatches, and at the end the winner banner. The figures that move are drawn with
// ids, so that the 150 ms refresh writes them in place.
import { JE, displayName, html, setText, words, type BoutState, type SafeHtml, type ScreenContext, type Side } from '../../foundation';
import { clubLine, pairOfBout } from './data';

export type Figures = ReturnType<ReturnType<typeof JE>['boardFigures']>;
type Cards = ReturnType<ReturnType<typeof JE>['sideCards']>;

const cap = (side: Side) => (side === 'a' ? 'A' : 'B');

/** The ids of the figures the refresh writes. */
export const FIG = {
  clock: 'tbClock',
  med: (side: Side) => `tbMed${cap(side)}`,
  hold: (side: Side) => `tbHold${cap(side)}`,
  holdBar: (side: Side) => `tbHoldBar${cap(side)}`,
  pain: (side: Side) => `tbPain${cap(side)}`,
  painBar: (side: Side) => `tbPainBar${cap(side)}`,
  noShow: (side: Side) => `tbNs${cap(side)}`,
} as const;

/** The penalty cards of a side in its sport. */
export function cardsHtml(c: Cards): SafeHtml {
  if (c.sport === 'judo') {
    if (c.red) return html`<span class="tb-card red" title="Хансоку-маке"></span>`;
    return html`<span class="tb-card${c.yellow >= 1 ? ' on' : ''}"></span><span class="tb-card${c.yellow >= 2 ? ' on' : ''}"></span>`;
  }
  if (c.sport === 'sambo') {
    const bars = Array.from({ length: c.bars }, () => html`<span class="tb-warn"></span>`);
    return html`${c.red ? html`<span class="tb-card red framed" title="П-4 — снятие"></span>` : bars}${c.activity ? html`<span class="tb-act">А</span>` : ''}`;
  }
  return c.label ? html`<span class="tb-pen">${c.label}</span>` : html``;
}

function sideRow(ctx: ScreenContext, s: BoutState, side: Side, lead: Side | null, win: Side | null): SafeHtml {
  const je = JE();
  const pair = pairOfBout(ctx, s);
  const who = pair[side];
  const name = who?.name ?? '';
  const wordsHtml = je.nameWords(name).map((w) => html`<span style="${`--k:${w.scale.toFixed(3)}`}">${w.text}</span>`);
  const cls = `tb-side tb-side-${side}${win === side ? ' tb-win' : ''}${lead === side ? ' tb-lead' : ''}`;
  return html`<section class="${cls}" data-side="${side}">${lead === side ? html`<div class="tb-leadtag" aria-label="Лидирует">ЛИДИРУЕТ</div>` : ''}<div class="tb-who"><div class="tb-name" data-fit>${wordsHtml}</div><div class="tb-club" data-fit>${clubLine(
    who,
  )}</div></div>${je.sidePoints(s, side).map((p) => html`<b class="tb-pt num">${p}</b>`)}<div class="tb-cards">${cardsHtml(je.sideCards(s, side))}</div></section>`;
}

function holdBar(id: string, barId: string, word: string, fig: { sec: number; pct: number }, marks: readonly number[], cls: string): SafeHtml {
  return html`<div class="tb-hold ${cls}"><span class="tb-tagword">${word} <b class="num" id="${id}">${fig.sec}</b></span><div class="tb-bar"><i id="${barId}" style="${`width:${fig.pct.toFixed(1)}%`}"></i>${marks.map(
    (m) => html`<em style="${`left:${m}%`}"></em>`,
  )}</div></div>`;
}

/** The medical, hold and pain tags of a side. */
export function tagsHtml(s: BoutState, side: Side, f: Figures): SafeHtml {
  const je = JE();
  const med = f.med[side];
  const hold = f.hold[side];
  const pain = f.pain[side];
  return html`<div class="tb-tags tb-tags-${side}">${med !== null ? html`<span class="tb-tag tb-med">ВРАЧ <b class="num" id="${FIG.med(side)}">${med}</b></span>` : ''}${
    hold ? holdBar(FIG.hold(side), FIG.holdBar(side), 'УДЕРЖАНИЕ', hold, je.holdMarks(s.sport), 'osae') : ''
  }${pain ? holdBar(FIG.pain(side), FIG.painBar(side), 'БОЛЕВОЙ', pain, [], 'pain') : ''}</div>`;
}

/** The running no-show stopwatches. */
export function noShowHtml(f: Figures): SafeHtml {
  const items = (['a', 'b'] as const)
    .filter((side) => f.noShow[side] !== null)
    .map((side) => html`<span class="tb-nsitem tb-ns-${side}">НЕЯВКА <b class="num" id="${FIG.noShow(side)}">${f.noShow[side]}</b></span>`);
  return html`<div class="tb-ns">${items}</div>`;
}

/** The full scoreboard of `s` at the mat clock `now`. */
export function boardView(ctx: ScreenContext, mat: number, s: BoutState, now: number): SafeHtml {
  const je = JE();
  const w = words();
  const head = je.boardHead(s);
  const f = je.boardFigures(s, now);
  const lead = je.leaderMark(s);
  const win = je.winnerOf(s);
  const sport = s.sport === 'sambo' || s.sport === 'games' ? s.sport : 'judo';
  const winnerName = win ? displayName(s[win]?.name ?? '') : '';
  return html`<div id="tablo" class="tb tb-full tb-${sport}${win ? ' tb-ended' : ''}" data-screen="board" data-phase="${s.phase}" data-act="fs">
<header class="tb-head"><div class="tb-headtext" data-fit><span class="tb-mat">${`${w.mat} ${mat}`}</span>${
    head.matStage ? html`<span class="tb-stage">${head.matStage}</span>` : ''
  }${head.game ? html`<span class="tb-game">${head.game}</span>` : ''}<span class="tb-cat">${head.category}</span>${
    head.catStage ? html`<span class="tb-stage">${head.catStage}</span>` : ''
  }</div>${sport === 'judo' ? html`<b class="tb-col">I</b><b class="tb-col">W</b><b class="tb-col">Y</b><b class="tb-col tb-col-cards">Shido</b>` : ''}</header>
${sideRow(ctx, s, 'a', lead, win)}${sideRow(ctx, s, 'b', lead, win)}
<footer class="tb-foot">${tagsHtml(s, 'a', f)}<div class="tb-center"><div class="tb-clockbox${f.gs ? ' gs' : ''}">${
    f.gs ? html`<div class="tb-gscap">Золотой счёт</div>` : ''
  }<div class="tb-clock num" id="${FIG.clock}">${f.clock}</div></div>${noShowHtml(f)}</div>${tagsHtml(s, 'b', f)}</footer>
${win ? html`<div class="tb-banner" data-fit><b>${winnerName}</b><span>${je.winLabel(s.winType, s.sport)}</span></div>` : ''}
</div>`;
}

/** Writes the moving figures of the scoreboard (and of the supervisor's screen) in place. */
export function refreshFigures(f: Figures): void {
  setText(FIG.clock, f.clock);
  for (const side of ['a', 'b'] as const) {
    const med = f.med[side];
    if (med !== null) setText(FIG.med(side), med);
    const ns = f.noShow[side];
    if (ns !== null) setText(FIG.noShow(side), ns);
    const hold = f.hold[side];
    if (hold) {
      setText(FIG.hold(side), String(hold.sec));
      setWidth(FIG.holdBar(side), hold.pct);
    }
    const pain = f.pain[side];
    if (pain) {
      setText(FIG.pain(side), String(pain.sec));
      setWidth(FIG.painBar(side), pain.pct);
    }
  }
}

function setWidth(id: string, pct: number): void {
  const el = document.getElementById(id);
  const v = `${pct.toFixed(1)}%`;
  if (el && el.style.width !== v) el.style.width = v;
}
