// The award sheet ("Наградной лист"), landscape: how many medals of each place are needed, then
// the places of every drawn category in four columns. In the games one sheet per stage.
import { html, join, JE, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { docHeader, officialsBlock } from '../print/header';
import { wholeName } from '../print/names';
import type { PrintDoc } from '../print/page';
import { clubLine, type SheetCtx } from '../protocol/context';

export const TITLE_AWARDS = 'Наградной лист';
export const TEXT_AWARDS_BEFORE_DRAW = 'Наградной лист появится после жеребьёвки.';
export const awardsFile = (stage?: string | null): string => (stage ? `nagradnoy-list-${stage}.html` : 'nagradnoy-list.html');

/** Places lists longer than this may be split between columns. */
const LONG_LIST = 8;

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];

/** The drawn categories with athletes that an award sheet lists (of one stage in the games). */
export function awardCategories(list: readonly Entry[], stage?: string | null): Entry[] {
  const J = JE();
  return list.filter((c) => !J.isTeamCategory(c) && !!c.drawnAt && c.roster.length > 0 && (!stage || c.stage === stage));
}

/** The stages one award sheet each is made for: both games stages, or one sheet. */
export function awardStages(s: EffectiveSettings): Array<{ key: string; name: string } | null> {
  return s.sport === 'games' ? JE().STAGES.map((x) => ({ key: x.key, name: x.name })) : [null];
}

function categoryCard(c: Entry, ctx: SheetCtx): SafeHtml {
  const J = JE();
  const p = J.computePlaces(c, ctx.s);
  const rows = p.rows.map((r) => {
    const a = ctx.athletes[r.id];
    const club = clubLine(a);
    return html`<li class="pr-place${r.place <= 3 ? ` p${r.place}` : ''}"><span class="pr-pn">${r.place}${r.sub ? ` (${r.sub})` : ''}</span><span class="pr-pw"><b>${wholeName(
      a?.name ?? r.id,
    )}</b>${club ? html`<span class="pr-small"> ${club}</span>` : ''}</span></li>`;
  });
  // A long list may continue in the next column rather than leave a page half empty.
  return html`<div class="${rows.length > LONG_LIST ? 'aw-cat aw-long' : 'aw-cat'}" data-cat="${c.id}"><div class="aw-title">${c.title}${p.finished ? '' : html` <span class="pr-chip">не завершена</span>`}</div>${
    rows.length ? html`<ol class="pr-places">${join(rows)}</ol>` : html`<p class="pr-note">Мест пока нет</p>`
  }</div>`;
}

function sheet(cats: readonly Entry[], ctx: SheetCtx, stage: { key: string; name: string } | null): SafeHtml {
  const J = JE();
  const need = [0, 0, 0];
  for (const c of cats) for (const r of J.computePlaces(c, ctx.s).rows) if (r.place >= 1 && r.place <= 3) need[r.place - 1]!++;
  const label = stage ? stage.name.replace(/^Игра\s+/, '') : null;
  return html`<section class="doc-flow aw-sheet"${stage ? html` data-stage="${stage.key}"` : ''}>${docHeader(TITLE_AWARDS, null, label, ctx.s)}<p class="aw-need">Нужно наград: 1 место — ${need[0]}, 2 место — ${need[1]}, 3 место — ${need[2]}</p><div class="aw-grid">${cats.map(
    (c) => categoryCard(c, ctx),
  )}</div><footer class="aw-foot">${officialsBlock(ctx.s)}</footer></section>`;
}

/** The award sheet of the whole tournament, or of one games stage; null before any draw. */
export function awardsDoc(list: readonly Entry[], ctx: SheetCtx, stage?: string | null): PrintDoc | null {
  const stages = awardStages(ctx.s).filter((x) => !stage || x?.key === stage);
  const sheets = stages.map((st) => ({ st, cats: awardCategories(list, st?.key) })).filter((x) => x.cats.length > 0);
  if (!sheets.length) return null;
  return { title: TITLE_AWARDS, landscape: true, body: join(sheets.map((x) => sheet(x.cats, ctx, x.st))) };
}
