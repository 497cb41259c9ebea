// The device-connection screen: the hall-network setup outside the hall network, the devices
// table on the main computer, then the links and QR codes of every screen.
import { html, type SafeHtml } from '../kit/html';
import type { ScreenContext } from '../shell/registry';
import { devicesSection } from '../devices/devices-section';
import { currentBases, currentChosenAddress, currentLinks } from './current-links';
import { explanation } from './explanations';
import { pageHallFiles } from './hall-files';
import { hallSetupSection } from './hall-setup';
import { linkCards } from './link-cards';

export function svyazScreen(ctx: ScreenContext): SafeHtml {
  const mode = ctx.store.mode;
  const info = ctx.store.info;
  const bases = currentBases();
  const hf = pageHallFiles();
  const setup = mode !== 'hall' && hf ? hallSetupSection(hf, !!bases.base) : html``;
  const explain = explanation({
    mode,
    base: bases.base,
    addrs: info?.addrs ?? [],
    chosen: currentChosenAddress(),
    port: info?.port ?? 0,
    hallFiles: !!hf,
  });
  return html`${setup}${devicesSection()}<section class="card links" id="links"><h2>Ссылки и QR-коды</h2><div class="row"><button type="button" class="btn" data-act="qrSheet">Скачать лист с QR-кодами для печати</button></div>${explain}${linkCards(
    currentLinks(),
  )}</section>`;
}
