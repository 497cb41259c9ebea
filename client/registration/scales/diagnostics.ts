// The diagnostics dialog: line settings, state, the last weight and the exchange log.
import { JE, html, openModal, type SafeHtml } from '../../foundation';
import { scale } from './session';
import { scaleSettings } from './settings';

export function diagnosticsHtml(): SafeHtml {
  const e = JE();
  const cfg = scaleSettings();
  const def = e.SCALE_PROTOCOLS[cfg.proto];
  const line = e.lineSettings(cfg.proto, cfg.baud);
  const weight = scale.kg === null ? 'нет' : `${scale.kg.toFixed(2)} кг`;
  const rows = scale.log.map(
    (l) => html`<tr><td class="num">${l.time}</td><td>${l.dir === 'in' ? 'весы →' : '→ весы'}</td><td class="num">${l.hex}</td><td class="num">${l.text}</td></tr>`,
  );
  return html`<h2>Диагностика весов</h2><p>Протокол: ${def.label}. Порт: ${line.baudRate} бод, ${line.dataBits} бит данных, паритет ${e.PARITY_WORDS[line.parity]}, ${line.stopBits} стоп-бит.</p><p>Состояние: ${
    scale.connected ? 'подключены' : 'не подключены'
  }. Последний вес: ${weight}, ${scale.stable ? 'устойчив' : 'не устойчив'}.</p>${scale.error ? html`<p class="bad-text">${scale.error}</p>` : ''}${
    scale.note ? html`<p>${scale.note}</p>` : ''
  }${
    rows.length
      ? html`<div class="table-wrap"><table class="scl-log"><thead><tr><th>Время</th><th>Куда</th><th>Байты (hex)</th><th>Текст</th></tr></thead><tbody>${rows}</tbody></table></div>`
      : html`<p class="mute">Обмена ещё не было</p>`
  }<p>Если вес не читается — пришлите эту таблицу разработчику: по ней видно, что именно передают весы.</p><div class="row end"><button type="button" class="btn pri" data-act="close">Закрыть</button></div>`;
}

export function openDiagnostics(): void {
  openModal(diagnosticsHtml(), { wide: true });
}
