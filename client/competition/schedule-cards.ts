// The cards of the mats' schedule on the draw screen: the final block (when finals wait for the
// end of the tournament) and "Кто на каких татами борется" with the reservations of the mats.
import { JE, html, withGlyphs, type EffectiveSettings, type SafeHtml } from '../foundation';
import type { SetkiState } from './state';
import type { CategoryEntry } from './view/context';
import { versioned } from './view/versioned';

type Plan = ReturnType<ReturnType<typeof JE>['matPlan']>;
type Box = Plan['boxes'][number];

/** "Финальный блок": shown only under a regulation other than "during". */
export function finalsCard(list: readonly CategoryEntry[], s: EffectiveSettings): SafeHtml {
  const c = JE().finalsCard(list, s);
  if (!c.show) return html``;
  const button = c.button
    ? html`<button type="button" class="btn${c.button.act === 'finalsOpenNow' ? ' pri' : ''}" data-act="${c.button.act}">${c.button.label}</button>`
    : '';
  return html`<section class="card finals-card" id="finalsCard"><h2>${c.title}</h2><p>${c.rule}</p><p><b>${c.text}</b></p>${button ? html`<div class="row">${button}</div>` : ''}</section>`;
}

function reserveSelect(box: Box, s: EffectiveSettings): SafeHtml {
  const opts = JE()
    .matReserveOptions(s.sport)
    .map((o) => html`<option value="${o.value}"${o.value === box.reserve ? html` selected` : ''}>${o.label}</option>`);
  return html`<select class="reserve" data-chg="matGsel" data-t="${String(box.mat)}" aria-label="${`Разряд: ${box.title}`}">${opts}</select>`;
}

function boxHtml(box: Box, s: EffectiveSettings, shown?: ReadonlySet<string>): SafeHtml {
  const items = box.categories.map(
    (c) =>
      html`<li class="${c.finished ? 'done' : ''}" data-key="${`plan-${c.cat.id}`}"><span class="pn">${c.n}.</span> <button type="button" class="linkbtn" data-act="catSel" data-id="${c.cat.id}"><b>${c.weight}</b></button> ${c.title}<span class="mute">${` · ${c.athletes} чел.`}</span>${
        c.byHand ? html` <span class="chip small" title="Перенесена вручную">вручную</span>` : ''
      }</li>`,
  );
  return versioned(html`<div class="mat-box${box.mat ? '' : ' nomat'}" data-key="${`mat-${box.mat}`}" data-mat="${String(box.mat)}"><div class="mb-head"><h3>${box.title}</h3>${
    box.mat ? reserveSelect(box, s) : ''
  }</div><p class="mute small">${box.summary}</p>${items.length ? html`<ol class="mb-list">${items}</ol>` : ''}</div>`, shown);
}

/** "Кто на каких татами борется": one box per mat and one for categories on no mat. */
export function planCard(list: readonly CategoryEntry[], s: EffectiveSettings, st: SetkiState, shown?: ReadonlySet<string>): SafeHtml {
  const plan = JE().matPlan(list, s);
  const head = html`<div class="row"><h2>${plan.title}</h2><span class="grow"></span><button type="button" class="btn" data-act="printPlan">${withGlyphs(plan.printLabel)}</button><button type="button" class="btn" data-act="spread">${plan.spreadLabel}</button><button type="button" class="btn small" data-act="planFold" aria-expanded="${
    st.planFolded ? 'false' : 'true'
  }">${st.planFolded ? 'Показать' : 'Свернуть'}</button></div>`;
  if (st.planFolded) return html`<section class="card plan-card folded" id="planCard">${head}</section>`;
  return html`<section class="card plan-card" id="planCard">${head}<div class="mat-boxes">${plan.boxes.map((b) => boxHtml(b, s, shown))}</div><p class="mute small plan-note">${plan.note}</p></section>`;
}
