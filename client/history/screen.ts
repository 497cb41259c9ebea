// The history screen (route `istoriya`) and the block of the tournament screen with the copy
// file, the clearing of the tournament and the automatic copies.
import { html, JE, type HistoryEntry, type SafeHtml, type ScreenContext } from '../foundation';
import { autoCopies, copyTime } from './auto-copies';
import { currentEntry, historyEntries } from './entries';

const WHERE: Readonly<Record<string, string>> = {
  local: 'Сейчас история хранится в этом браузере: для надёжности скачивайте копии важных турниров.',
  hall: 'История хранится на главном компьютере в папке программы «arhiv/sorevnovaniya» — каждый турнир отдельным файлом. Такой файл можно открыть кнопкой «Загрузить копию» на любом компьютере. Видео схваток — в «arhiv/video», хранятся 7 дней.',
  db: 'История хранится в общей базе программы.',
};

const p2 = (n: number): string => String(n).padStart(2, '0');

/** Local date and time, "DD.MM.YYYY HH:MM". */
export function savedText(t: unknown): string {
  const n = Number(t);
  if (!Number.isFinite(n) || n <= 0) return '—';
  const d = new Date(n);
  return `${p2(d.getDate())}.${p2(d.getMonth() + 1)}.${d.getFullYear()} ${p2(d.getHours())}:${p2(d.getMinutes())}`;
}

function dateText(date: unknown): string {
  const s = typeof date === 'string' ? date.trim() : '';
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(s);
  return m ? `${m[3]}.${m[2]}.${m[1]}` : s || '—';
}

function sportText(sport: unknown): string {
  const names = JE().SPORT_NAMES as Record<string, string>;
  return (typeof sport === 'string' && names[sport]) || 'Дзюдо';
}

function row(e: HistoryEntry, current: string | null): SafeHtml {
  return html`<tr data-key="${e.id}" class="${e.id === current ? 'hist-current' : ''}"><td>${dateText(e.date)}</td><td><b>${e.name || 'Без названия'}</b>${
    e.place ? html`<div class="mute small">${e.place}</div>` : ''
  }</td><td>${sportText(e.sport)}</td><td>${Number(e.n) || 0}</td><td>${Number(e.cats) || 0}</td><td>${Number(e.bouts) || 0}</td><td>${savedText(
    e.savedAt,
  )}</td><td class="hist-acts"><button type="button" class="btn small" data-act="histProto" data-id="${e.id}">Протокол</button><button type="button" class="btn small" data-act="histChess" data-id="${e.id}">Шахматки</button><button type="button" class="btn small" data-act="histOpen" data-id="${e.id}">Открыть</button><button type="button" class="btn small" data-act="histFile" data-id="${e.id}">Скачать копию</button><button type="button" class="btn small" data-act="histDel" data-id="${e.id}">Удалить</button></td></tr>`;
}

export function historyScreen(ctx: ScreenContext): SafeHtml {
  const s = ctx.state.settings;
  const has = !!s && Object.keys(ctx.state.athletes).length > 0;
  const cur = currentEntry();
  const list = historyEntries(ctx.state.archive);
  const where = WHERE[ctx.store.mode] ?? WHERE.local!;
  return html`<section class="card hist"><h2>История соревнований</h2>${
    has ? html`<div class="row"><button type="button" class="btn pri" data-act="histSave">${cur ? 'Обновить запись текущего турнира' : 'Сохранить текущий турнир в историю'}</button></div>` : ''
  }<p>${`Здесь хранятся прошедшие турниры: участники, сетки, результаты и места. Из истории можно скачать протокол или шахматки, открыть турнир для просмотра и исправлений или скачать файл копии. ${where}`}</p>${
    cur ? html`<p class="note">${`Открытый сейчас турнир уже есть в истории (сохранён ${savedText(cur.savedAt)}). После изменений нажмите «Обновить запись».`}</p>` : ''
  }${
    list.length
      ? html`<div class="scroll-x"><table class="hist-table"><thead><tr><th>Дата</th><th>Соревнование</th><th>Вид</th><th>Участников</th><th>Категорий</th><th>Схваток</th><th>Сохранено</th><th></th></tr></thead><tbody>${list.map(
          (e) => row(e, cur?.id ?? null),
        )}</tbody></table></div>`
      : html`<p class="mute">История пока пустая. Сохраните турнир после окончания соревнований.</p>`
  }<div class="row"><button type="button" class="btn" data-act="histImport">Добавить турнир из файла копии</button>${
    list.length ? html`<button type="button" class="btn danger" data-act="histClear">Очистить историю</button>` : ''
  }</div></section>`;
}

/** The block of the tournament screen: the copy file, clearing, and the automatic copies. */
export function copiesSection(ctx: ScreenContext): SafeHtml {
  const copies = autoCopies();
  const lead =
    'Программа сама откладывает копию турнира каждые 10 минут — на случай сбоя или случайной правки. Хранятся три последние копии.' +
    (ctx.store.mode === 'hall' ? ' В сети зала копии дополнительно складываются в папку avtokopii рядом с программой.' : '');
  return html`<div class="hist-copies"><h3>Копия турнира</h3><div class="row"><button type="button" class="btn" data-act="backup">Сохранить копию</button><button type="button" class="btn" data-act="restore">Восстановить из копии</button><button type="button" class="btn danger" data-act="clearAll">Очистить турнир</button></div><h3>Автосохранение</h3><p class="mute">${lead}</p>${
    copies.length
      ? html`<table class="hist-auto"><tbody>${copies.map(
          (c) => html`<tr data-key="${String(c.at)}"><td>${copyTime(c.at)}</td><td>${`${c.name || 'Без названия'} — ${Number(c.n) || 0} уч., ${Number(c.bouts) || 0} схв.`}</td><td><button type="button" class="btn small" data-act="autoLoad" data-at="${String(
            c.at,
          )}">Восстановить</button><button type="button" class="btn small" data-act="autoDl" data-at="${String(c.at)}">Скачать</button></td></tr>`,
        )}</tbody></table>`
      : html`<p class="mute">Копий пока нет: первая появится через 10 минут работы с турниром.</p>`
  }</div>`;
}
