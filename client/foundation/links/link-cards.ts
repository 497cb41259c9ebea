// One card per screen link: what it is for, its QR code, the link, and the buttons.
import { html, raw, type SafeHtml } from '../kit/html';
import { QRSVG } from './qr-access';
import type { ScreenLink } from './screen-links';

export const CARD_QR_SIZE = 168;
export const SECURE_NOTE =
  'Защищённый адрес: на нём работает камера и видео пишется на это устройство. ' +
  'При первом открытии браузер предупредит о сертификате — нажмите «Дополнительно» → «Перейти на сайт».';

/** "Открыть здесь": the mat screens carry their mat; an information board opens by its address. */
function openHere(l: ScreenLink): SafeHtml {
  if (/^info-\d+$/.test(l.screen)) return html`<a class="btn small" href="#${l.screen}">Открыть здесь</a>`;
  const route = l.mat !== undefined ? l.screen.replace(/-\d+$/, '') : l.screen;
  return html`<button type="button" class="btn small" data-act="nav" data-r="${route}"${l.mat !== undefined ? html` data-t="${l.mat}"` : ''}>Открыть здесь</button>`;
}

export function linkCard(l: ScreenLink): SafeHtml {
  const download = html`<button type="button" class="btn small" data-act="qrDownload" data-u="${l.url}" data-t="${l.title}">Скачать QR-код</button>`;
  const head = html`<h3>${l.title}</h3>${l.hint ? html`<p class="hint">${l.hint}</p>` : ''}`;
  if (!l.url) {
    return html`<article class="linkcard nolink" data-screen="${l.screen}" data-key="link-${l.screen}">${head}<div class="row">${openHere(l)}${download}</div></article>`;
  }
  // The QR part of the page draws the code itself: trusted markup.
  return html`<article class="linkcard${l.secure ? ' secure' : ''}" data-screen="${l.screen}" data-key="link-${l.screen}">${head}${
    l.secure ? html`<p class="note secure-note">${SECURE_NOTE}</p>` : ''
  }<div class="qr">${raw(QRSVG(l.url, CARD_QR_SIZE))}</div><code class="url">${l.url}</code><div class="row"><button type="button" class="btn small pri" data-act="copyUrl" data-u="${l.url}">Скопировать ссылку</button>${download}${
    l.screen === 'uchtablo' ? openHere(l) : ''
  }</div></article>`;
}

/** The non-mat screens first, then one group per mat (panel, scoreboard, supervisor). */
export function linkCards(links: ScreenLink[]): SafeHtml {
  const plain = links.filter((l) => l.mat === undefined);
  const mats = new Map<number, ScreenLink[]>();
  for (const l of links) if (l.mat !== undefined) mats.set(l.mat, [...(mats.get(l.mat) ?? []), l]);
  return html`<div class="linkgrid">${plain.map(linkCard)}</div><div class="matgroups">${[...mats.values()].map(
    (group) => html`<div class="matgroup">${group.map(linkCard)}</div>`,
  )}</div>`;
}
