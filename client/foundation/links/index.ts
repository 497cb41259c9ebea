// Connection links and QR codes: the device-connection screen and its actions.
import { defineRoute } from '../kit/routes';
import { registerActions, registerChanges } from '../shell/registry';
import { hallCarry, hallDownload } from './hall-setup';
import { copyUrl, pickAddr, qrDownload, qrSheetAction } from './link-actions';
import { capturePage } from './page-source';
import { svyazScreen } from './svyaz-screen';

export function installLinks(): void {
  // Before the application touches the document: the archive carries the page as it was loaded.
  capturePage();
  defineRoute({
    id: 'svyaz',
    title: 'Подключение устройств',
    nav: 70,
    screen: svyazScreen,
    // The devices table shows the devices' own documents.
    reads: (ctx) => [ctx.state.devices],
  });
  registerActions({ copyUrl, qrDownload, qrSheet: qrSheetAction, hallDownload });
  registerChanges({ pickAddr, hallCarry });
}

export { QRSVG } from './qr-access';
export { preferredAddress, chosenAddress } from './addresses';
export { currentBases, currentLinks, currentChosenAddress } from './current-links';
export type { ScreenLink } from './screen-links';
