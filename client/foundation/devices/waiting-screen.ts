// What a device shows until the main computer grants it a screen, and the note of a window that
// asks for more than its device was granted.
import type { EffectiveSettings } from '../../model/documents';
import { html, type SafeHtml } from '../kit/html';
import { foldAttrs } from './folds';
import { roleLabel } from './roles';

export interface WaitingFacts {
  code: string;
  want: string;
  revoked: boolean;
}

export function waitingScreen(w: WaitingFacts, s: Pick<EffectiveSettings, 'sport'>): SafeHtml {
  const [title, text] = w.revoked
    ? ['Доступ закрыт', 'Главный компьютер отключил это устройство. Если это ошибка, попросите выдать доступ снова.']
    : [
        'Устройство ждёт доступа',
        'На главном компьютере откройте «Подключение устройств» и выдайте доступ устройству с кодом:',
      ];
  return html`<section class="card waiting${w.revoked ? ' revoked' : ''}" id="waiting"><h2>${title}</h2><p>${text}</p><div class="devcode num" aria-label="Код устройства">${w.code}</div>${
    w.want ? html`<p class="asks">Устройство просит: <b>${roleLabel(w.want, s)}</b></p>` : ''
  }<details class="become-main"${foldAttrs('waitMain')}><summary>Это главный компьютер</summary><form data-submit="becomeAdmin" class="row" autocomplete="off"><label class="field">PIN главного компьютера <input id="admin-pin" name="pin" type="password" inputmode="numeric" autocomplete="off"></label><button type="submit" class="btn pri">Войти как главный</button></form></details></section>`;
}

export function pendingNote(want: string, code: string, s: Pick<EffectiveSettings, 'sport'>): SafeHtml {
  return html`<section class="card pending-note" role="note">Это окно просит экран «${roleLabel(want, s)}». Пока главный компьютер не разрешит (код устройства ${code}), здесь открыт экран, который уже выдан этому устройству.</section>`;
}
