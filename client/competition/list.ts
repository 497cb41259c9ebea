// The category list: every category with its athletes, system, mat and progress, the filters and
// the buttons that draw, spread and print them all.
import { JE, html, options, rows, words, type EffectiveSettings, type SafeHtml, type ScreenContext } from '../foundation';
import type { SetkiState } from './state';
import type { CategoryEntry } from './view/context';
import { versioned } from './view/versioned';

/** The categories the filters leave. */
export function filtered(list: readonly CategoryEntry[], st: Pick<SetkiState, 'age' | 'g'>): CategoryEntry[] {
  if (!st.age && !st.g) return list as CategoryEntry[];
  return list.filter((c) => (!st.age || c.age === st.age) && (!st.g || c.g === st.g));
}

/** "нет жеребьёвки", "состав изменён" or "3 из 7" (byes and void bouts not counted). */
export function progressChip(cat: CategoryEntry, s: EffectiveSettings): SafeHtml {
  const je = JE();
  if (!je.isDrawn(cat)) return html`<span class="chip">нет жеребьёвки</span>`;
  if (cat.stale) return html`<span class="chip warn">состав изменён</span>`;
  if (cat.system === 'solo') return html`<span class="chip ok">без схваток</span>`;
  const p = je.categoryProgress(cat, s);
  return html`<span class="chip${p.complete ? ' ok' : ''}">${`${p.done} из ${p.total}`}</span>`;
}

export function titleParts(cat: CategoryEntry, s: EffectiveSettings): [string, string] {
  const je = JE();
  return [je.weightLabel(cat.w), je.categoryTitle({ ...cat, w: '' }, s).replace(/,\s*$/, '')];
}

function systemSelect(cat: CategoryEntry, s: EffectiveSettings, full: boolean): SafeHtml {
  const je = JE();
  const games = s.sport === 'games';
  const shown = games ? 'fours' : je.shownChoice(cat);
  const all = je.systemOptions(cat.roster.length, s.sport);
  const opts = (full ? all : all.filter((o) => o.key === shown)).map(
    (o) => html`<option value="${o.key}"${o.key === shown ? html` selected` : ''}${o.disabled && o.key !== shown ? html` disabled` : ''}>${o.label}</option>`,
  );
  return html`<select class="sys" data-chg="catSys" data-id="${cat.id}" aria-label="Система"${games ? html` disabled` : ''}${full ? '' : html` data-lazy="1"`}>${opts}</select>`;
}

function matSelect(cat: CategoryEntry, s: EffectiveSettings, full: boolean): SafeHtml {
  const n = JE().matCount(s);
  const cur = Number(cat.tatami) || 0;
  const list: [string, string][] = [['0', '—']];
  for (let m = 1; m <= Math.max(n, cur); m++) list.push([String(m), String(m)]);
  const shown = full ? list : list.filter(([v]) => v === String(cur));
  return html`<select class="mat" data-chg="catTat" data-id="${cat.id}" aria-label="${words().mat}"${full ? '' : html` data-lazy="1"`}>${options(shown, String(cur))}</select>`;
}

function printable(cat: CategoryEntry): boolean {
  return !!cat.drawnAt && cat.system !== 'solo' && ((cat.matches?.length ?? 0) > 0 || Object.keys(cat.groups ?? {}).length > 0);
}

