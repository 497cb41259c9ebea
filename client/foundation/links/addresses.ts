// The address other devices reach this hall on: the server's addresses, the one chosen on this
// computer (kept under `zt-addr`), and the base of every screen link.
import type { PingInfo, StoreMode } from '../store/types';

export const ADDR_KEY = 'zt-addr';

/** Home and hall routers hand out 192.168.*; 192.168.56.* is a virtual machine's host network. */
export function preferredAddress(addrs: readonly string[]): string {
  return addrs.find((a) => a.startsWith('192.168.') && !a.startsWith('192.168.56.')) ?? addrs[0] ?? '';
}

/** The stored choice while the server still reports it, else the preferred address ('' for none). */
export function chosenAddress(addrs: readonly string[], stored: string | null | undefined): string {
  return stored && addrs.includes(stored) ? stored : preferredAddress(addrs);
}

export interface LinkBase {
  mode: StoreMode;
  info: PingInfo | null;
  /** The address chosen on this computer, if any. */
  stored: string | null;
  /** db mode: the application's published address. */
  published: string;
}

/** "http://<address>:<port>/" in hall mode, the published address in db mode, '' otherwise. */
export function baseAddress(b: LinkBase): string {
  if (b.mode === 'hall') {
    const addr = chosenAddress(b.info?.addrs ?? [], b.stored);
    return addr && b.info ? `http://${addr}:${b.info.port}/` : '';
  }
  if (b.mode === 'db') return b.published;
  return '';
}

/** The secure origin for the mat panels (camera and video need a secure page), or ''. */
export function secureBase(b: LinkBase): string {
  if (b.mode !== 'hall' || !b.info || b.info.sport === null) return '';
  const addr = chosenAddress(b.info.addrs, b.stored);
  return addr ? `https://${addr}:${b.info.sport}/` : '';
}
