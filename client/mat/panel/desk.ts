// The bout desk: head, clock row, the row of the phase, the two sides, the foot and the bout
// record. Everything the 150 ms tick refreshes in place carries an id of its own.
import { JE, attrs, displayName, html, withGlyphs, type BoutState, type SafeHtml, type Side } from '../../foundation';
import { boutReferees } from './crew';
import { recordCard } from './record-card';
import { sideButtons, sideValues } from './sides';
import type { PanelState } from './state';
import type { PanelView } from './view';
import { HELP, fmtDown, toggleLabels, type PanelSport } from './words';

export const IDS = {
  clock: 'pnlClock',
  clockCap: 'pnlClockCap',
  holds: 'pnlHolds',
  ns: (side: Side) => `pnlNs-${side}`,
  med: (side: Side) => `pnlMed-${side}`,
} as const;

/** The main clock: the regular time left, or "+" and the golden-score time. */
export function clockText(s: BoutState, now: number): string {
  const E = JE();
  return s.gs ? `+${E.fmtClock(E.gsMs(s, now))}` : E.fmtClock(E.remainMs(s, now));
}

/** The running holds: "Osaekomi белый: 12 с", "Болевой красный: 40 с", joined by ", ". */
export function holdsText(s: BoutState, now: number, sport: PanelSport, colour: Record<Side, string>): string {
  const E = JE();
  const parts: string[] = [];
  const side = s.osae?.side;
  if (side === 'a' || side === 'b') {
    parts.push(`${sport === 'judo' ? 'Osaekomi' : 'Удержание'} ${colour[side]}: ${Math.floor(E.osaeMs(s, now) / 1000)} с`);
  }
  for (const x of ['a', 'b'] as const) {
    if (E.painStart(s, x)) parts.push(`Болевой ${colour[x]}: ${Math.floor(E.painMs(s, now, x) / 1000)} с`);
  }
  return parts.join(', ');
}

const colours = (v: PanelView): Record<Side, string> => ({ a: v.words.sideA, b: v.words.sideB });

function headHtml(v: PanelView, s: BoutState): SafeHtml {
  const no = s.label === 'Круговая' ? `Схватка №${s.no}` : `${s.label ? `${s.label}, схватка` : 'Схватка'} №${s.no}`;
  const refs = boutReferees(v.ctx.settings, s.catId, s.matchId);
  return html`<div class="desk-head"><h2>${s.catName || s.catId}</h2><div class="desk-no">${no}</div>${
    refs ? html`<div class="desk-refs">${refs}</div>` : ''
  }</div>`;
}

function clockRow(v: PanelView, s: BoutState): SafeHtml {
  const live = s.phase === 'live';
  const adj = (d: number, label: string) =>
    html`<button type="button" class="btn adj" data-act="adj" data-d="${d}"${attrs({ disabled: live })}>${label}</button>`;
  return html`<div class="clock-row">${adj(-10_000, '−10')}${adj(-1_000, '−1')}<div class="clock${s.gs ? ' gs' : ''}${
    live ? ' live' : ''
  }"><div class="clock-cap" id="${IDS.clockCap}">${s.gs ? 'Золотой счёт' : 'Время'}</div><div class="clock-time num" id="${IDS.clock}">${clockText(
    s,
    v.now,
  )}</div><div class="clock-holds" id="${IDS.holds}">${holdsText(s, v.now, v.sport, colours(v))}</div></div>${adj(1_000, '+1')}${adj(10_000, '+10')}</div>`;
}

function noShowBox(v: PanelView, s: BoutState, side: Side): SafeHtml {
  const E = JE();
  const w = s.ns?.[side];
  const running = !!w?.start;
  const ms = E.noShowMs(s, side, v.now);
  const title = v.sport === 'judo' ? 'Секундомер неявки' : 'Каждые 30 с неявки — наказание, через 2 мин — поражение';
  return html`<div class="watch ns side-${side}"><div class="watch-side">${colours(v)[side]}</div><button type="button" class="btn" data-act="nsToggle" data-side="${side}" title="${title}">${
    running ? '■ Явка' : withGlyphs('⏱ Неявка')
  }</button><span class="watch-time num" id="${IDS.ns(side)}">${fmtDown(ms)}</span>${
    !running && w && ms > 0
      ? html`<button type="button" class="btn small" data-act="nsReset" data-side="${side}" title="Сбросить секундомер">Сброс</button>`
      : ''
  }</div>`;
}

