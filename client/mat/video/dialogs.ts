// The list of recordings with its options, and the replay player.
import { html, join, openModal, options, type SafeHtml } from '../../foundation';
import { videoInputs } from './cameras';
import type { Recording } from './library';
import { hhmm } from './names';
import { prefs } from './prefs';
import { matWords, onServerComputer, rec } from './recorder';
import { canPickFolder } from './saving';

export const TEXT_EMPTY = 'Записей пока нет';

const seconds = (r: Recording) => Math.max(0, Math.round((r.end - r.start) / 1000));

function whereText(r: Recording): string {
  if (r.arch) return ', в архиве';
  if (r.sending !== undefined) return `, отправка ${Math.round(r.sending * 100)} %`;
  const failed = r.failed ? ', не отправлено в архив' : '';
  if (r.where) return `${failed}, в папке ${r.where}`;
  if (r.saved) return `${failed}, сохранено`;
  return failed;
}

function line(r: Recording): SafeHtml {
  return html`<li class="vid-item" data-key="${r.url}"><span class="num">${hhmm(r.start)}</span> <b>${r.title}</b> <span class="mute">${r.cat}</span> <span class="vid-dur">${seconds(r)} с${whereText(
    r,
  )}</span><span class="grow"></span><button type="button" class="btn small" data-act="vidWatch" data-u="${r.url}">Смотреть</button><button type="button" class="btn small" data-act="vidSave" data-u="${
    r.url
  }">${r.saved ? 'Сохранено' : 'Сохранить'}</button>${
    r.failed && onServerComputer() ? html`<button type="button" class="btn small" data-act="vidResend" data-u="${r.url}">Отправить в архив ещё раз</button>` : ''
  }</li>`;
}

function explanation(): string {
  if (onServerComputer()) {
    return 'Каждая запись сохраняется в папку программы «arhiv/video» и хранится там 7 дней. Здесь — последние 40 для быстрого пересмотра.';
  }
  if (prefs.save()) {
    const folder = rec.folder ? rec.folder.name : 'Загрузки';
    return `Каждая схватка сохраняется на этом устройстве в папку «${folder}» (по дням). Здесь — последние 40 для быстрого пересмотра.`;
  }
  return 'Хранятся, пока открыта эта вкладка (последние 40). Сохраните нужные файлом.';
}

async function optionsHtml(): Promise<SafeHtml> {
  const parts: SafeHtml[] = [];
  if (!onServerComputer()) {
    parts.push(
      html`<label class="chk"><input type="checkbox" data-chg="vidOptSave"${prefs.save() ? html` checked` : ''}> Сохранять каждую схватку сразу на этом устройстве</label>`,
    );
    if (canPickFolder()) {
      parts.push(
        html`<div class="row">Папка: ${rec.folder ? rec.folder.name : '«Загрузки»'} <button type="button" class="btn small" data-act="vidPickDir">${
          rec.folder ? 'Сменить папку' : 'Выбрать папку'
        }</button></div>`,
      );
    }
  }
  parts.push(
    html`<label class="chk"><input type="checkbox" data-chg="vidOptCam"${prefs.autocam() ? html` checked` : ''}> Включать запись автоматически, когда к компьютеру подключена камера</label>`,
  );
  const cams = await videoInputs();
  if (cams.length >= 2) {
    const names = cams.map((c, i) => [c.deviceId, c.label || `Камера ${i + 1}`] as [string, string]);
    parts.push(
      html`<label class="row">Камера: <select data-chg="vidCam">${options(names, prefs.dev())}</select></label>`,
      html`<label class="row">Вторая камера: <select data-chg="vidCam2">${options([['', 'не используется'], ...names], prefs.two() ? prefs.dev2() : '')}</select></label>`,
      html`<label class="row">Два угла в ролике: <select data-chg="vidLayout">${options(
        [
          ['side', 'рядом, пополам'],
          ['pip', 'второй угол врезкой в углу'],
        ],
        prefs.layout(),
      )}</select></label>`,
    );
  }
  return join(parts);
}

/** Opens (or redraws) the list of recordings. */
export async function openList(): Promise<void> {
  const w = matWords();
  const items = rec.list.all();
  const opts = await optionsHtml();
  openModal(
    html`<div class="vid-list" id="vidList"><h2>Записи схваток — ${w.mat} ${rec.mat || ''}</h2><p class="mute">${explanation()}</p>${
      items.length ? html`<ul class="vid-items">${items.map(line)}</ul>` : html`<p>Записей пока нет. Запись начнётся сама по «Hajime».</p>`
    }<div class="vid-opts">${opts}</div><div class="row end"><button type="button" class="btn" data-act="close">Закрыть</button></div></div>`,
    { wide: true },
  );
}

export const PLAYER_ID = 'vidPlayer';

/** The player over the page, with steps and speeds. */
export function openReplay(r: Recording | undefined): boolean {
  if (!r) return false;
  openModal(
    html`<div class="vid-replay"><h2>${r.title}</h2><p class="mute">${r.cat}</p><video id="${PLAYER_ID}" controls autoplay muted playsinline src="${r.url}"></video><div class="row vid-rate">
<button type="button" class="btn small" data-act="vidSeek" data-d="-5">⟲ 5 с</button>
<button type="button" class="btn small" data-act="vidRate" data-r="0.25">×0,25</button>
<button type="button" class="btn small" data-act="vidRate" data-r="0.5">×0,5</button>
<button type="button" class="btn small" data-act="vidRate" data-r="1">×1</button>
<button type="button" class="btn small" data-act="vidSeek" data-d="5">5 с ⟳</button>
<span class="grow"></span><button type="button" class="btn small" data-act="vidSave" data-u="${r.url}">Сохранить файл</button>
<button type="button" class="btn small" data-act="close">Закрыть</button></div></div>`,
    { wide: true },
  );
  const v = document.getElementById(PLAYER_ID) as HTMLVideoElement | null;
  if (v) {
    // Recorded files often carry no duration: seek to the end once, then back to the start.
    const fix = () => {
      if (Number.isFinite(v.duration)) return;
      const back = () => {
        v.removeEventListener('durationchange', back);
        v.currentTime = 0;
      };
      v.addEventListener('durationchange', back);
      v.currentTime = 1e9;
    };
    v.addEventListener('loadedmetadata', fix, { once: true });
  }
  return true;
}
