// The scales card: settings, connection buttons, the current weight and the note line. A reading
// updates its number, chip and note in place; a change of connection redraws the card.
import { JE, html, options, patch, type SafeHtml } from '../../foundation';
import { scale } from './session';
import { noSerialText, serialApi } from './serial';
import { scaleSettings } from './settings';

export function chipOf(): { text: string; cls: string } {
  if (!scale.connected) return { text: 'не подключены', cls: '' };
  if (scale.kg === null) return { text: 'подключены', cls: 'ok' };
  return scale.stable ? { text: 'вес устойчив', cls: 'ok' } : { text: 'взвешивание идёт', cls: 'warn' };
}

export const kgShown = (): string => (scale.kg === null ? '—' : scale.kg.toFixed(1));
const noteShown = (): string => scale.error || scale.note;

export function scalesBlock(): SafeHtml {
  const e = JE();
  const cfg = scaleSettings();
  const def = e.SCALE_PROTOCOLS[cfg.proto];
  const chip = chipOf();
  const protos = options(e.SCALE_PROTOCOL_IDS.map((id): [string, string] => [id, e.SCALE_PROTOCOLS[id].label]), cfg.proto);
  const bauds = options(
    [['0', `${def.line.baudRate} бод (по умолчанию)`], ...e.SCALE_BAUDS.map((b): [string, string] => [String(b), `${b} бод`])],
    String(cfg.baud),
  );
  const noSerial = serialApi() ? '' : html`<p class="scl-explain">${noSerialText(location)}</p>`;
  return html`<section class="card scl" id="sclBlock"><div class="row scl-top"><h3>Электронные весы</h3><span class="chip ${chip.cls}" id="sclChip">${chip.text}</span></div><div class="row scl-cfg"><select data-chg="sclCfg" data-k="proto" aria-label="Протокол весов">${protos}</select><select data-chg="sclCfg" data-k="baud" aria-label="Скорость порта">${bauds}</select>${
    scale.connected
      ? html`<button type="button" class="btn" data-act="sclOff">Отключить</button>`
      : html`<button type="button" class="btn pri" data-act="sclOn">Подключить весы</button>`
  }<button type="button" class="btn" data-act="sclDiag">Диагностика</button></div><div class="row scl-reading"><span class="scl-kg num" id="sclKg">${kgShown()}</span><span class="scl-unit">кг</span><button type="button" class="btn pri" data-act="sclFix">Зафиксировать вес</button><label class="scl-auto"><input type="checkbox" data-chg="sclCfg" data-k="auto"${
    cfg.auto ? html` checked` : ''
  }> записывать автоматически, когда вес устойчив</label></div><p class="mute scl-hint">${def.hint}</p>${noSerial}<p class="scl-note${scale.error ? ' bad' : ''}" id="sclNote">${noteShown()}</p></section>`;
}

/** After a reading: the number, the chip and the note line. */
export function updateReading(): void {
  const chip = chipOf();
  const chipEl = document.getElementById('sclChip');
  if (chipEl) {
    chipEl.textContent = chip.text;
    chipEl.className = `chip ${chip.cls}`.trim();
  }
  const kg = document.getElementById('sclKg');
  if (kg) kg.textContent = kgShown();
  const note = document.getElementById('sclNote');
  if (note) {
    note.textContent = noteShown();
    note.classList.toggle('bad', !!scale.error);
  }
}

/** After a change of connection or settings: the whole card, and the page's connected mark. */
export function redrawBlock(): void {
  document.body.classList.toggle('scl-on', scale.connected);
  const el = document.getElementById('sclBlock');
  // Patched in place like every render: the lists keep the focus of someone choosing in them.
  if (el) patch(el, scalesBlock(), { self: true });
}