function medBox(v: PanelView, s: BoutState, side: Side): SafeHtml {
  const running = !!s.med?.[side]?.start;
  return html`<div class="watch med side-${side}"><div class="watch-side">${colours(v)[side]}</div><button type="button" class="btn" data-act="medToggle" data-side="${side}" title="Таймер оказания медицинской помощи. Время схватки при этом остановлено.">${
    running ? '■ Стоп' : '✚ Врач'
  }</button><span class="watch-time num" id="${IDS.med(side)}">${fmtDown(JE().medMs(s, side, v.now))}</span></div>`;
}

function actionRow(v: PanelView, s: BoutState): SafeHtml {
  const E = JE();
  if (s.phase === 'end') {
    const w = s.winner === 'a' || s.winner === 'b' ? s.winner : null;
    return html`<div class="act-row end"><div class="act-win">Победа: <b>${w ? displayName(s[w]?.name) : ''}</b> <span class="mute">${E.winLabel(
      s.winType,
      s.sport,
    )}</span></div><button type="button" class="btn pri big" data-act="commit">Записать и вызвать следующую</button></div>`;
  }
  if (s.phase === 'decision') {
    return html`<div class="act-row decision"><div class="act-win">Нужно решение судей</div><button type="button" class="btn big side-btn-a" data-act="decide" data-side="a">Победа ${
      v.words.sideAGen
    }</button><button type="button" class="btn big side-btn-b" data-act="decide" data-side="b">Победа ${v.words.sideBGen}</button></div>`;
  }
  const [idle, running] = toggleLabels(v.sport);
  const live = s.phase === 'live';
  const box = (side: Side) => (s.phase === 'ready' ? noShowBox(v, s, side) : medBox(v, s, side));
  return html`<div class="act-row">${box('a')}<div class="act-main"><button type="button" class="btn pri big toggle${live ? ' live' : ''}" data-act="toggle">${
    live ? running : idle
  }</button>${
    s.osae?.side ? html`<button type="button" class="btn big" data-act="toketa">${v.sport === 'sambo' ? 'Стоп удержание' : 'Toketa'}</button>` : ''
  }${E.painAny(s) ? html`<button type="button" class="btn big" data-act="painStop">Стоп болевой</button>` : ''}</div>${box('b')}</div>`;
}

function sidePanel(v: PanelView, s: BoutState, side: Side): SafeHtml {
  const snap = s[side];
  const ath = snap?.id ? v.ctx.state.athletes[snap.id] : undefined;
  const about = [snap?.club, ath?.rank].filter((x) => typeof x === 'string' && x.trim()).join(', ');
  const won = s.phase === 'end' && s.winner === side;
  const holding = s.osae?.side === side || !!JE().painStart(s, side);
  return html`<div class="side-panel side-${side}${won ? ' won' : ''}${holding ? ' holding' : ''}" data-key="side-${side}"><div class="side-who"><div class="side-name">${displayName(
    snap?.name,
  )}</div><div class="side-club">${about}</div>${won ? html`<div class="side-won">Победа</div>` : ''}</div>${sideValues(v, s, side)}${sideButtons(
    v,
    s,
    side,
  )}</div>`;
}

function footHtml(v: PanelView, s: BoutState): SafeHtml {
  const back = s.phase === 'end' || s.phase === 'decision';
  return html`<div class="desk-foot"><div class="row"><button type="button" class="btn" data-act="undo">Отменить действие</button>${
    back
      ? html`<button type="button" class="btn" data-act="reopen" title="Вернуть схватку, чтобы поправить ошибочные оценки">Исправить оценки</button>`
      : ''
  }<button type="button" class="btn" data-act="manual">Завершить вручную</button><button type="button" class="btn danger" data-act="unload">Снять пару с табло</button></div><p class="mute help">${
    HELP[v.sport]
  }</p></div>`;
}

export function deskHtml(v: PanelView, st: PanelState): SafeHtml {
  const s = v.board;
  if (!s) {
    return html`<section class="card pnl-desk free" id="pnlDesk"><h2>${v.words.mat} ${v.mat} свободен</h2><p class="mute">Нажмите «Вызвать» в очереди, чтобы вывести пару на табло.</p></section>`;
  }
  return html`<section class="card pnl-desk phase-${s.phase}" id="pnlDesk" data-phase="${s.phase}">${headHtml(v, s)}${clockRow(v, s)}${actionRow(
    v,
    s,
  )}<div class="sides">${sidePanel(v, s, 'a')}${sidePanel(v, s, 'b')}</div>${footHtml(v, s)}</section>${recordCard(v, s, st)}`;
}
