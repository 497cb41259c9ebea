// The printable sheet with every screen's QR code, to hand out or pin up in the hall.
import { escapeHtml } from '../kit/html';
import type { ScreenLink } from './screen-links';

export const SHEET_FILE = 'qr-kody-ustroystv.html';
export const SHEET_QR_SIZE = 170;

export interface SheetFacts {
  heading: string;
  links: ScreenLink[];
  sport: string;
  /** The mat panels go to the secure port. */
  secure: boolean;
  qr: (text: string, size: number) => string;
}

const CSS = `
*{box-sizing:border-box}
body{margin:24px;font:14px/1.4 Arial,sans-serif;color:#16233a;background:#fff}
h1{font-size:22px;margin:0 0 8px}
h2{font-size:18px;margin:22px 0 8px;border-bottom:2px solid #16233a;padding-bottom:4px}
p{margin:6px 0}
.note{color:#5b6a80}
.row{display:grid;gap:12px;margin:0 0 12px;page-break-inside:avoid;break-inside:avoid}
.row.c4{grid-template-columns:repeat(4,1fr)}
.row.c3{grid-template-columns:repeat(3,1fr)}
.cell{border:1px solid #cdd6e0;border-radius:8px;padding:10px;text-align:center}
.cell h3{font-size:15px;margin:0 0 4px}
.cell .hint{font-size:12px;color:#5b6a80;min-height:2.8em}
.cell svg{display:block;margin:6px auto}
.cell .url{font:12px monospace;word-break:break-all}
.open{display:inline-block;margin-top:6px;padding:6px 12px;border-radius:6px;background:#0f3fbf;color:#fff;text-decoration:none}
.print{padding:8px 16px;font-size:15px;margin:8px 0;cursor:pointer}
@media print{.open,.print{display:none}body{margin:10mm}}
`;

function cell(l: ScreenLink, qr: SheetFacts['qr']): string {
  return (
    `<div class="cell"><h3>${escapeHtml(l.title)}</h3><p class="hint">${escapeHtml(l.hint)}</p>` +
    qr(l.url, SHEET_QR_SIZE) +
    `<div class="url">${escapeHtml(l.url)}</div>` +
    `<a class="open" href="${escapeHtml(l.url)}">${l.board ? 'Открыть табло' : 'Открыть пульт'} ▸</a></div>`
  );
}

function row(links: ScreenLink[], cols: 3 | 4, qr: SheetFacts['qr']): string {
  return links.length ? `<div class="row c${cols}">${links.map((l) => cell(l, qr)).join('')}</div>` : '';
}

export function qrSheet(f: SheetFacts): string {
  const judo = f.sport === 'judo';
  const by = (screen: string): ScreenLink[] => f.links.filter((l) => l.screen === screen);
  const panels = ['turnir', 'glavsud', 'vesy', 'nagrada'].flatMap(by);
  const boards = f.links.filter((l) => l.screen === 'info' || /^info-\d+$/.test(l.screen) || l.screen === 'uchtablo');
  const mats = new Map<number, ScreenLink[]>();
  for (const l of f.links) if (l.mat !== undefined) mats.set(l.mat, [...(mats.get(l.mat) ?? []), l]);
  const title = `${f.heading}: подключение устройств`;
  return (
    '<!doctype html><html lang="ru"><head><meta charset="utf-8">' +
    `<meta name="viewport" content="width=device-width, initial-scale=1"><title>${escapeHtml(title)}</title>` +
    `<style>${CSS}</style></head><body>` +
    `<h1>${escapeHtml(title)}</h1>` +
    '<button type="button" class="print" onclick="window.print()">Печать</button>' +
    '<p>Подключите устройство к Wi-Fi зала и наведите камеру на QR-код, или нажмите «Открыть» на этом листе. Кнопки при печати не видны.</p>' +
    (f.secure
      ? `<p class="note">Пульты ${judo ? 'татами' : 'ковров'} открываются по защищённому адресу (https): так работает камера и видео схваток пишется на само устройство пульта. ` +
        'При первом открытии браузер предупредит о сертификате — нажмите «Дополнительно» → «Перейти на сайт».</p>'
      : '') +
    '<h2>Пульты и экраны</h2>' +
    row(panels, 4, f.qr) +
    // The boards share one row: up to four information boards and the participants' board.
    (boards.length ? `<div class="row" style="grid-template-columns:repeat(${boards.length},1fr)">${boards.map((l) => cell(l, f.qr)).join('')}</div>` : '') +
    `<h2>${judo ? 'Татами' : 'Ковры'}</h2>` +
    [...mats.values()].map((group) => row(group, 3, f.qr)).join('') +
    '</body></html>'
  );
}
