// The draw screen (route `setki`): the final block, the plan of the mats, the category list and
// the chosen category. In team mode the team competitions take the route.
import { JE, html, type SafeHtml, type ScreenContext } from '../foundation';
import { teamsScreen } from '../teams';
import { categoryCard } from './category-card';
import { emptyCard, filtered, listCard } from './list';
import { finalsCard, planCard } from './schedule-cards';
import type { SetkiState } from './state';
import { shownVersions } from './view/versioned';

export function setkiScreen(ctx: ScreenContext, st: SetkiState): SafeHtml {
  const s = ctx.settings;
  if (s.mode === 'kom') return teamsScreen(ctx);
  const list = JE().categoryList(ctx.state.athletes, ctx.state.cats, s);
  if (!list.length) return emptyCard();
  const shown = filtered(list, st);
  const cat = ctx.ui.cat ? list.find((c) => c.id === ctx.ui.cat) : undefined;
  // What the page shows now, read just before it is patched: unchanged parts go out as bare tags.
  const onPage = ctx.print ? undefined : shownVersions();
  return html`${finalsCard(list, s)}${planCard(list, s, st, onPage)}${listCard(ctx, st, list, shown, onPage)}${
    cat ? categoryCard(ctx, st, cat, shown.includes(cat) ? shown : list, onPage) : ''
  }`;
}
