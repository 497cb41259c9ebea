// The card "Судейская записка" under the desk: the record table, the legend and the notes.
import { html, type BoutState, type SafeHtml } from '../../foundation';
import { recordLegend, recordTable } from './record';
import type { PanelState } from './state';
import type { PanelView } from './view';

export const NOTE_ID = 'pnlNote';

export function recordCard(v: PanelView, s: BoutState, st: PanelState): SafeHtml {
  const open = st.secOpen;
  return html`<section class="card pnl-record" id="pnlRecord"><div class="row rec-headline"><h2>Судейская записка</h2><span class="mute">${
    s.catName
  } · схватка №${s.no}</span><span class="grow"></span><button type="button" class="btn small" data-act="secPrint">Печать</button><button type="button" class="btn small" data-act="secToggle">${
    open ? 'Свернуть' : 'Развернуть'
  }</button></div>${
    open
      ? html`${recordTable(s, v.now, v.ctx.settings, v.sport)}<p class="rec-legend mute">${recordLegend(v.sport)}</p><label class="rec-note">Заметки<textarea id="${NOTE_ID}" data-keep rows="2" placeholder="Например: травма, вызов врача, протест тренера…" data-mat="${
          v.mat
        }" data-bout="${s.catId}|${s.matchId}">${s.note ?? ''}</textarea></label>`
      : ''
  }</section>`;
}
