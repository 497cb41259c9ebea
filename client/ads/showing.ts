// Whether this device shows advertising now, evaluated every 500 ms, after every page rebuild and
// on the information board's page turns: a mat scoreboard by its situation, the information board
// by its interludes and the break switch, any screen while a preview runs. A bout on the mat is
// never covered, not even by a preview or the break started just before it.
import { JE, screenContext, serverClock, toast, ui, type EngineApi, type ScreenContext } from '../foundation';
import { tabloSituation } from '../mat/boards';
import { hideLayer, layerVisible, showLayer, type AdBar } from './layer';

export const TEXT_PREVIEW = 'Нажмите на экран, чтобы закрыть';

let preview = false;
let interlude: Interlude = { pages: 0, until: 0 };
type Interlude = ReturnType<EngineApi['infoPageTurn']>['state'];

const reading = () => JE().readAds(screenContext().settings.ads);

const short = (name: string): string => JE().shortName(name);

/** The bottom bar of mat scoreboard: the mat in capitals and, when its queue has one, the next pair. */
function barOf(ctx: ScreenContext): AdBar {
  const sit = tabloSituation(ctx);
  const p = sit.next;
  const next = p ? `Приготовиться вес ${p.weight}: ${short(p.a?.name ?? '')} — ${short(p.b?.name ?? '')}` : '';
  return { mat: sit.matName.toUpperCase(), next };
}

/** The mat's situation read straight from its bout state (cheap: every 150 ms on a scoreboard). */
function matSituation(ctx: ScreenContext) {
  return JE().matSituation(ctx.state.tatami[`t${ctx.ui.tat}`]);
}

function closePreview(): void {
  if (!preview) return;
  preview = false;
  evaluate();
}

export function evaluate(ctx: ScreenContext = screenContext()): void {
  const je = JE();
  const r = je.readAds(ctx.settings.ads);
  const route = ctx.ui.route;
  const onTablo = route === 'tablo';
  const situation = onTablo ? matSituation(ctx) : null;
  if (situation === 'on' || !r.shown.length) {
    preview = false;
    hideLayer();
    return;
  }
  let show = false;
  let bar: AdBar | null = null;
  if (preview) {
    show = true;
    bar = barOf(onTablo ? ctx : { ...ctx, ui: { ...ctx.ui, tat: 1 } });
  } else if (onTablo) {
    const s = ctx.state.tatami[`t${ctx.ui.tat}`];
    const endAt = situation === 'end' ? (typeof s?.endAt === 'number' ? s.endAt : tabloSituation(ctx).endAt) : null;
    show = je.tabloAdShown(r, { situation: situation!, hall: je.hallClock(Date.now(), serverClock.offset), endAt });
    if (show) bar = barOf(ctx);
  } else if (route === 'info') show = je.infoAdShown(r, interlude, Date.now());
  if (show) showLayer(bar, reading, closePreview, preview);
  else hideLayer();
}

/** Every 150 ms: the layer gives way the instant a bout is on (the full check runs every 500 ms). */
export function guard(): void {
  if (layerVisible() && ui.route === 'tablo' && matSituation(screenContext()) === 'on') evaluate();
}

/** The information board's page turn: true while an interlude runs (the board keeps its page). */
export function infoTurn(ctx: ScreenContext): boolean {
  const a = JE().infoPageTurn(JE().readAds(ctx.settings.ads), interlude, Date.now());
  interlude = a.state;
  if (a.skip) evaluate(ctx);
  return a.skip;
}

export function startPreview(): void {
  preview = true;
  toast(TEXT_PREVIEW, 4000);
  evaluate();
}

/** For the tests: the preview flag and the interlude. */
export const showingState = () => ({ preview, interlude, visible: layerVisible() });
