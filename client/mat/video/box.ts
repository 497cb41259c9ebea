// The floating video box (preview, status, buttons) and the video bar of the mat panel.
import { html, patch, withGlyphs, type SafeHtml, type ScreenContext } from '../../foundation';
import { broadcastOpen } from './broadcast';
import { cameraAvailable } from './cameras';
import { compositor, matWords, rec, secureAddress } from './recorder';
import { prefs } from './prefs';

export const BOX_ID = 'vidBox';
const BOX_ROUTES = new Set(['tatami', 'tablo']);

function statusText(): string {
  const w = matWords();
  const sending = rec.list.all().find((r) => r.sending !== undefined);
  const base = rec.current ? `● ЗАПИСЬ ${rec.current.title}` : `Камера ${w.matGen} ${rec.mat}: ждёт «Hajime»`;
  return `${base} · записей: ${rec.list.all().length}${sending ? ` · отправка в архив ${Math.round((sending.sending ?? 0) * 100)} %` : ''}`;
}

function controls(): SafeHtml {
  const two = !!rec.stream2;
  const tv = broadcastOpen();
  return html`<div class="vid-status${rec.current ? ' rec' : ''}" id="vidStatus">${statusText()}</div><div class="vid-btns">
<button type="button" class="btn small" data-act="vidReplay">Повтор</button>
<button type="button" class="btn small" data-act="vidList">Записи</button>
<button type="button" class="btn small${rec.current ? ' danger' : ''}" data-act="vidRecToggle">${rec.current ? '■ Стоп' : '● Запись'}</button>
<button type="button" class="btn small" data-act="vid2" title="Вторая камера: оба угла пишутся в один ролик">${two ? '2 камеры ✓' : '2 камеры'}</button>
<button type="button" class="btn small" data-act="vidTv" title="Отдельное окно без кнопок — для захвата в OBS">${tv ? 'Трансляция ✓' : 'Трансляция'}</button>
<button type="button" class="btn small" data-act="vidOff" title="Выключить камеру">✕</button></div>`;
}

function box(): HTMLElement {
  let el = document.getElementById(BOX_ID);
  if (!el) {
    el = document.createElement('div');
    el.id = BOX_ID;
    el.className = 'vid-box';
    el.dataset.float = '1';
    el.hidden = true;
    const preview = document.createElement('div');
    preview.className = 'vid-preview';
    const ctl = document.createElement('div');
    ctl.className = 'vid-ctl';
    el.append(preview, ctl);
    document.body.appendChild(el);
  }
  return el;
}

/** Draws the box as the recorder stands, shown only on the panel and scoreboard routes. */
export function refreshBox(route: string): void {
  const existing = document.getElementById(BOX_ID);
  if (!rec.on) {
    if (existing) existing.hidden = true;
    return;
  }
  const el = box();
  const preview = el.querySelector('.vid-preview')!;
  if (compositor.canvas.parentElement !== preview) preview.appendChild(compositor.canvas);
  patch(el.querySelector<HTMLElement>('.vid-ctl')!, controls());
  el.hidden = !BOX_ROUTES.has(route);
}

/** The status line alone (upload progress), without redrawing the buttons. */
export function refreshStatus(): void {
  const el = document.getElementById('vidStatus');
  if (el && rec.on) el.textContent = statusText();
}

/** The panel's video bar for mat N. */
export function videoBar(_ctx: ScreenContext, mat: number): SafeHtml {
  const w = matWords();
  let main: SafeHtml;
  if (rec.on && rec.mat === mat) {
    main = html`<span class="vid-on">● Видеозапись ${w.matGen} ${mat} включена</span><a href="#" data-act="vidReplay">Повтор последней</a><a href="#" data-act="vidList">Все записи</a>`;
  } else if (rec.on) {
    main = html`<span>Камера пишет ${w.matLower} ${rec.mat}</span><button type="button" class="btn small" data-act="vidMove" data-t="${mat}">Перевести камеру на ${w.matLower} ${mat}</button>`;
  } else {
    const addr = cameraAvailable() ? '' : secureAddress(mat);
    main = addr
      ? html`<a href="${addr}" class="vid-secure">${withGlyphs('🎥 Видеозапись: открыть защищённый адрес пульта')}</a><span class="mute">камера и запись на этом устройстве работают только на нём</span>`
      : html`<button type="button" class="btn small" data-act="vidOn" data-t="${mat}">${withGlyphs('🎥 Включить видеозапись схваток')}</button>`;
  }
  return html`<div class="pnl-video row" id="pnlVideo">${main}<label class="vid-auto"><input type="checkbox" data-act="vidAutoToggle"${
    prefs.autocam() ? html` checked` : ''
  }> включать автоматически, когда подключена камера</label></div>`;
}
