// The printouts of the mats' plan: "Кто на каких татами борется" (landscape, one box per mat)
// and "Распределение весовых категорий по татами" (portrait, a table per mat with its crew).
import { html, join, JE, type EffectiveSettings, type SafeHtml } from '../../foundation';
import { docHeader, officialsBlock } from '../print/header';
import { wholeName } from '../print/names';
import { crewOf } from '../print/officials';
import type { PrintDoc } from '../print/page';
import type { SheetCtx } from '../protocol/context';

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];
type Plan = ReturnType<ReturnType<typeof JE>['matPlan']>;

export const TEXT_PLAN_EMPTY = 'Категорий пока нет: они появятся после взвешивания.';
export const planFile = (s: EffectiveSettings): string => `kto-na-kakih-${s.sport === 'judo' ? 'tatami' : 'kovrah'}.html`;
export const MATS_FILE = 'raspredelenie-po-kovram.html';
export const matsTitle = (s: EffectiveSettings): string => `Распределение весовых категорий по ${s.sport === 'judo' ? 'татами' : 'коврам'}`;

function planBox(box: Plan['boxes'][number], s: EffectiveSettings): SafeHtml {
  const w = JE().sportWords(s.sport, s.disc);
  const head = box.mat ? `${w.mat} № ${box.mat}` : box.title;
  return html`<div class="mp-box" data-mat="${box.mat}"><div class="mp-head">${head}${box.reserveLabel ? html` <span class="mp-res">${box.reserveLabel}</span>` : ''}</div><div class="mp-sum">${box.summary}</div>${
    box.categories.length
      ? html`<ol class="mp-list">${box.categories.map(
          (c) => html`<li class="${c.finished ? 'mp-done' : ''}"><span class="mp-n">${c.n}.</span> <b>${c.weight}</b> ${c.title} · ${c.athletes} чел.${c.finished ? ' · завершена' : ''}</li>`,
        )}</ol>`
      : ''
  }</div>`;
}

/** "Кто на каких татами борется"; null without categories. */
export function planDoc(list: readonly Entry[], c: SheetCtx): PrintDoc | null {
  const plan = JE().matPlan(list, c.s);
  if (!plan.boxes.some((b) => b.categories.length)) return null;
  const cols = Math.max(1, Math.min(4, plan.boxes.length));
  return {
    title: plan.title,
    landscape: true,
    body: html`<section class="doc-flow mp-sheet">${docHeader(plan.title, null, null, c.s)}<div class="mp-grid" style="${`grid-template-columns:repeat(${cols},minmax(0,1fr))`}">${plan.boxes.map((b) =>
      planBox(b, c.s),
    )}</div></section>`,
  };
}

/** The weight part of a title in bold: "2012–2013 г.р., М, <b>до 50 кг</b>". */
function titleCell(c: Entry): SafeHtml {
  const t = String(c.title ?? '');
  const cut = t.lastIndexOf(', ');
  return cut < 0 ? html`<b>${t}</b>` : html`${t.slice(0, cut + 2)}<b>${t.slice(cut + 2)}</b>`;
}

function systemText(c: Entry): string {
  const J = JE();
  if (c.drawnAt && c.system && c.system !== 'auto') {
    const l = J.systemLabel(c.system);
    if (l) return l;
  }
  const choice = J.normChoice(c.sysChoice);
  return choice !== 'auto' ? J.SYSTEMS[choice] : 'по числу участников';
}

/** "Распределение весовых категорий по татами"; null without categories. */
export function matsDoc(list: readonly Entry[], c: SheetCtx): PrintDoc | null {
  const J = JE();
  const s = c.s;
  const w = J.sportWords(s.sport, s.disc);
  const cats = list.filter((x) => !J.isTeamCategory(x) && (x.roster.length > 0 || !!x.drawnAt));
  if (!cats.length) return null;
  const mats = J.matCount(s);
  const fighting = cats.filter((x) => x.roster.length >= 2);
  const solo = cats.filter((x) => x.roster.length < 2);
  const est = (x: Entry) => J.estimateBouts(x, s).all;
  const total = fighting.reduce((sum, x) => sum + est(x), 0);
  const gap = String(J.gapMin(s)).replace('.', ',');
  const table = (rows: Entry[]): SafeHtml => {
    let athletes = 0;
    let bouts = 0;
    let minutes = 0;
    const body = rows.map((x, i) => {
      const b = est(x);
      athletes += x.roster.length;
      bouts += b;
      minutes += b * J.boutMinutes(s, x.age);
      return html`<tr><td class="pr-n">${i + 1}</td><td>${titleCell(x)}</td><td class="pr-n">${x.roster.length}</td><td class="pr-n">${b}</td><td>${systemText(x)}</td></tr>`;
    });
    return html`<table class="mt-table"><thead><tr><th>№</th><th>Весовая категория</th><th>Участн.</th><th>Схваток</th><th>Система</th></tr></thead><tbody>${body}<tr class="mt-total"><td></td><td>Итого</td><td class="pr-n">${athletes}</td><td class="pr-n">${bouts}</td><td>≈ ${J.fmtDuration(
      minutes,
    )}</td></tr></tbody></table>`;
  };
  const order = (x: Entry, y: Entry) => (Number(x.order) || 0) - (Number(y.order) || 0);
  const sections: SafeHtml[] = [];
  for (let m = 1; m <= mats; m++) {
    const on = fighting.filter((x) => Number(x.tatami) === m).sort(order);
    const crew = crewOf(m, s);
    sections.push(
      html`<section class="mt-mat"><h3 class="pr-h">${w.mat} № ${m}</h3>${
        crew.length ? html`<p class="mt-crew">${crew.map(([role, names]) => `${role}: ${names.map(wholeName).join(', ')}`).join('; ')}</p>` : ''
      }${on.length ? table(on) : html`<p class="pr-note">Пока пусто</p>`}</section>`,
    );
  }
  const loose = fighting.filter((x) => !(Number(x.tatami) >= 1 && Number(x.tatami) <= mats));
  if (loose.length) sections.push(html`<section class="mt-mat"><h3 class="pr-h">Не распределены ${w.byMats}</h3>${table(loose)}</section>`);
  if (solo.length)
    sections.push(
      html`<section class="mt-mat"><h3 class="pr-h">Без схваток (один участник)</h3><ul class="mt-solo">${solo.map((x) => {
        const only = x.roster[0];
        return html`<li>${x.title} — ${only ? wholeName(c.athletes[only]?.name ?? only) : 'нет участников'}</li>`;
      })}</ul></section>`,
    );
  const title = matsTitle(s);
  return {
    title,
    body: html`<section class="doc-flow mt-sheet">${docHeader(title, null, null, s)}<p class="mt-line">Всего схваток: ${total}. Время — примерно: схватка плюс ${gap} мин на вызов и смену пар.</p>${join(
      sections,
    )}<footer class="aw-foot">${officialsBlock(s)}</footer></section>`,
  };
}
