// The screen "Реклама" (`reklama`): the list with its switches and order, the uploads, the
// ready-made slides and the moments of showing.
import { JE, html, render, words, type SafeHtml, type ScreenContext } from '../foundation';
import { mediaAddress, type AdItem } from './media';

export const acts = {
  preview: 'adPreview', brk: 'adBreak', std: 'adStdAdd', move: 'adMove', del: 'adDel',
  files: 'adFiles', sec: 'adSec', on: 'adOn', when: 'adWhen',
} as const;

const TAIL = ' Во время схватки реклама не показывается никогда. Видео идёт без звука, чтобы не мешать сигналам табло.';
const NOTES: Record<string, string> = {
  hall: 'Файлы хранятся на компьютере-сервере в папке «reklama» и показываются на всех табло зала.',
  db: 'Программа открыта по ссылке: можно загружать картинки (они уменьшаются до 1920 px). Для видео установите сеть зала.',
  local: 'Программа открыта из файла: реклама хранится в этом браузере и показывается на табло, открытых на этом компьютере (в соседних окнах). Для табло на других устройствах установите сеть зала.',
};

const waiting = new Set<string>();

/** The address now, or null while the browser's database is read (the screen is drawn again then). */
function addressNow(it: AdItem): string | null {
  const a = mediaAddress(it);
  if (!(a instanceof Promise)) return a;
  if (!waiting.has(it.id)) {
    waiting.add(it.id);
    void a.then(() => render());
  }
  return null;
}

function thumb(it: AdItem): SafeHtml {
  const a = addressNow(it);
  if (!a) return html`<div class="ad-thumb"></div>`;
  return it.type === 'video'
    ? html`<div class="ad-thumb"><video src="${`${a}#t=1`}" muted preload="metadata"></video></div>`
    : html`<div class="ad-thumb"><img src="${a}" alt="" loading="lazy"></div>`;
}

function itemRow(it: AdItem, i: number, n: number, imgSec: number): SafeHtml {
  const kind = it.type === 'video' ? 'Видео — показывается до конца, без звука' : 'Картинка';
  const sec = it.type === 'image'
    ? html`<label class="ad-sec"><input type="number" min="2" max="120" step="1" value="${typeof it.sec === 'number' && it.sec > 0 ? String(it.sec) : ''}" placeholder="${String(imgSec)}" data-chg="${acts.sec}" data-id="${it.id}" aria-label="Секунд показа"> с</label>`
    : html`<span class="ad-sec"></span>`;
  return html`<div class="ad-row${it.on === false ? ' off' : ''}" data-key="${it.id}">${thumb(it)}
<div class="ad-info"><div class="ad-name" title="${it.name}">${it.name}</div><div class="mute">${kind} · ${JE().adSizeText(it.size)}</div></div>
${sec}<label class="ad-on"><input type="checkbox" data-chg="${acts.on}" data-id="${it.id}"${it.on === false ? '' : ' checked'}> показывать</label>
<div class="ad-btns"><button type="button" class="btn small" data-act="${acts.move}" data-id="${it.id}" data-d="-1" title="Выше"${i === 0 ? ' disabled' : ''}>↑</button><button type="button" class="btn small" data-act="${acts.move}" data-id="${it.id}" data-d="1" title="Ниже"${i === n - 1 ? ' disabled' : ''}>↓</button><button type="button" class="btn small" data-act="${acts.del}" data-id="${it.id}">Удалить</button></div></div>`;
}

function num(key: string, value: number, [min, max]: readonly [number, number]): SafeHtml {
  return html`<input type="number" class="ad-num" min="${String(min)}" max="${String(max)}" step="1" value="${String(value)}" data-chg="${acts.when}" data-k="${key}">`;
}

function check(key: string, on: boolean, label: string): SafeHtml {
  return html`<label class="ad-moment-title"><input type="checkbox" data-chg="${acts.when}" data-k="${key}"${on ? ' checked' : ''}> ${label}</label>`;
}

