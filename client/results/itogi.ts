// The results screen (route `itogi`): the two downloads, the standings by club and the places of
// every drawn category.
import { defineSlice, displayName, html, join, JE, type SafeHtml, type ScreenContext } from '../foundation';
import { liveTournament } from './data';

export const TEXT_NO_DRAW = 'Сначала проведите жеребьёвку.';
/** A long places list shows its first rows until it is opened (a big tournament draws thousands of rows). */
export const PLACES_SHOWN = 8;

export const itogiState = defineSlice('itogi', () => ({ open: new Set<string>() }));
type ItogiState = ReturnType<typeof itogiState.get>;

function standingCards(ctx: ScreenContext): SafeHtml {
  const t = liveTournament();
  const list = JE().tournamentStandings(t.cats, t.athletes, ctx.settings);
  return join(
    list.map(
      (st) => html`<section class="card rs-standing-card" data-key="${st.stage ?? 'all'}"><h2>${st.title}</h2>${
        st.rows.length
          ? html`<table class="rs-standing"><thead><tr><th>Место</th><th>Клуб</th><th>1</th><th>2</th><th>3</th><th>5</th><th>Очки</th></tr></thead><tbody>${st.rows.map(
              (r, i) => html`<tr data-key="${r.club}"><td>${i + 1}</td><td>${r.club}</td><td>${r.g}</td><td>${r.s}</td><td>${r.b}</td><td>${r.f}</td><td><b>${r.pts}</b></td></tr>`,
            )}</tbody></table>`
          : html`<p class="mute">Появится после первых завершённых категорий.</p>`
      }</section>`,
    ),
  );
}

function placesCard(ctx: ScreenContext, st: ItogiState): SafeHtml {
  const J = JE();
  const t = liveTournament();
  const cats = J.drawnCategories(t.athletes, t.cats, ctx.settings);
  if (!cats.length) return html`<section class="card"><h2>Места по категориям</h2><p class="mute">${TEXT_NO_DRAW}</p></section>`;
  const blocks = cats.map((c) => {
    const all = J.computePlaces(c.cat, ctx.settings).rows;
    const open = st.open.has(c.id) || all.length <= PLACES_SHOWN + 2;
    const rows = open ? all : all.slice(0, PLACES_SHOWN);
    return html`<div class="rs-cat-card" data-key="${c.id}"><div class="rs-cat-head"><b>${c.title}</b> ${
      c.finished ? html`<span class="chip ok">завершена</span>` : html`<span class="chip">идёт</span>`
    }</div>${
      rows.length
        ? html`<ol class="rs-places">${rows.map((r) => {
            const a = t.athletes[r.id];
            return html`<li class="${r.place <= 3 ? `p${r.place}` : ''}" data-key="${r.id}"><span class="rs-pn">${r.place}${r.sub ? ` (${r.sub})` : ''}</span> ${
              displayName(a?.name ?? r.id)
            }${a?.club ? html` <span class="mute">${a.club}</span>` : ''}</li>`;
          })}</ol>${
            all.length > PLACES_SHOWN + 2
              ? html`<button type="button" class="btn small rs-more" data-act="itogiMore" data-id="${c.id}">${open ? 'Свернуть' : `Ещё ${all.length - PLACES_SHOWN}`}</button>`
              : ''
          }`
        : html`<p class="mute">Мест пока нет</p>`
    }</div>`;
  });
  return html`<section class="card"><h2>Места по категориям</h2><div class="rs-cats">${blocks}</div></section>`;
}

export function itogiScreen(ctx: ScreenContext, st: ItogiState): SafeHtml {
  return html`<section class="card rs-downloads"><h2>Итоги</h2><div class="row"><button type="button" class="btn pri" data-act="protocol">Скачать протокол для печати</button><button type="button" class="btn" data-act="csv">Скачать таблицу результатов</button></div><p class="mute">Протокол сохраняется файлом: откройте его в браузере и напечатайте.</p></section><div class="rs-columns"><div class="rs-left">${standingCards(
    ctx,
  )}</div><div class="rs-right">${placesCard(ctx, st)}</div></div>`;
}
