// The block "Звук окончания схватки" of the tournament screen.
import { html, options, type SafeHtml, type SoundSetting } from '../../foundation';
import { BUILT_IN, SOUND_NAMES, SOUND_TYPES, effectiveSound, isAudioDataUrl } from './sound-setting';

export const TRY_HINT = 'Нажмите — прозвучит; двойное нажатие — выбрать';

export const volumeLabel = (vol: number): string => `Громкость: ${Math.round(vol * 100)}%`;

export function signalBlock(stored: SoundSetting | undefined): SafeHtml {
  const s = effectiveSound(stored);
  const list = SOUND_TYPES.map((t): [string, string] => [t, SOUND_NAMES[t]]);
  const tries = BUILT_IN.map(
    (t) => html`<button type="button" class="btn small" data-act="sndTry" data-k="${t}" title="${TRY_HINT}">▶ ${SOUND_NAMES[t]}</button>`,
  );
  const own = isAudioDataUrl(s.data) ? html`<span class="chip ok">свой звук загружен</span>` : '';
  return html`<div class="signal" id="signal"><h3>Звук окончания схватки</h3><p class="mute">Звучит на пульте и на табло (на табло нажмите «Включить звук»). Настройка одна для всех устройств.</p><div class="signal-grid"><div class="field"><label for="sndType">Звук</label><select id="sndType" data-chg="sndType">${options(
    list,
    s.type,
  )}</select></div><div class="field"><label for="sndVol" id="sndVolLabel">${volumeLabel(s.vol)}</label><input type="range" id="sndVol" min="0.1" max="1" step="0.1" value="${s.vol}" data-chg="sndVol"></div><div class="field"><label for="sndLen">Длительность, сек</label><input type="number" id="sndLen" min="0.5" max="5" step="0.5" value="${s.len}" data-chg="sndLen"></div></div><div class="row tries"><span class="mute">Послушать варианты:</span>${tries}</div><div class="row"><button type="button" class="btn" data-act="sndTest">Прослушать</button><label class="btn file-btn">Загрузить свой звук (mp3, wav)<input type="file" id="sndFile" accept="audio/*,.mp3,.wav" data-chg="sndFile" hidden></label>${own}</div></div>`;
}