export function adsScreen(ctx: ScreenContext): SafeHtml {
  const je = JE();
  const r = je.readAds(ctx.settings.ads);
  const w = r.when;
  const R = je.AD_RANGES;
  const mw = words();
  const top = r.items.length
    ? html`<div class="row ad-top"><button type="button" class="btn" data-act="${acts.preview}">Посмотреть, как будет на табло</button><button type="button" class="btn ${r.breakOn ? 'danger' : 'pri'}" data-act="${acts.brk}" aria-pressed="${r.breakOn ? 'true' : 'false'}">${r.breakOn ? '■ Остановить рекламу на всех табло' : '▶ Перерыв: реклама на всех табло сейчас'}</button></div>`
    : html``;
  const list = r.items.length
    ? html`<div class="ad-list">${r.items.map((it, i) => itemRow(it, i, r.items.length, w.imgSec))}</div>`
    : html`<p class="mute ad-empty">Файлов пока нет. Загрузите свои или добавьте стандартные элементы ниже.</p>`;
  const slides = je.STD_SLIDES.map((s) => html`<div class="ad-slide" data-key="${s.key}"><canvas width="384" height="216" data-slide="${s.key}"></canvas><div class="ad-slide-foot"><span>${s.title}</span><button type="button" class="btn small" data-act="${acts.std}" data-id="${s.key}">Добавить</button></div></div>`);
  return html`<div class="ads-screen"><section class="card" id="adMain"><h2>Реклама</h2>${top}
<p class="mute ad-note">${NOTES[ctx.store.mode] ?? NOTES.hall}${TAIL}</p>
<div class="row ad-upload"><label class="btn pri file-btn">+ Загрузить картинки или видео<input type="file" id="adFile" accept="image/*,video/*" multiple data-chg="${acts.files}" hidden></label><span class="mute">JPG, PNG, GIF, WEBP, MP4, WEBM. Можно выбрать несколько файлов сразу. Лучше горизонтальные, 1920×1080.</span></div>
${list}</section>
<section class="card" id="adStd"><h2>Стандартные элементы</h2><p class="mute">Готовые заставки для табло: текст берётся из данных турнира. Нажмите «Добавить» — заставка появится в списке рекламы, её можно включать, выключать и менять порядок. Набор будет дополнен элементами от организаторов.</p><div class="ad-slides">${slides}</div></section>
<section class="card" id="adWhen"><h2>Когда показывать</h2><p class="mute">Предлагаемые моменты — включите нужные. Показ идёт по кругу в порядке списка.</p>
<div class="ad-moment">${check('idle', w.idle, `Табло ${mw.matGen} между схватками`)}<p class="mute">Когда на ${mw.matPrep} нет схватки: до начала, между вызовами пар, после окончания всех схваток. Внизу остаётся строка «${mw.mat} N — приготовиться: …».</p></div>
<div class="ad-moment">${check('after', w.after, 'После окончания схватки')}<p class="ad-line">Через ${num('afterSec', w.afterSec, R.afterSec)} с после объявления победителя, на ${num('showSec', w.showSec, R.showSec)} с — пока секретарь не вызвал следующую пару.</p></div>
<div class="ad-moment">${check('info', w.info, 'Инфотабло')}<p class="ad-line">Рекламная заставка после каждых ${num('infoEvery', w.infoEvery, R.infoEvery)} страниц инфотабло, на время из пункта выше.</p></div>
<div class="ad-moment"><div class="ad-moment-title">Перерыв, церемония награждения</div><p class="mute">Кнопка «Перерыв: реклама на всех табло сейчас» вверху включает рекламу на всех табло и инфотабло, пока на ${mw.matPrep} нет схватки, — до повторного нажатия.</p></div>
<div class="ad-moment"><p class="ad-line">Картинка по умолчанию показывается ${num('imgSec', w.imgSec, R.imgSec)} с (у каждой картинки можно задать своё время в списке).</p></div>
</section></div>`;
}

const drawn = new WeakMap<HTMLCanvasElement, string>();

/** After a render: the slides' previews drawn with the tournament's texts (again only when those change). */
export function drawPreviews(ctx: ScreenContext, draw: (c: HTMLCanvasElement, key: string) => void): void {
  if (ctx.ui.route !== 'reklama') return;
  const facts = JSON.stringify([ctx.settings.name, ctx.settings.sport, ctx.settings.disc, ctx.settings.date, ctx.settings.place, ctx.settings.orgName]);
  for (const c of document.querySelectorAll<HTMLCanvasElement>('canvas[data-slide]')) {
    const key = c.dataset.slide!;
    if (drawn.get(c) === facts) continue;
    draw(c, key);
    drawn.set(c, facts);
  }
}
