// The card "Примерное время соревнований": per mat the bouts and the minutes, all and still to
// fight, from the schedule's estimate (the same figures the mats' plan uses).
import { JE, html, type SafeHtml, type ScreenContext } from '../../foundation';

export function timeEstimateCard(ctx: ScreenContext): SafeHtml {
  const je = JE();
  const list = je.categoryList(ctx.state.athletes, ctx.state.cats, ctx.settings);
  const t = je.timeEstimate(list, ctx.settings);
  if (!t.show) return html``;
  const tiles = t.tiles.map((x) => html`<div class="tile"><div class="big">${x.value}</div><div class="mute">${x.caption}</div></div>`);
  const rows = t.rows.map(
    (r) =>
      html`<tr><td>${r.label}</td><td class="n">${r.bouts}</td><td class="n">${r.left}</td><td class="n">${je.fmtDuration(r.minutes)}</td><td class="n">${je.fmtDuration(
        r.leftMinutes,
      )}</td></tr>`,
  );
  return html`<section class="card time-estimate" id="timeEstimate"><h2>${t.title}</h2><div class="tiles">${tiles}</div><table class="te-table"><thead><tr>${t.columns.map(
    (c, i) => html`<th${i > 0 ? html` class="n"` : ''}>${c}</th>`,
  )}</tr></thead><tbody>${rows}</tbody></table><p class="mute small">${t.note}</p></section>`;
}
