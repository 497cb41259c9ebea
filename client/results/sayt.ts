// The site screen (route `sayt`): the site's files, the results archive (sending by hand or by
// itself, and on the main computer where the archive is and the access key), the federation's
// spreadsheet in sambo, and the prize winners to check before sending.
import { deviceAccess, html, JE, type SafeHtml, type ScreenContext } from '../foundation';
import { accessKey, archiveAddresses, SITE_NAME } from './archive-config';
import { liveTournament, siteDataOf } from './data';
import { publishedLine, sendState } from './publish';

export const TEXT_NO_RESULTS = 'Итогов пока нет: они появятся после жеребьёвки и схваток.';
export const PRIZE_ROWS = 60;

function filesCard(ctx: ScreenContext, rows: number): SafeHtml {
  const t = liveTournament();
  const cats = JE().drawnCategories(t.athletes, t.cats, ctx.settings);
  const finished = cats.filter((c) => c.finished).length;
  const off = rows ? '' : html` disabled`;
  return html`<section class="card"><h2>Отправка отчёта на сайт</h2><p>Файл с итоговыми результатами для загрузки на сайт федерации самбо Москвы. Точный формат файла будет согласован позже — сейчас программа готовит итоговую таблицу (открывается в Excel) и файл данных JSON.</p><p class="rs-count">${`Категорий завершено: ${finished} из ${cats.length}. Строк в итогах: ${rows}.`}</p>${
    finished < cats.length ? html`<p class="warn">Не все категории завершены — в файл попадут текущие результаты.</p>` : ''
  }<div class="row"><button type="button" class="btn pri" data-act="siteCsv"${off}>Скачать итоги для сайта (Excel, CSV)</button><button type="button" class="btn" data-act="siteJson"${off}>Скачать файл данных (JSON)</button></div></section>`;
}

function archiveSettings(): SafeHtml {
  const key = accessKey();
  return html`<details class="rs-arch-set"><summary>Адрес архива и ключ доступа (только на этом компьютере)</summary><form data-submit="archSetup" class="rs-arch-form"><label>Адреса архива, по одному в строке (только https://)<textarea name="addrs" rows="2" spellcheck="false">${archiveAddresses().join(
    '\n',
  )}</textarea></label><label>Ключ доступа программы<input type="password" name="key" autocomplete="off" placeholder="${key ? 'ключ сохранён' : 'не задан'}"></label><div class="row"><button type="submit" class="btn">Сохранить</button></div></form></details>`;
}

function archiveCard(ctx: ScreenContext, rows: number): SafeHtml {
  const s = ctx.state.settings;
  const t = liveTournament();
  const cats = JE().drawnCategories(t.athletes, t.cats, ctx.settings);
  const allDone = cats.length > 0 && cats.every((c) => c.finished);
  const published = !!(s?.arhiv && typeof s.arhiv === 'object' && (s.arhiv as { at?: unknown }).at);
  const mayChange = !!s && deviceAccess.mayWrite('meta', 'settings', s);
  const main = mayChange && deviceAccess.isMain();
  const busy = sendState.sending || !rows;
  return html`<section class="card rs-archive"><h2>${`Архив проведённых соревнований на сайте ${SITE_NAME}`}</h2><p>Итоги публикуются на странице «Архив соревнований»: категории, места, фамилия и имя, год рождения, разряд, команда, тренер. Полная дата рождения не публикуется. Повторная отправка обновляет итоги этого же соревнования.</p>${publishedLine(
    s?.arhiv,
  )}<div class="row"><button type="button" class="btn pri" data-act="siteArchive"${busy ? html` disabled` : ''}>${
    published ? 'Обновить в архиве соревнований' : 'Переслать в архив соревнований'
  }</button></div><label class="check"><input type="checkbox" data-chg="siteAuto"${s?.arhivAuto ? html` checked` : ''}${mayChange ? '' : html` disabled`}> ${`Автоматически отправлять итоги в архив, когда соревнование завершено${
    allDone ? '' : ' (пока завершены не все категории)'
  }`}</label>${main ? archiveSettings() : ''}</section>`;
}

function fedCard(): SafeHtml {
  return html`<section class="card"><h2>Отчёт на сайт Федерации самбо Москвы</h2><p>Таблица в форме загрузки Федерации: призёры и пятые места с очками (7, 5, 3, 1).</p><div class="row"><button type="button" class="btn" data-act="fedXlsx">Скачать отчёт для Федерации (Excel)</button></div></section>`;
}

function prizeCard(ctx: ScreenContext): SafeHtml {
  const data = siteDataOf(liveTournament());
  const rows = data.rows.filter((r) => typeof r.place === 'string' || (r.place >= 1 && r.place <= 3)).slice(0, PRIZE_ROWS);
  if (!rows.length) return html`<section class="card"><h2>Призёры (проверка перед отправкой)</h2><p class="mute">${TEXT_NO_RESULTS}</p></section>`;
  void ctx;
  return html`<section class="card"><h2>Призёры (проверка перед отправкой)</h2><div class="scroll-x"><table class="rs-prize"><thead><tr><th>Возрастная группа</th><th>Пол</th><th>Весовая категория</th><th>Место</th><th>Фамилия Имя</th><th>Дата рождения</th><th>Разряд, звание</th><th>Команда (организация)</th><th>Тренер</th></tr></thead><tbody>${rows.map(
    (r) => html`<tr><td>${r.age}</td><td>${r.gender}</td><td>${r.weight}</td><td>${String(r.place)}</td><td>${r.name}</td><td>${r.dob}</td><td>${r.rank}</td><td>${r.team}</td><td>${r.coach}</td></tr>`,
  )}</tbody></table></div></section>`;
}

export function saytScreen(ctx: ScreenContext): SafeHtml {
  const rows = siteDataOf(liveTournament()).rows.length;
  return html`${filesCard(ctx, rows)}${archiveCard(ctx, rows)}${ctx.settings.sport === 'sambo' ? fedCard() : ''}${prizeCard(ctx)}`;
}
