// The dialog "Стартовый протокол": one A4 sheet, or two landscape sheets that make a stand's A3.
import { html, type SafeHtml } from '../../foundation';

export const START_NOTE =
  'Лист А3 — альбомный: вся сетка целиком, фамилии примерно вдвое крупнее. Печатать на принтере с поддержкой А3 либо сохранить в PDF и отдать в печать.';

export function startDialog(catId: string, title: string, act: string): SafeHtml {
  return html`<div class="doc-start"><h2>Стартовый протокол</h2><p>${title}</p><div class="row"><button type="button" class="btn pri" data-act="${act}" data-id="${catId}" data-mode="a4">На один лист</button><button type="button" class="btn" data-act="${act}" data-id="${catId}" data-mode="a3">На лист А3 — для стенда</button><button type="button" class="btn" data-act="close">Отмена</button></div><p class="mute">${START_NOTE}</p></div>`;
}
