// The application's address on the host platform, used for the links in shared-database mode.
// Left empty, the links use the address this page itself was opened with.
export const PUBLISHED_ADDRESS = '';

export function publishedAddress(loc: Pick<Location, 'protocol' | 'origin' | 'pathname'> | null = globalThis.location ?? null): string {
  if (PUBLISHED_ADDRESS) return PUBLISHED_ADDRESS;
  if (!loc || (loc.protocol !== 'http:' && loc.protocol !== 'https:')) return '';
  return `${loc.origin}${loc.pathname}`;
}
