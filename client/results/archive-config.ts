// Where the results archive is and the installation's access key. Both are kept in this
// browser's own storage on the main computer, never in the shared settings that every device
// reads: the key must not reach the hall's other devices. Only https addresses are taken, so
// the key never travels in clear.
export const SITE_NAME = 'kvarelt.ru';
export const DEFAULT_ADDRESSES: readonly string[] = ['https://arhiv.kvarelt.ru', 'https://kvarelt.ru'];

const KEY_ADDRESSES = 'zt-arhiv-adresa';
const KEY_ACCESS = 'zt-arhiv-klyuch';

export const TEXT_HTTPS_ONLY = 'Адрес архива должен начинаться с https:// — ключ доступа нельзя пересылать открытым текстом';
export const TEXT_BAD_ADDRESS = 'Не адрес сайта: ';

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** An address as it is tried: https, host and optional path, no query, no trailing slash. */
export function checkAddress(text: string): { ok: true; url: string } | { ok: false; error: string } {
  const t = text.trim();
  let u: URL;
  try {
    u = new URL(t);
  } catch {
    return { ok: false, error: TEXT_BAD_ADDRESS + t };
  }
  if (u.protocol !== 'https:') return { ok: false, error: TEXT_HTTPS_ONLY };
  if (u.username || u.password || u.search || u.hash) return { ok: false, error: TEXT_BAD_ADDRESS + t };
  return { ok: true, url: `${u.origin}${u.pathname.replace(/\/+$/, '')}` };
}

/** The configured addresses (the maker's by default), https only. */
export function archiveAddresses(): string[] {
  const raw = storage()?.getItem(KEY_ADDRESSES);
  let list: unknown = null;
  try {
    list = raw ? JSON.parse(raw) : null;
  } catch {
    list = null;
  }
  const given = Array.isArray(list) ? list.filter((x): x is string => typeof x === 'string') : [...DEFAULT_ADDRESSES];
  return given.map((a) => checkAddress(a)).flatMap((r) => (r.ok ? [r.url] : []));
}

/** Stores the addresses (one per line); the first wrong one is refused and nothing changes. */
export function setArchiveAddresses(text: string): { ok: true; list: string[] } | { ok: false; error: string } {
  const lines = text.split(/[\r\n,]+/).map((l) => l.trim()).filter(Boolean);
  const list: string[] = [];
  for (const l of lines) {
    const r = checkAddress(l);
    if (!r.ok) return r;
    list.push(r.url);
  }
  const s = storage();
  if (!s) return { ok: false, error: 'Браузер не даёт сохранить настройку' };
  if (list.length) s.setItem(KEY_ADDRESSES, JSON.stringify(list));
  else s.removeItem(KEY_ADDRESSES);
  return { ok: true, list: list.length ? list : [...DEFAULT_ADDRESSES] };
}

export function accessKey(): string {
  return storage()?.getItem(KEY_ACCESS) ?? '';
}

export function setAccessKey(key: string): void {
  const s = storage();
  if (!s) return;
  if (key.trim()) s.setItem(KEY_ACCESS, key.trim());
  else s.removeItem(KEY_ACCESS);
}
