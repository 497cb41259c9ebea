// The row of the mat's category buttons on the supervisor's screen: each prints the category's
// protocol through the documents' `chessOne`.
import { JE, html, type SafeHtml, type ScreenContext } from '../../foundation';
import { categories, nextBout } from './data';

/** One button per drawn category of the mat, in running order, as the mat's panel shows them. */
export function protocolButtons(ctx: ScreenContext, mat: number, hall: number): SafeHtml {
  const cats = JE().matCategories(categories(ctx), ctx.settings, mat);
  if (!cats.length) return html``;
  const next = nextBout(ctx, mat, hall)?.cat.id ?? null;
  return html`<div class="rk-protos" aria-label="${`Протоколы весовых категорий ${ctx.settings.sport === 'judo' ? 'татами' : 'ковра'} ${mat}`}">${cats.map(
    (c) =>
      html`<button type="button" class="btn small rk-proto${c.finished ? ' done' : ''}" data-act="chessOne" data-id="${c.cat.id}" data-key="${c.cat.id}"><b>${c.weight}</b> ${c.title}${
        c.finished ? ' · завершена' : c.cat.id === next ? ' · сейчас' : ''
      }${c.finished ? '' : html` <span class="mute">осталось ${c.left}</span>`}</button>`,
  )}</div>`;
}
