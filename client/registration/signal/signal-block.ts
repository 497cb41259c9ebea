// The block "Звук окончания схватки" of the tournament screen.
import type { SoundSetting } from '../../foundation/model/documents';
import { escapeHtml } from '../../foundation/shell/escape';
import { BUILT_IN, SOUND_NAMES, SOUND_TYPES, effectiveSound, isAudioDataUrl } from './sound-setting';

export const TRY_HINT = 'Нажмите — прозвучит; двойное нажатие — выбрать';

export const volumeLabel = (vol: number): string => `Громкость: ${Math.round(vol * 100)}%`;

export function signalBlock(stored: SoundSetting | undefined): string {
  const s = effectiveSound(stored);
  const options = SOUND_TYPES.map((t) => `<option value="${t}"${t === s.type ? ' selected' : ''}>${escapeHtml(SOUND_NAMES[t])}</option>`).join('');
  const tries = BUILT_IN.map(
    (t) => `<button type="button" class="btn small" data-act="sndTry" data-k="${t}" title="${escapeHtml(TRY_HINT)}">▶ ${escapeHtml(SOUND_NAMES[t])}</button>`,
  ).join('');
  const own = isAudioDataUrl(s.data) ? '<span class="chip ok">свой звук загружен</span>' : '';
  return (
    '<div class="signal" id="signal"><h3>Звук окончания схватки</h3>' +
    '<p class="mute">Звучит на пульте и на табло (на табло нажмите «Включить звук»). Настройка одна для всех устройств.</p>' +
    '<div class="signal-grid">' +
    `<div class="field"><label for="sndType">Звук</label><select id="sndType" data-chg="sndType">${options}</select></div>` +
    `<div class="field"><label for="sndVol" id="sndVolLabel">${escapeHtml(volumeLabel(s.vol))}</label>` +
    `<input type="range" id="sndVol" min="0.1" max="1" step="0.1" value="${s.vol}" data-chg="sndVol"></div>` +
    `<div class="field"><label for="sndLen">Длительность, сек</label>` +
    `<input type="number" id="sndLen" min="0.5" max="5" step="0.5" value="${s.len}" data-chg="sndLen"></div>` +
    '</div>' +
    `<div class="row tries"><span class="mute">Послушать варианты:</span>${tries}</div>` +
    '<div class="row">' +
    '<button type="button" class="btn" data-act="sndTest">Прослушать</button>' +
    '<label class="btn file-btn">Загрузить свой звук (mp3, wav)' +
    '<input type="file" id="sndFile" accept="audio/*,.mp3,.wav" data-chg="sndFile" hidden></label>' +
    own +
    '</div></div>'
  );
}
