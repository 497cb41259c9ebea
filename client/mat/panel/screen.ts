// The mat control panel (`tatami`, "#tatami-N"): the mat tabs and links, the crew, the stage
// note of the games, the video bar, the protocols of the mat's categories, the queue and the desk.
import { EMPTY, JE, fullscreenButton, html, type SafeHtml, type ScreenContext } from '../../foundation';
import { crewLine } from './crew';
import { deskHtml } from './desk';
import { TEXT_TWIN } from './presence';
import { queueCard } from './queue-card';
import type { PanelState } from './state';
import { panelView, type CategoryEntry, type PanelView } from './view';

let videoBar: (ctx: ScreenContext, mat: number) => SafeHtml = () => EMPTY;
let twinCount: () => number = () => 0;

/** Bout video recording puts its bar into the panel here. */
export function setPanelVideoBar(fn: (ctx: ScreenContext, mat: number) => SafeHtml): void {
  videoBar = fn;
}

export function setTwinCount(fn: () => number): void {
  twinCount = fn;
}

function tabsHtml(v: PanelView): SafeHtml {
  const n = Math.max(1, Math.min(99, Math.max(Number(v.ctx.settings.tatami) || 1, v.mat)));
  const tabs: SafeHtml[] = [];
  for (let m = 1; m <= n; m++) {
    tabs.push(
      html`<button type="button" class="btn mat-tab${m === v.mat ? ' on' : ''}" data-act="openT" data-t="${m}"${m === v.mat ? html` aria-current="page"` : ''}>${
        v.words.mat
      } ${m}</button>`,
    );
  }
  const links =
    v.ctx.store.mode === 'db'
      ? EMPTY
      : html`<span class="pnl-links"><span class="mute">Открыть табло ${v.words.thisMatGen}</span> <a href="#tablo-${v.mat}" target="_blank" rel="noopener">Табло в новом окне</a> <a href="#ruk-${
          v.mat
        }" target="_blank" rel="noopener" title="Экран для руководителя ковра: кто борется, судейская записка, кто готовится. Откроется в новом окне">Пульт руководителя в новом окне</a></span>`;
  return html`<div class="pnl-top"><div class="mat-tabs">${tabs}</div>${links}<span class="grow"></span>${fullscreenButton()}</div>`;
}

/** The games: what the mat's athletes wait for between the two stages. */
export function stageNote(v: PanelView): string {
  if (v.ctx.settings.sport !== 'games') return '';
  const E = JE();
  const cats = v.list.filter((c) => Number(c.tatami) === v.mat && c.roster.length >= 2);
  const fought = (stage: string) => cats.some((c) => c.stage === stage && E.categoryProgress(c, v.ctx.settings).done > 0);
  const stageOver = cats.filter((c) => c.stage === 's1').every((c) => !!c.drawnAt && E.categoryProgress(c, v.ctx.settings).complete);
  const game = (key: string) =>
    (E.STAGES.find((s) => s.key === key)?.name ?? '')
      .replace(/^Игра\s*/, '')
      .replace(/[«»"]/g, '');
  const next = v.sched.queue(v.mat, v.hall)[0];
  if (!cats.some((c) => c.stage === 's1')) return '';
  if (!fought('s1') && (!next || next.cat.stage === 's1')) {
    return `Готовятся спортсмены — 1 этап «${game('s1')}». Вызовите первую схватку, когда спортсмены готовы.`;
  }
  if (stageOver && !fought('s2')) {
    return `Пауза — 1 этап завершён. Далее — 2 этап «${game('s2')}». Когда пауза закончится, вызовите первую схватку 2 этапа.`;
  }
  return '';
}

const orderOf = (c: CategoryEntry): number => (typeof c.order === 'number' && Number.isFinite(c.order) ? c.order : 999);

/** The title without its weight, which the button shows in bold before it. */
const titleWithout = (title: string, weight: string): string => (weight && title.endsWith(`, ${weight}`) ? title.slice(0, -weight.length - 2) : title);

function protocolsHtml(v: PanelView): SafeHtml {
  const E = JE();
  const first = v.sched.queue(v.mat, v.hall)[0];
  const cats = v.list
    .filter((c) => Number(c.tatami) === v.mat && !!c.drawnAt && c.roster.length >= 2)
    .map((c, i) => ({ c, i }))
    .sort((x, y) => orderOf(x.c) - orderOf(y.c) || x.i - y.i)
    .map((x) => x.c);
  if (!cats.length) return EMPTY;
  const buttons = cats.map((c) => {
    const cb = E.categoryBouts(c, v.ctx.settings);
    const left = cb.ready.length + cb.pending.length;
    const mark = cb.finished ? ' · завершена' : first && first.cat.id === c.id ? ' · сейчас' : '';
    const weight = E.weightLabel(c.w);
    return html`<button type="button" class="btn small proto${cb.finished ? ' done' : ''}${mark === ' · сейчас' ? ' now' : ''}" data-act="panelProto" data-id="${
      c.id
    }" title="${c.title}"><b>${weight}</b> ${titleWithout(c.title, weight)}${mark}${cb.finished ? '' : html` <span class="mute">осталось ${left}</span>`}</button>`;
  });
  return html`<div class="pnl-protos"><span class="mute">Протоколы весовых категорий ${v.words.matGen} ${v.mat}</span>${buttons}</div>`;
}

export function panelScreen(ctx: ScreenContext, st: PanelState): SafeHtml {
  const v = panelView(ctx);
  const crew = crewLine(ctx.settings, v.mat);
  const note = stageNote(v);
  const twins = twinCount();
  return html`<div class="pnl" data-mat="${v.mat}" data-sport-panel="${v.sport}">${tabsHtml(v)}${
    twins > 0 ? html`<div class="pnl-twin" role="alert" id="pnlTwin">${TEXT_TWIN(v.words.thisMat)}</div>` : ''
  }${crew ? html`<div class="pnl-crew">${crew}</div>` : ''}${note ? html`<div class="pnl-stage">${note}</div>` : ''}${videoBar(ctx, v.mat)}${protocolsHtml(
    v,
  )}<div class="pnl-cols">${queueCard(v)}<div class="pnl-main">${deskHtml(v, st)}</div></div></div>`;
}
