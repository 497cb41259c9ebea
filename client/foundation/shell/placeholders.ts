// Routes whose screens are not part of this build show a plain card saying so.
import { escapeHtml } from './escape';
import type { ScreenContext } from './registry';
import { routeTitle } from './routes';

const UNTITLED: Record<string, string> = {
  tablo: 'Табло',
  ruk: 'Пульт руководителя',
  uchtablo: 'Табло для участников',
  vesy: 'Взвешивание — пульт',
  komandy: 'Командные встречи',
};

export function placeholderScreen(ctx: ScreenContext): string {
  const title = routeTitle(ctx.ui.route, ctx.settings) || UNTITLED[ctx.ui.route] || ctx.ui.route;
  return (
    `<section class="card placeholder" data-placeholder="${escapeHtml(ctx.ui.route)}">` +
    `<h2>${escapeHtml(title)}</h2>` +
    '<p>Этот раздел ещё не входит в эту сборку программы.</p></section>'
  );
}
