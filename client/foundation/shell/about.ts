// The about screen. The update script reads the build line from the page file, so it stays one
// literal text.
import { html } from '../kit/html';
import { defineRoute } from '../kit/routes';
import { PRODUCT_TITLE } from './header';

/** Replaced by the build with the build date, DD.MM.YYYY. */
export const BUILD_LINE = 'Сборка от __BUILD_DATE__';

export function defineAboutRoute(): void {
  defineRoute({
    id: 'about',
    title: 'О программе',
    nav: 170,
    screen: () => html`<section class="card about"><h1>${PRODUCT_TITLE}</h1><p class="build">${BUILD_LINE}</p></section>`,
  });
}
