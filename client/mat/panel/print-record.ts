// The printed bout record (A4 landscape): the same table as the card, the legend, the notes and
// the signature lines. Printed through an invisible frame; saved as a file when that fails.
import { JE, html, saveFile, toast, type BoutState, type SafeHtml } from '../../foundation';
import { recordLegend, recordTable } from './record';
import type { PanelView } from './view';
import { fmtDown } from './words';

export const recordFileName = (s: BoutState): string => `sekretarskaya-zapiska-${s.no}.html`;

const PRINT_CSS = `
@page { size: A4 landscape; margin: 10mm; }
body { background: #fff; margin: 0; padding: 8px 12px; }
.doc-print { margin: 0 0 10px; }
h1.doc-title { font-size: 22px; margin: 0 0 4px; }
.doc-line { margin: 0 0 10px; }
.doc-note { white-space: pre-wrap; min-height: 2.5em; border-bottom: 1px solid #999; margin: 4px 0 14px; }
.doc-signs { display: grid; grid-template-columns: 1fr 1fr; gap: 18px 40px; margin-top: 18px; }
@media print { .doc-print { display: none; } }
`;

export function recordDocument(v: PanelView, s: BoutState): string {
  const E = JE();
  const sec = E.Board.result(s, v.now).sec;
  const time = `${fmtDown(sec * 1000)}${s.gs ? ' (с золотым счётом)' : ''}`;
  const label = s.label ? ` (${s.label})` : '';
  const line = `${s.catName} · ${v.words.mat} ${v.mat} · схватка №${s.no}${label} · время схватки ${time}`;
  const css = document.getElementById('zt-css')?.textContent ?? '';
  const sign = (role: string): SafeHtml => html`<div>${role} ________________</div>`;
  const body = html`<button type="button" class="btn doc-print" onclick="window.print()">Печать</button><h1 class="doc-title">Судейская записка</h1><p class="doc-line">${line}</p>${recordTable(
    s,
    v.now,
    v.ctx.settings,
    v.sport,
  )}<p class="rec-legend">${recordLegend(v.sport)}</p><div><b>Заметки:</b><div class="doc-note">${s.note ?? ''}</div></div><div class="doc-signs">${sign(
    'Рефери',
  )}${sign('Руководитель ковра')}${sign('Боковой судья')}${sign('Секретарь')}</div>`;
  const sport = v.sport === 'judo' ? 'judo' : 'sambo';
  return `<!doctype html><html lang="ru" data-sport="${sport}"><head><meta charset="utf-8"><title>Судейская записка</title><style>${css}\n${PRINT_CSS}</style></head><body class="print-doc">${body.text}</body></html>`;
}

/** Prints the document through an invisible frame, or saves it as a file when the browser will not. */
export function printDocumentText(fileName: string, doc: string): void {
  const fallback = () => {
    void saveFile(fileName, doc, 'text/html;charset=utf-8');
    toast(`Документ сохранён файлом ${fileName}. Откройте его и напечатайте.`);
  };
  try {
    const frame = document.createElement('iframe');
    frame.setAttribute('aria-hidden', 'true');
    frame.style.cssText = 'position:fixed;left:-10000px;top:0;width:1123px;height:794px;border:0;';
    frame.onload = () => {
      try {
        frame.contentWindow!.focus();
        frame.contentWindow!.print();
      } catch {
        fallback();
      }
      // The keys of the panel work again at once, not only after a click into the page.
      frame.blur();
      window.focus();
      setTimeout(() => frame.remove(), 60_000);
    };
    frame.srcdoc = doc;
    document.body.appendChild(frame);
  } catch {
    fallback();
  }
}
