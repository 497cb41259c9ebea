// The import card of the athletes screen: file choice, template download and pasted lines.
import { html, type SafeHtml } from '../../foundation';
import { importState } from './state';

/** The pasted text survives re-renders of the screen until it is loaded. */
export function importPanelHtml(): SafeHtml {
  const draft = importState.get().roster;
  return html`<section class="card import-card" id="importCard"><h2>Загрузка заявки</h2><p class="mute">Столбцы шаблона как в выгрузке заявок из системы: #, Пол, Весовая категория, ФИО, ИАС ID, Дата рождения, Спортивное звание, Вес, Клуб, Округ, Регион, Тренер. Саму выгрузку (CSV с «;») можно загрузить как есть.</p><div class="row"><button type="button" class="btn pri" data-act="rosterPick" id="rosterPick">Выбрать файл Excel или CSV</button><button type="button" class="btn" data-act="tplDownload">Скачать шаблон заявки (Excel)</button></div><form data-submit="importRoster" class="paste-form"><p class="mute">Скопируйте строки из Excel или таблицы. Столбцы по порядку: Пол; Вес; ФИО; Дата рождения; Разряд; Команда; Тренер; № ИАС. Вес можно не указывать, столбец можно убрать совсем. Если в файле есть строка заголовков, программа сама найдёт столбцы по названиям.</p><textarea id="rosterPaste" name="roster" rows="5" data-keep data-chg="rosterDraft" spellcheck="false" placeholder="м;60;Иванов Иван Иванович;15.03.2012;1 юн.;СШ №1;Петров П. П.;1234567">${draft}</textarea><div class="row"><button type="submit" class="btn">Загрузить список</button></div></form></section>`;
}
