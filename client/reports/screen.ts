// The screen "Отчёт" (route `otchet`): the papers of the set, each to look at or print, the full
// report, and the forms of the act and of the head judge's wording.
import { attrs, html, type SafeHtml, type ScreenContext } from '../foundation';
import { actMissing } from './act';
import { liveInput } from './input';
import { PAPERS } from './set';
import { actTexts, BRIG_MAX, mainRep, reportNote } from './texts';

export const acts = {
  docView: 'docView',
  docPrint: 'docPrint',
  docViewAll: 'docViewAll',
  docPrintAll: 'docPrintAll',
  actEdit: 'actEdit',
  actEdSave: 'actEdSave',
  actEdPrint: 'actEdPrint',
  actReset: 'actReset',
  mrReset: 'mrReset',
  actSave: 'actSave',
  reportNoteSave: 'reportNoteSave',
} as const;

function papersCard(ctx: ScreenContext): SafeHtml {
  const t = { ...liveInput(), settings: ctx.settings };
  return html`<section class="card rp-card"><h2>Отчёт</h2><p class="mute">Документы собираются сами из данных турнира. Подписи берутся из вкладки «Судьи» (главный судья, главный секретарь, врач соревнований).</p><table class="rp-list"><tbody>${PAPERS.map(
    (p) => html`<tr data-key="${p.key}"><td class="rp-list-t"><b>${p.title}</b><div class="mute">${p.desc(t)}</div></td><td class="rp-list-b"><button type="button" class="btn" data-act="${acts.docView}" data-doc="${p.key}">Посмотреть</button><button type="button" class="btn" data-act="${acts.docPrint}" data-doc="${p.key}">Печать</button></td></tr>`,
  )}</tbody></table><div class="row rp-all"><button type="button" class="btn" data-act="${acts.docViewAll}">Посмотреть полный отчёт</button><button type="button" class="btn pri" data-act="${acts.docPrintAll}">Печать: полный отчёт</button><span class="mute">Все 8 документов одним файлом, каждый с новой страницы.</span></div></section>`;
}

function actCard(ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  const a = actTexts(s);
  const missing = actMissing(s);
  return html`<section class="card rp-card" id="rpAct"><h2>Акт приёма места проведения</h2>${
    missing.length ? html`<p class="rp-missing">${`Не заполнено: ${missing.join(', ')} — в акте на этих местах будут линии для записи от руки.`}</p>` : ''
  }${
    a.custom
      ? html`<p class="rp-custom">Акт исправлен вручную: печатается исправленный текст. <button type="button" class="btn small" data-act="${acts.actReset}">Вернуть акт по шаблону</button></p>`
      : ''
  }<form data-submit="${acts.actSave}" class="rp-form"><label>Пояснения (если необходимо)<textarea name="note" rows="3">${a.note}</textarea></label><div class="row"><button type="submit" class="btn">Сохранить пояснения</button><button type="button" class="btn" data-act="${acts.actEdit}">✎ Редактировать акт</button><button type="button" class="btn" data-act="${acts.docView}" data-doc="actHall">Посмотреть акт</button><button type="button" class="btn" data-act="${acts.docPrint}" data-doc="actHall">Печать</button><a class="btn" href="#turnir">Открыть «Турнир»</a></div></form></section>`;
}

function mainCard(ctx: ScreenContext): SafeHtml {
  const m = mainRep(ctx.settings);
  return html`<section class="card rp-card" id="rpMain"><h2>Отчёт главного судьи — оценки и замечания</h2><form data-submit="${acts.reportNoteSave}" class="rp-form"><label>7. Характеристика и оценка проведения соревнований<textarea name="level" rows="2">${m.level}</textarea></label><label>8. Нарушение дисциплины, правил соревнований<textarea name="viol" rows="2">${m.viol}</textarea></label><label>9. Медицинское обслуживание — число бригад врачей<input name="brig" type="number" min="0" max="${String(
    BRIG_MAX,
  )}" step="1" value="${m.brig}"></label><label class="rp-check"><input${attrs({ name: 'prizes', type: 'checkbox', checked: m.prizes })}> 10. Награждение: также ценными призами</label><label>11. Оценка работы судейской коллегии<textarea name="judges" rows="2">${m.judges}</textarea></label><label>12. Замечания и предложения<textarea name="note" rows="3">${reportNote(
    ctx.settings,
  )}</textarea></label><div class="row"><button type="submit" class="btn pri">Сохранить</button><button type="button" class="btn" data-act="${acts.mrReset}">Вернуть стандартные формулировки</button></div></form></section>`;
}

export function otchetScreen(ctx: ScreenContext): SafeHtml {
  return html`${papersCard(ctx)}<div class="rp-forms">${actCard(ctx)}${mainCard(ctx)}</div>`;
}
