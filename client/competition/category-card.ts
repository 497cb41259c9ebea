// The card of the chosen category: heading with its system, leaders, the stale note, the exchange
// of positions, then its protocol body; solo and undrawn categories say what they are.
import { JE, displayName, html, type SafeHtml, type ScreenContext } from '../foundation';
import { exchangeOffered, exchangeScreen } from './exchange';
import type { SetkiState } from './state';
import { protocolBody, rosterText, soloText } from './view/body';
import { viewCtx, type CategoryEntry, type ViewCtx } from './view/context';

export const STALE_NOTE = 'Состав категории изменился после жеребьёвки. Проведите её заново.';

function leadersLine(v: ViewCtx): SafeHtml {
  const je = JE();
  const seeds = Object.entries(v.cat.seeds ?? {})
    .map(([id, n]) => [id, Number(n)] as const)
    .filter(([id, n]) => n >= 1 && n <= 8 && v.athletes[id])
    .sort((x, y) => x[1] - y[1]);
  if (!seeds.length) return html``;
  const items = seeds.map(([id, n]) => html`<span class="leader"><span class="seed">${je.seedLabel(n)}</span> ${v.name(id)}</span>`);
  return html`<p class="leaders"><span class="mute">Лидеры веса:</span> ${items}${
    je.seedsAfterDraw(v.cat) ? html` <span class="chip warn">Лидеры изменены после жеребьёвки — проведите её заново.</span>` : ''
  }</p>`;
}

function printable(cat: CategoryEntry): boolean {
  return !!cat.drawnAt && ((cat.matches?.length ?? 0) > 0 || Object.keys(cat.groups ?? {}).length > 0);
}

function headButtons(ctx: ScreenContext, cat: CategoryEntry, list: readonly CategoryEntry[]): SafeHtml {
  const je = JE();
  const drawn = je.isDrawn(cat);
  const i = list.findIndex((c) => c.id === cat.id);
  const prev = list[i - 1];
  const next = list[i + 1];
  const draw = cat.roster.length
    ? html`<button type="button" class="btn${drawn && !cat.stale ? '' : ' pri'}" data-act="drawOne" data-id="${cat.id}">${drawn ? 'Провести заново' : 'Провести жеребьёвку'}</button>`
    : '';
  const leaders = je.leadersOffered(cat, ctx.settings) ? html`<button type="button" class="btn" data-act="seedsEdit" data-id="${cat.id}">Лидеры веса</button>` : '';
  const print = printable(cat)
    ? html`<button type="button" class="btn" data-act="chessOne" data-id="${cat.id}">Печать шахматки</button><button type="button" class="btn" data-act="chessSave" data-id="${cat.id}">Сохранить для печати</button>`
    : '';
  const nav = html`<span class="grow"></span><button type="button" class="btn small" data-act="catSel" data-id="${prev?.id ?? ''}"${
    prev ? '' : html` disabled`
  } title="Предыдущая категория">‹</button><button type="button" class="btn small" data-act="catSel" data-id="${next?.id ?? ''}"${
    next ? '' : html` disabled`
  } title="Следующая категория">›</button><button type="button" class="btn small" data-act="catSel" data-id="" title="Закрыть категорию">✕</button>`;
  return html`<div class="row cv-buttons">${draw}${leaders}${print}${nav}</div>`;
}

/** The chosen category's card; `list` is the category list as filtered (for ‹ and ›). */
export function categoryCard(ctx: ScreenContext, st: SetkiState, cat: CategoryEntry, list: readonly CategoryEntry[], shown?: ReadonlySet<string>): SafeHtml {
  const je = JE();
  const v = viewCtx(cat, ctx.settings, ctx.state, { print: false, displayName, shown });
  const drawn = je.isDrawn(cat);
  const system = drawn ? je.systemLabel(cat.system) : '';
  let body: SafeHtml;
  if (!drawn) body = cat.roster.length ? rosterText(v) : html`<p class="mute">Участников нет.</p>`;
  else if (cat.system === 'solo') body = soloText(v);
  else {
    const picked = st.swap && st.swap.cat === cat.id ? st.swap.i : null;
    body = html`${exchangeOffered(cat) ? exchangeScreen(v, picked) : ''}${protocolBody(v)}`;
  }
  return html`<section class="card cat-view" id="catView" data-cat="${cat.id}"><div class="cv-head"><h2>${cat.title}</h2>${
    system ? html`<span class="cv-sys">${system}</span>` : ''
  }${cat.stale ? html`<span class="chip warn">состав изменён</span>` : ''}</div>${headButtons(ctx, cat, list)}${leadersLine(v)}${
    cat.stale ? html`<p class="stale-note" role="note">${STALE_NOTE}</p>` : ''
  }${body}</section>`;
}
