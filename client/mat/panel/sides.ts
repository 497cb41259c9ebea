// One side of the bout desk, by sport: the values and the buttons that change them.
import { JE, attrs, html, type BoutState, type SafeHtml, type Side } from '../../foundation';
import type { PanelView } from './view';

type Score = BoutState['score']['a'];

const cnt = (sc: Score | undefined, k: string): number => {
  const v = sc?.[k];
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0;
};

const other = (side: Side): Side => (side === 'a' ? 'b' : 'a');

/** A value tile; `v` names what it shows in `data-kind` (a score kind, "pts", "pen", "act"). */
function value(v: string, label: string, shown: string | number, cls = ''): SafeHtml {
  return html`<div class="val${cls}" data-kind="${v}"><div class="val-label">${label}</div><div class="val-num num">${shown}</div></div>`;
}

/** A "+" and a "−" button for a kind, the "−" disabled when there is nothing to take away. */
function pair(side: Side, kind: string, plus: string, minusTitle: string, s: BoutState, opts: { plusOff?: boolean } = {}): SafeHtml {
  const end = s.phase === 'end';
  const n = cnt(s.score[side], kind);
  return html`<div class="pair"><button type="button" class="btn sc" data-act="sc" data-side="${side}" data-k="${kind}" data-d="1"${attrs({
    disabled: end || !!opts.plusOff,
  })}>${plus}</button><button type="button" class="btn sc minus" data-act="sc" data-side="${side}" data-k="${kind}" data-d="-1" title="${minusTitle}" aria-label="${minusTitle}"${attrs(
    { disabled: end || n === 0 },
  )}>−</button></div>`;
}

function one(act: string, side: Side, label: string, off: boolean, extra: Record<string, string> = {}): SafeHtml {
  return html`<button type="button" class="btn sc" data-act="${act}" data-side="${side}"${attrs(extra)}${attrs({ disabled: off })}>${label}</button>`;
}

const JUDO_KINDS: Array<[string, string]> = [
  ['i', 'Ippon'],
  ['w', 'Waza-ari'],
  ['y', 'Yuko'],
  ['s', 'Shido'],
];

/** Sambo warnings as the panel shows them: "П-1" to "П-4", "—" when none. */
export const warnLabel = (w: number): string => (w > 0 ? `П-${Math.min(4, w)}` : '—');

/** The games penalty button by the penalties so far. */
export function gamesPenaltyLabel(w: number): string {
  return ['Замечание', 'Предупреждение (1П)', 'Предупреждение (2П)'][w] ?? 'Наказания исчерпаны';
}

/** Sambo activity may be given while nothing else has been scored; its holder may always give it back. */
export function activityState(s: BoutState, side: Side): { holds: boolean; off: boolean } {
  const holds = s.activity === side;
  if (s.phase === 'end') return { holds, off: true };
  if (holds) return { holds, off: false };
  const scored = (sc: Score | undefined) => ['p4', 'p2', 'p1', 'hold', 'w'].some((k) => cnt(sc, k) > 0);
  return { holds, off: !!s.actUsed || !!s.activity || scored(s.score.a) || scored(s.score.b) };
}

export function sideValues(v: PanelView, s: BoutState, side: Side): SafeHtml {
  const E = JE();
  const sc = s.score[side];
  if (v.sport === 'sambo') {
    const w = cnt(sc, 'w');
    return html`<div class="vals">${value('pts', 'Баллы', E.samboPts(s, side), ' big')}${value('hold', 'Удержание', cnt(sc, 'hold'))}${value(
      'w',
      'Наказания',
      warnLabel(w),
      w >= 4 ? ' out' : '',
    )}${value('act', 'Активность', s.activity === side ? 'А' : '—')}</div>`;
  }
  if (v.sport === 'games') {
    return html`<div class="vals">${value('pts', 'Баллы', E.gamesPts(s, side), ' big')}${value('w', 'Наказание', E.penLabel(cnt(sc, 'w')) || '—')}</div>`;
  }
  return html`<div class="vals">${JUDO_KINDS.map(([k, label]) => value(k, label, cnt(sc, k), k === 's' && cnt(sc, 's') > 0 ? ' shido' : ''))}${
    cnt(sc, 'h') ? value('h', 'Hansoku-make', 'H', ' out') : ''
  }</div>`;
}

export function sideButtons(v: PanelView, s: BoutState, side: Side): SafeHtml {
  const end = s.phase === 'end';
  const live = s.phase === 'live';
  const sc = s.score[side];
  if (v.sport === 'sambo') {
    const w = cnt(sc, 'w');
    const act = activityState(s, side);
    const holding = s.osae?.side === side;
    const painOn = !!JE().painStart(s, side);
    return html`<div class="btns">${pair(side, 'p4', '4 балла', 'Убрать 4 балла', s)}${pair(side, 'p2', '2 балла', 'Убрать 2 балла', s)}${pair(
      side,
      'p1',
      '1 балл',
      'Убрать 1 балл',
      s,
    )}${pair(side, 'w', w >= 4 ? 'Снят со схватки' : 'Предупреждение', 'Убрать предупреждение', s, { plusOff: w >= 4 })}<div class="row">${one(
      'sc',
      side,
      act.holds ? 'Снять активность' : 'Активность',
      act.off,
      { 'data-k': 'act', 'data-d': act.holds ? '-1' : '1' },
    )}${one('osae', side, holding ? 'Стоп удержания' : 'Удержание', !live || s.osae?.side === other(side))}${one(
      'pain',
      side,
      painOn ? 'Стоп болевого' : 'Болевой',
      !live,
    )}</div><div class="row">${one('sc', side, 'Чистая победа', end, { 'data-k': 'tv', 'data-d': '1' })}${one('sc', side, 'Сдача на болевом', end, {
      'data-k': 'sub',
      'data-d': '1',
    })}</div></div>`;
  }
  if (v.sport === 'games') {
    const w = cnt(sc, 'w');
    return html`<div class="btns"><div class="pair"><button type="button" class="btn sc" data-act="sc" data-side="${side}" data-k="p" data-d="1"${attrs({
      disabled: end,
    })}>+1 балл</button><button type="button" class="btn sc minus" data-act="sc" data-side="${side}" data-k="p" data-d="-1"${attrs({
      disabled: end || cnt(sc, 'p') === 0,
    })}>−1</button></div>${pair(side, 'w', gamesPenaltyLabel(w), 'Снять наказание', s, { plusOff: w >= 3 })}</div>`;
  }
  return html`<div class="btns">${JUDO_KINDS.map(([k, label]) => pair(side, k, `+ ${label}`, `Убрать ${label}`, s))}<div class="row">${one(
    'osae',
    side,
    'Osaekomi',
    !live || !!s.osae?.side,
  )}${one('sc', side, 'Hansoku-make', end || cnt(sc, 'h') > 0, { 'data-k': 'h', 'data-d': '1' })}</div></div>`;
}
