// The links of this page: its mode, the server's addresses and this computer's chosen address.
import { hasStore, settings, store, ui } from '../app-context';
import { browserStorage } from '../devices/device-id';
import { ADDR_KEY, baseAddress, chosenAddress, secureBase, type LinkBase } from './addresses';
import { publishedAddress } from './published-address';
import { screenLinks, type LinkBases, type ScreenLink } from './screen-links';

export function storedAddress(): string | null {
  try {
    const s = browserStorage();
    if (s) return s.getItem(ADDR_KEY);
  } catch {
    /* storage refused: the page's memory below */
  }
  return typeof ui.addr === 'string' ? ui.addr : null;
}

export function storeAddress(addr: string): void {
  ui.addr = addr;
  try {
    browserStorage()?.setItem(ADDR_KEY, addr);
  } catch {
    /* kept in the page's memory */
  }
}

export function linkBase(): LinkBase {
  const s = hasStore() ? store() : null;
  return {
    mode: s?.mode ?? 'local',
    info: s?.info ?? null,
    stored: storedAddress(),
    published: s?.mode === 'db' ? publishedAddress() : '',
  };
}

export function currentBases(): LinkBases {
  const b = linkBase();
  return { base: baseAddress(b), secure: secureBase(b) };
}

export function currentChosenAddress(): string {
  const b = linkBase();
  return chosenAddress(b.info?.addrs ?? [], b.stored);
}

export function currentLinks(): ScreenLink[] {
  return screenLinks(settings(), currentBases());
}
