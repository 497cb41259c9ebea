// The participants' board (route `uchtablo`): athletes and coaches open it on their telephones to
// look up the brackets. A list of the weight categories by age group and gender, and one open
// category drawn read-only. Nothing on it changes the competition.
import { JE, defineSlice, deviceAccess, displayName, html, withGlyphs, words, type SafeHtml, type ScreenContext } from '../../foundation';
import { categories, type CategoryEntry } from './data';
import { categoryBody } from './category-view';

export const uchState = defineSlice('uchtablo', () => ({ cat: '' }));
type UchState = ReturnType<typeof uchState.get>;

const weightKey = (w: unknown): number => {
  const s = String(w ?? '');
  const n = parseFloat(s.replace(',', '.'));
  return (Number.isFinite(n) ? n : 0) + (s.endsWith('+') ? 0.5 : 0);
};

/** The categories a participant may look up: every one with athletes or a draw (team meets aside). */
function shownCategories(ctx: ScreenContext): CategoryEntry[] {
  const je = JE();
  return categories(ctx).filter((c) => !je.isTeamCategory(c) && (c.roster.length > 0 || !!c.drawnAt));
}

/** The title without its last, weight part: the age group and gender. */
const groupTitle = (title: string): string => title.replace(/,\s*[^,]*$/, '');

function categoryState(ctx: ScreenContext, c: CategoryEntry): { text: string; dim: boolean } {
  if (!c.drawnAt) return { text: 'нет жеребьёвки', dim: true };
  return { text: JE().categoryBouts(c, ctx.settings).finished ? 'завершена' : 'идёт', dim: false };
}

function listView(ctx: ScreenContext): SafeHtml {
  const cats = shownCategories(ctx);
  if (!cats.length) return html`<p class="mute uch-empty">Категорий пока нет.</p>`;
  const sections = new Map<string, CategoryEntry[]>();
  for (const c of cats) {
    const key = groupTitle(c.title);
    let l = sections.get(key);
    if (!l) sections.set(key, (l = []));
    l.push(c);
  }
  return html`<p class="uch-hint">Нажмите на весовую категорию, чтобы открыть шахматку.</p>${[...sections].map(
    ([title, list]) =>
      html`<section class="uch-sec" data-key="${title}"><h3>${title}</h3><div class="uch-cats">${[...list]
        .sort((x, y) => weightKey(x.w) - weightKey(y.w))
        .map((c) => {
          const st = categoryState(ctx, c);
          return html`<button type="button" class="uch-cat${st.dim ? ' dim' : ''}" data-act="uchCat" data-id="${c.id}" data-key="${c.id}"><b>${JE().weightLabel(c.w)}</b><span>${c.roster.length} чел. · ${st.text}</span></button>`;
        })}</div></section>`,
  )}`;
}

function openView(ctx: ScreenContext, c: CategoryEntry): SafeHtml {
  const je = JE();
  const mat = Number(c.tatami) || 0;
  const names = c.roster.map((id) => displayName(ctx.state.athletes[id]?.name ?? '')).filter(Boolean);
  let body: SafeHtml;
  if (!c.drawnAt) body = html`<p>Жеребьёвка ещё не проведена. Участники: ${names.join(', ')}</p>`;
  else if (c.roster.length === 1 || (Array.isArray(c.ath) && c.ath.length === 1)) {
    const id = c.roster[0] ?? (c.ath?.[0] as string);
    body = html`<p>Единственный участник: ${displayName(ctx.state.athletes[id]?.name ?? '')} — первое место.</p>`;
  } else body = categoryBody(ctx, c);
  const meta = [c.drawnAt ? je.systemLabel(c.system) : '', mat ? `${words().mat} ${mat}` : ''].filter(Boolean).join(' · ');
  return html`<section class="uch-open" data-key="${c.id}"><h2>${c.title}</h2>${meta ? html`<p class="mute">${meta}</p>` : ''}${body}</section>`;
}

function mayLeave(): boolean {
  return deviceAccess.isMain() || !deviceAccess.accessControlOn();
}

export function uchtabloScreen(ctx: ScreenContext, st: UchState): SafeHtml {
  const s = ctx.settings;
  const open = st.cat ? (shownCategories(ctx).find((c) => c.id === st.cat) ?? null) : null;
  const when = [s.place, s.date ? s.date.split('-').reverse().join('.') : ''].filter(Boolean).join(' · ');
  const drawnOpen = !!open?.drawnAt;
  return html`<div class="uch" id="uchtablo"><header class="uch-head"><div class="uch-title"><h1>${s.name || 'Кварелт соревнований по единоборствам'}</h1>${
    when ? html`<div class="mute">${when}</div>` : ''
  }</div><div class="uch-btns">${open ? html`<button type="button" class="btn" data-act="uchCat" data-id="">← Все весовые категории</button>` : ''}${
    drawnOpen ? html`<button type="button" class="btn" data-act="chessOne" data-id="${open!.id}" title="Печать протокола этой весовой категории">${withGlyphs('🖶 Печать протокола')}</button>` : ''
  }<button type="button" class="btn" data-act="fs">Во весь экран</button>${
    mayLeave() ? html`<button type="button" class="btn" data-act="nav" data-r="turnir">Выйти</button>` : ''
  }</div></header><main class="uch-body">${open ? openView(ctx, open) : listView(ctx)}</main></div>`;
}
