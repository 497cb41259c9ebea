// The hall server's addresses as the tournament screen offers them.
import type { PingInfo } from '../../foundation/store/types';

/** The first address of the hall's own network (192.168.…, but not the 192.168.56.… of virtual machines), else the first. */
export function preferredAddress(addrs: readonly string[]): string | null {
  return addrs.find((a) => a.startsWith('192.168.') && !a.startsWith('192.168.56.')) ?? addrs[0] ?? null;
}

/** "http://192.168.1.20:8080/" for the preferred address, or null when the server reports none. */
export function hallBase(info: Pick<PingInfo, 'addrs' | 'port'> | null): string | null {
  if (!info) return null;
  const a = preferredAddress(Array.isArray(info.addrs) ? info.addrs : []);
  return a ? `http://${a}:${info.port}/` : null;
}
