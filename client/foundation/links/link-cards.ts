// One card per screen link: what it is for, its QR code, the link, and the buttons.
import { escapeHtml } from '../shell/escape';
import { QRSVG } from './qr-access';
import type { ScreenLink } from './screen-links';

export const CARD_QR_SIZE = 168;
export const SECURE_NOTE =
  'Защищённый адрес: на нём работает камера и видео пишется на это устройство. ' +
  'При первом открытии браузер предупредит о сертификате — нажмите «Дополнительно» → «Перейти на сайт».';

/** "Открыть здесь": the mat screens carry their mat; an information board opens by its address. */
function openHere(l: ScreenLink): string {
  if (/^info-\d+$/.test(l.screen)) return `<a class="btn small" href="#${escapeHtml(l.screen)}">Открыть здесь</a>`;
  const route = l.mat !== undefined ? l.screen.replace(/-\d+$/, '') : l.screen;
  const mat = l.mat !== undefined ? ` data-t="${l.mat}"` : '';
  return `<button type="button" class="btn small" data-act="nav" data-r="${escapeHtml(route)}"${mat}>Открыть здесь</button>`;
}

export function linkCard(l: ScreenLink): string {
  const title = escapeHtml(l.title);
  const download = `<button type="button" class="btn small" data-act="qrDownload" data-u="${escapeHtml(l.url)}" data-t="${title}">Скачать QR-код</button>`;
  const head = `<h3>${title}</h3>${l.hint ? `<p class="hint">${escapeHtml(l.hint)}</p>` : ''}`;
  if (!l.url) {
    return `<article class="linkcard nolink" data-screen="${escapeHtml(l.screen)}">${head}<div class="row">${openHere(l)}${download}</div></article>`;
  }
  const u = escapeHtml(l.url);
  return (
    `<article class="linkcard${l.secure ? ' secure' : ''}" data-screen="${escapeHtml(l.screen)}">${head}` +
    (l.secure ? `<p class="note secure-note">${escapeHtml(SECURE_NOTE)}</p>` : '') +
    `<div class="qr">${QRSVG(l.url, CARD_QR_SIZE)}</div>` +
    `<code class="url">${u}</code>` +
    `<div class="row"><button type="button" class="btn small pri" data-act="copyUrl" data-u="${u}">Скопировать ссылку</button>${download}` +
    (l.screen === 'uchtablo' ? openHere(l) : '') +
    '</div></article>'
  );
}

/** The non-mat screens first, then one group per mat (panel, scoreboard, supervisor). */
export function linkCards(links: ScreenLink[]): string {
  const plain = links.filter((l) => l.mat === undefined);
  const mats = new Map<number, ScreenLink[]>();
  for (const l of links) if (l.mat !== undefined) mats.set(l.mat, [...(mats.get(l.mat) ?? []), l]);
  return (
    `<div class="linkgrid">${plain.map(linkCard).join('')}</div>` +
    `<div class="matgroups">${[...mats.values()]
      .map((group) => `<div class="matgroup">${group.map(linkCard).join('')}</div>`)
      .join('')}</div>`
  );
}