function row(ctx: ScreenContext, st: SetkiState, cat: CategoryEntry, index: number, shown?: ReadonlySet<string>): SafeHtml {
  const full = st.hot === cat.id;
  const s = ctx.settings;
  const [weight, rest] = titleParts(cat, s);
  const drawn = !!cat.drawnAt;
  const sel = ctx.ui.cat === cat.id;
  return versioned(html`<tr role="row" data-key="${`cat-${cat.id}`}"${sel ? html` class="sel"` : ''}><td role="cell" class="n">${index + 1}</td><td role="cell"><button type="button" class="linkbtn cat-name" data-act="catSel" data-id="${cat.id}"><b>${weight}</b> <span class="mute">${rest}</span></button></td><td role="cell" class="n">${cat.roster.length}</td><td role="cell">${systemSelect(
    cat,
    s,
    full,
  )}</td><td role="cell">${matSelect(cat, s, full)}</td><td role="cell">${progressChip(cat, s)}</td><td role="cell" class="acts">${
    cat.roster.length
      ? html`<button type="button" class="btn small" data-act="drawOne" data-id="${cat.id}">${drawn ? 'Жеребить заново' : 'Жеребить'}</button>`
      : ''
  }${
    printable(cat)
      ? html`<button type="button" class="btn small" data-act="chessOne" data-id="${cat.id}">Протокол</button><button type="button" class="btn small" data-act="startProto" data-id="${cat.id}">Стартовый протокол</button>`
      : ''
  }</td></tr>`, shown);
}

function filters(ctx: ScreenContext, st: SetkiState): SafeHtml {
  const s = ctx.settings;
  const sexes: [string, string][] = [['', 'Все'], ['m', 'Мужчины'], ['f', 'Женщины'], ['x', 'Mix']];
  if (s.sport === 'sambo') sexes.push(['b', 'Боевое самбо']);
  const ages: [string, string][] = [['', 'Все возрасты'], ...s.ages.map((g): [string, string] => [g.id, g.name])];
  return html`<select data-chg="setkiAge" aria-label="Возраст">${options(ages, st.age)}</select><select data-chg="setkiG" aria-label="Пол">${options(sexes, st.g)}</select>`;
}

/** The card of the category list. */
export function listCard(
  ctx: ScreenContext,
  st: SetkiState,
  all: readonly CategoryEntry[],
  shown: readonly CategoryEntry[],
  onPage?: ReadonlySet<string>,
): SafeHtml {
  const je = JE();
  const drawn = all.filter((c) => je.isDrawn(c)).length;
  const athletes = shown.reduce((n, c) => n + c.roster.length, 0);
  const counts = `Категорий: ${shown.length}${shown.length !== all.length ? ` из ${all.length}` : ''} · разыграно: ${drawn} · участников: ${athletes}`;
  const index = new Map(all.map((c, i) => [c.id, i]));
  const body = shown.length
    ? html`<div class="table-wrap"><table class="cats" role="table"><thead role="rowgroup"><tr role="row"><th class="n" role="columnheader">№</th><th role="columnheader">Категория</th><th class="n" role="columnheader">Чел.</th><th role="columnheader">Система</th><th role="columnheader">${
        words().mat
      }</th><th role="columnheader">Ход</th><th role="columnheader"></th></tr></thead><tbody data-rows="setki-cats" role="rowgroup">${rows(shown, {
        list: 'setki-cats',
        columns: 7,
        // Each row holds two selectors and three buttons: past 60 only the rows near the screen.
        whole: 60,
        key: (c) => `cat-${c.id}`,
        row: (c) => row(ctx, st, c, index.get(c.id) ?? 0, onPage),
      })}</tbody></table></div>`
    : html`<p class="mute">Нет категорий по выбранным условиям.</p>`;
  return html`<section class="card cat-list" id="catList"><div class="row cl-head"><h2>Категории</h2><span class="mute">${counts}</span><span class="grow"></span>${filters(
    ctx,
    st,
  )}</div><div class="row cl-buttons"><button type="button" class="btn pri" data-act="drawAll">Провести жеребьёвку всех</button><button type="button" class="btn" data-act="chessAll">Печать всех шахматок</button></div>${body}</section>`;
}

/** No categories yet: they come from the weigh-in. */
export function emptyCard(): SafeHtml {
  return html`<section class="card empty-cats"><h2>Категорий пока нет</h2><p class="mute">Категории появятся после взвешивания.</p><button type="button" class="btn pri" data-act="nav" data-r="vzveshivanie">Перейти к взвешиванию</button></section>`;
}
