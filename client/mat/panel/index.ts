// The mat control panel (`tatami`): its route, actions, keys, the 150 ms tick, the note of the
// bout record and the signals. The panel is the only writer of its mat's bout state.
import {
  JE,
  defineRoute,
  extendBridge,
  matRead,
  registerActions,
  registerPeriodic,
  registerSubmits,
  render,
  screenContext,
  setText,
  ui,
  type ScreenContext,
} from '../../foundation';
import { playBeep, playSignal } from '../../registration/signal';
import { matBoards, onBoutEvent } from '../board-binding';
import { change, panelActions, panelSubmits, setNoteFlush, toggle } from './actions';
import { IDS, clockText, holdsText } from './desk';
import { keyCommand } from './keys';
import { PanelPresence } from './presence';
import { NOTE_ID } from './record-card';
import { panelScreen, setTwinCount } from './screen';
import { panelState } from './state';
import { scheduleOf } from './view';
import { boutSport, fmtDown } from './words';

export { setPanelVideoBar } from './screen';
export { setPlaceName } from './crew';
export { setTeamCategories } from './view';
export { onBoutEvent } from '../board-binding';
export type { BoutEvent, BoutEventType } from '../board-binding';

const NOTE_DELAY_MS = 600;

function onKey(ev: KeyboardEvent, ctx: ScreenContext): void {
  const s = matBoards.board(ctx.ui.tat);
  const { cmd, prevent } = keyCommand(ev, boutSport(s, ctx.settings.sport));
  if (prevent) ev.preventDefault();
  if (!cmd || !s) return;
  if (cmd.do === 'toggle') {
    if (s.phase === 'live' || s.phase === 'ready' || s.phase === 'paused') toggle();
    return;
  }
  change((x, now) => JE().Board.add(x, cmd.side, cmd.kind, 1, now));
}

/** The clocks, stopwatches and hold seconds, written in place between renders. */
function refreshClocks(mat: number): void {
  const s = matBoards.board(mat);
  if (!s) return;
  const E = JE();
  const ctx = screenContext();
  const now = matBoards.matNow(mat);
  const w = E.sportWords(ctx.settings.sport, ctx.settings.disc);
  setText(IDS.clock, clockText(s, now));
  setText(IDS.holds, holdsText(s, now, boutSport(s, ctx.settings.sport), { a: w.sideA, b: w.sideB }));
  for (const side of ['a', 'b'] as const) {
    setText(IDS.ns(side), fmtDown(E.noShowMs(s, side, now)));
    setText(IDS.med(side), fmtDown(E.medMs(s, side, now)));
  }
}

/** The queue as drawn: the rest chips and the order move with the clock, not with the data. */
let queueShown = '';
function queueSignature(ctx: ScreenContext): string {
  const sched = scheduleOf(ctx);
  const hall = matBoards.hallNow();
  return sched
    .queue(ctx.ui.tat, hall)
    .slice(0, 14)
    .map((it) => `${it.cat.id}|${it.bout.id}|${sched.restMinutes(it.st.a, hall)}|${sched.restMinutes(it.st.b, hall)}`)
    .join(',');
}

function installNote(): void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pending: { mat: number; bout: string; text: string } | null = null;
  const flush = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    const p = pending;
    pending = null;
    const s = p ? matBoards.board(p.mat) : null;
    // The note belongs to the bout it was typed for; a pair called meanwhile keeps its own.
    if (!p || !s || `${s.catId}|${s.matchId}` !== p.bout || (s.note ?? '') === p.text) return;
    matBoards.setNote(p.mat, p.text);
  };
  setNoteFlush(flush);
  document.addEventListener('input', (ev) => {
    const el = ev.target;
    if (!(el instanceof HTMLTextAreaElement) || el.id !== NOTE_ID) return;
    pending = { mat: Number(el.dataset.mat), bout: el.dataset.bout ?? '', text: el.value };
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(flush, NOTE_DELAY_MS);
  });
  document.addEventListener('focusout', (ev) => {
    if ((ev.target as Element | null)?.id === NOTE_ID) flush();
  });
}

/**
 * A press on a panel button does not focus it, so Space never also presses the button; a field
 * being typed into (the note) is left, so the keys score again.
 */
function installFocusKeeping(): void {
  document.addEventListener('mousedown', (ev) => {
    if (ui.route !== 'tatami') return;
    const el = (ev.target as Element | null)?.closest('button');
    if (!el || !el.closest('.pnl')) return;
    ev.preventDefault();
    const active = document.activeElement;
    if (active instanceof HTMLElement && active !== document.body && active.closest('.pnl')) active.blur();
  });
  document.addEventListener('keyup', (ev) => {
    if (ui.route === 'tatami' && ev.code === 'Space' && (ev.target as Element | null)?.closest?.('.pnl button')) ev.preventDefault();
  });
}

export function installMatPanel(): void {
  const presence = new PanelPresence();
  let twins = 0;
  setTwinCount(() => twins);
  defineRoute({
    id: 'tatami',
    title: (s) => JE().sportWords(s.sport, s.disc).panel,
    nav: 60,
    mat: true,
    display: true,
    live: 'typing',
    want: true,
    fullscreen: 'mode',
    reads: matRead,
    screen: panelScreen,
    slice: panelState,
    keys: onKey,
    afterRender: (ctx) => {
      presence.show(ctx.ui.tat);
      queueShown = queueSignature(ctx);
    },
    tick: (ctx) => {
      const mat = ctx.ui.tat;
      presence.show(mat);
      const n = presence.twins(ctx.state.devices, !!ctx.state.settings);
      if (n !== twins || queueSignature(ctx) !== queueShown) {
        twins = n;
        render();
      }
      // A state the tick wrote renders by itself; otherwise only the clocks move.
      if (matBoards.board(mat) && !matBoards.tick(mat)) refreshClocks(mat);
    },
  });
  registerActions(panelActions);
  registerSubmits(panelSubmits);
  registerPeriodic('tick', () => {
    if (ui.route !== 'tatami') presence.leave();
  });
  matBoards.setSignals({
    bell: () => void playSignal(),
    beep: () => void playBeep(),
  });
  installNote();
  installFocusKeeping();
  extendBridge({
    queue: (mat: number) => scheduleOf(screenContext()).queue(mat, matBoards.hallNow()),
    matPanel: { boards: matBoards, onBoutEvent, twins: () => twins },
  });
}
