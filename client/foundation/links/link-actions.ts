// The actions of the link cards and of the connection screen.
import { state } from '../app-context';
import { PRODUCT_TITLE } from '../shell/header';
import type { FieldElement } from '../shell/registry';
import { render } from '../shell/render';
import { saveFile } from '../shell/save-file';
import { toast } from '../shell/toast';
import { settings } from '../app-context';
import { copyText } from './clipboard';
import { currentBases, currentLinks, storeAddress } from './current-links';
import { pageHallFiles } from './hall-files';
import { QRSVG } from './qr-access';
import { canvasPng, drawQrPicture, qrFileName } from './qr-picture';
import { qrSheet, SHEET_FILE } from './qr-sheet';

const INSTALL_HINT = ' Установите сеть зала (кнопка выше).';

export const TEXT = {
  copied: 'Ссылка скопирована',
  copyByHand: 'Скопируйте ссылку вручную: ',
  drawFailed: 'Не удалось нарисовать QR-код',
} as const;

/** The hint to install the hall network only where this page offers the download. */
const installHint = (): string => (pageHallFiles() ? INSTALL_HINT : '');
export const noLinkText = (): string => `QR-код появится, когда работает сеть зала или программа открыта по ссылке.${installHint()}`;
export const noSheetText = (): string =>
  `Лист с QR-кодами появится, когда работает сеть зала или программа открыта по ссылке.${installHint()}`;

/** The tournament's name, or the product title before there is one. */
export function heading(): string {
  const name = state.settings?.name;
  return typeof name === 'string' && name.trim() ? name.trim() : PRODUCT_TITLE;
}

export async function copyUrl(d: DOMStringMap): Promise<void> {
  const url = d.u ?? '';
  if (!url) return;
  if (await copyText(url)) toast(TEXT.copied);
  else toast(TEXT.copyByHand + url, 8000);
}

export async function qrDownload(d: DOMStringMap): Promise<void> {
  const url = d.u ?? '';
  if (!url) {
    toast(noLinkText(), 6000);
    return;
  }
  const title = d.t ?? '';
  let png: Blob;
  try {
    const canvas = document.createElement('canvas');
    drawQrPicture(canvas, { heading: heading(), title, url });
    png = await canvasPng(canvas);
  } catch {
    toast(TEXT.drawFailed);
    return;
  }
  await saveFile(qrFileName(title), png);
}

export async function qrSheetAction(): Promise<void> {
  const bases = currentBases();
  if (!bases.base) {
    toast(noSheetText(), 6000);
    return;
  }
  const html = qrSheet({
    heading: heading(),
    links: currentLinks(),
    sport: settings().sport,
    secure: !!bases.secure,
    qr: (text, size) => QRSVG(text, size),
  });
  await saveFile(SHEET_FILE, html);
}

export function pickAddr(el: FieldElement): void {
  if (!el.value) return;
  storeAddress(el.value);
  render();
}
