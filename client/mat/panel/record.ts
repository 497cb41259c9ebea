// The judge's bout record ("Судейская записка"): one row per side with the name, the marks on the
// time scale of the bout, the sum and the result. The card of the panel and the printed record
// draw the same table.
import { JE, displayName, html, join, type BoutState, type EffectiveSettings, type SafeHtml, type Side } from '../../foundation';
import { placeMarks, ruler, timelineScale, type BoutMark, type PlacedMark } from './timeline';
import { fmtDown, sideLetter, winDescription, type PanelSport } from './words';

type Score = BoutState['score']['a'];

const cnt = (s: Score | undefined, k: string): number => {
  const v = s?.[k];
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
};

/** Judo score of one side: "I", "W"/"2W", "Y"/"3Y" joined by spaces, "0" when none. */
export function judoScoreText(s: Score | undefined): string {
  const parts: string[] = [];
  if (cnt(s, 'i') > 0) parts.push('I');
  for (const k of ['w', 'y']) {
    const n = cnt(s, k);
    if (n > 0) parts.push(`${n > 1 ? n : ''}${k.toUpperCase()}`);
  }
  return parts.length ? parts.join(' ') : '0';
}

const decimal = (n: number): string => String(n).replace('.', ',');

/** The score of the result column, this side's part first; sambo gives its round-robin points and their line. */
export function resultScore(s: BoutState, side: Side, now: number, settings: EffectiveSettings): { score: string; circle?: string } {
  const E = JE();
  const other: Side = side === 'a' ? 'b' : 'a';
  if (s.sport === 'sambo') {
    const [w, l] = E.samboCirclePts(E.Board.result(s, now), settings);
    const mine = s.winner === side ? w : l;
    const theirs = s.winner === side ? l : w;
    return { score: `${decimal(mine)} : ${decimal(theirs)}`, circle: `Баллы в круге: ${decimal(mine)}` };
  }
  if (s.sport === 'games') return { score: `${E.gamesPts(s, side)} : ${E.gamesPts(s, other)}` };
  return { score: `${judoScoreText(s.score[side])} : ${judoScoreText(s.score[other])}` };
}

function sumText(s: BoutState, side: Side): string {
  const E = JE();
  if (s.sport === 'sambo') return String(E.samboPts(s, side));
  if (s.sport === 'games') return String(E.gamesPts(s, side));
  const sc = s.score[side];
  return `${cnt(sc, 'i')}–${cnt(sc, 'w')}–${cnt(sc, 'y')}`;
}

function markHtml(p: PlacedMark): SafeHtml {
  const m = p.mark;
  const cls = `mk mk-${m.kind}${m.crossed ? ' crossed' : ''}`;
  return html`<span class="${cls}" style="left:${p.pos.toFixed(2)}%;top:${p.row * 34}px"><b>${m.text}</b><i>${p.time}</i></span>`;
}

function timelineHtml(marks: readonly BoutMark[], scaleMs: number): SafeHtml {
  const placed = placeMarks(marks, scaleMs);
  const ticks = ruler(scaleMs);
  return html`<div class="tl" style="height:${placed.rows * 34 + 16}px">${ticks.map(
    (t) => html`<span class="tl-tick" style="left:${t.pos.toFixed(2)}%"><i>${t.label}</i></span>`,
  )}${placed.marks.map(markHtml)}</div>`;
}

/** The record table of a bout at the mat clock `now`. */
export function recordTable(s: BoutState, now: number, settings: EffectiveSettings, sport: PanelSport): SafeHtml {
  const E = JE();
  const marks = E.boutMarks(s);
  const latest = Math.max(0, ...marks.a.map((m) => m.at), ...marks.b.map((m) => m.at));
  const scale = timelineScale(s.time.limit, E.boutTime(s, now), latest);
  const sumHead = sport === 'judo' ? 'Сумма (I–W–Y)' : 'Сумма баллов';
  const row = (side: Side): SafeHtml => {
    const med = E.medMs(s, side, now);
    let result: SafeHtml = html``;
    if (s.winner === 'a' || s.winner === 'b') {
      const r = resultScore(s, side, now, settings);
      const won = s.winner === side;
      result = html`<b>${won ? 'Победа' : 'Поражение'}</b> <span class="num">${r.score}</span>${
        won ? html`<div>${winDescription(s.winType)}</div>` : ''
      }${r.circle ? html`<div class="mute">${r.circle}</div>` : ''}`;
    }
    return html`<tr class="rec-${side}" data-key="rec-${side}"><td class="rec-letter">${sideLetter(sport, side)}</td><td class="rec-name">${displayName(
      s[side]?.name,
    )}${med > 0 ? html`<div class="rec-med">✚ Врач: ${fmtDown(med)}</div>` : ''}</td><td class="rec-tl">${timelineHtml(
      marks[side],
      scale,
    )}</td><td class="rec-sum num">${sumText(s, side)}</td><td class="rec-res">${result}</td></tr>`;
  };
  return html`<table class="rec-table"><thead><tr><th></th><th>Фамилия, имя</th><th>Ход схватки</th><th>${sumHead}</th><th>Результат</th></tr></thead><tbody>${row(
    'a',
  )}${row('b')}</tbody></table>`;
}

const circled = (t: string): SafeHtml => html`<span class="lg-circle">${t}</span>`;
const squared = (t: string): SafeHtml => html`<span class="lg-square">${t}</span>`;

export function recordLegend(sport: PanelSport): SafeHtml {
  const med = ' ✚ — вызов врача (под фамилией — общее время помощи).';
  if (sport === 'sambo') {
    return html`К — красный, С — синий. Броски — 4, 2, 1; удержание — в кружке (${join([circled('2'), circled('4')], ', ')}); оценки стоят на шкале времени схватки, под оценкой — время; зачёркнутая оценка за удержание отменена последующим удержанием на 4 балла; предупреждения — П-1 (без оценки), П-2 (+1 балл сопернику), П-3 (+1 балл сопернику), П-4 — снятие со схватки; А — активность.${med}`;
  }
  if (sport === 'games') {
    return html`К — красный, С — синий. Баллы — 1; оценки стоят на шкале времени схватки, под оценкой — время; О — замечание; баллы за предупреждения соперника — в квадрате (${join(
      [squared('1'), squared('2')],
      ', ',
    )}) в строке получившего.${med}`;
  }
  return html`Б — белый, С — синий. I — иппон, W — вадза-ари, Y — юко; оценка за удержание — в кружке; оценки стоят на шкале времени схватки, под оценкой — время; SH1, SH2, SH3 — шидо, H — хансоку-маке. Сумма: иппон–вадза-ари–юко (I–W–Y).${med}`;
}
