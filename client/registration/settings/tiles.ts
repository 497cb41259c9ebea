// The four tiles at the top of the tournament screen.
import { JE, html, type EffectiveSettings, type Replica, type SafeHtml } from '../../foundation';

export interface TileCounts {
  athletes: number;
  weighed: number;
  drawn: number;
  categories: number;
  boutsDone: number;
  bouts: number;
}

/** Bouts count over drawn categories: all that are neither byes nor void, and the done ones. */
export function tileCounts(state: Pick<Replica, 'athletes' | 'cats'>, s: EffectiveSettings): TileCounts {
  const je = JE();
  const athletes = Object.values(state.athletes).filter(Boolean);
  const list = je.categoryList(state.athletes, state.cats, s);
  let drawn = 0;
  let bouts = 0;
  let boutsDone = 0;
  for (const c of list) {
    if (!je.isDrawn(c)) continue;
    drawn++;
    const p = je.categoryProgress(c, s);
    bouts += p.total;
    boutsDone += p.done;
  }
  return {
    athletes: athletes.length,
    weighed: athletes.filter((a) => a.status === 'ok').length,
    drawn,
    categories: list.length,
    boutsDone,
    bouts,
  };
}

export function tilesHtml(t: TileCounts): SafeHtml {
  const tile = (big: string, caption: string): SafeHtml => html`<div class="tile"><div class="big">${big}</div><div class="mute">${caption}</div></div>`;
  return html`<section class="tiles turnir-tiles">${tile(String(t.athletes), 'заявлено')}${tile(String(t.weighed), 'прошли взвешивание')}${tile(
    `${t.drawn} из ${t.categories}`,
    'категорий разыграно',
  )}${tile(`${t.boutsDone} из ${t.bouts}`, 'схваток проведено')}</section>`;
}
