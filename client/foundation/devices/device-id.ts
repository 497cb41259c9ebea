// This browser's device identity. The device keeps a secret key under `zt-device-key` and sends
// it to the hall server; the identifier that names its documents (devices, grants, adminId) is
// derived from the key. Every device can read the identifiers, none can read the keys, so no
// device can pass itself off as another. Without browser storage every page load makes a new key.
import { sha256 } from '@noble/hashes/sha2.js';

export const DEVICE_KEY = 'zt-device-key';
/** The identifier is also kept here, for those who look a device up by it. */
export const DEVICE_ID = 'zt-device';

export interface DeviceIdentity {
  id: string;
  key: string;
}

const KEY_RE = /^[0-9a-f]{32}$/;

/** The identifier of a key: "d" and 24 hexadecimal digits of SHA-256 over a fixed prefix and the key. */
export function deviceIdOfKey(key: string): string {
  const digest = sha256(new TextEncoder().encode('kvarelt-device|' + key));
  let hex = '';
  for (let i = 0; i < 12; i++) hex += digest[i]!.toString(16).padStart(2, '0');
  return 'd' + hex;
}

/** 128 random bits in hexadecimal, from the browser's secure random source. */
export function newDeviceKey(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function loadDeviceIdentity(storage: Pick<Storage, 'getItem' | 'setItem'> | null): DeviceIdentity {
  let key = '';
  try {
    key = storage?.getItem(DEVICE_KEY) ?? '';
  } catch {
    key = '';
  }
  if (!KEY_RE.test(key)) {
    key = newDeviceKey();
    try {
      storage?.setItem(DEVICE_KEY, key);
    } catch {
      // Without storage the key lives as long as this page.
    }
  }
  const id = deviceIdOfKey(key);
  try {
    storage?.setItem(DEVICE_ID, id);
  } catch {
    // as above
  }
  return { id, key };
}

/** The browser's storage, or null when the browser forbids it. */
export function browserStorage(): Storage | null {
  try {
    const s = globalThis.localStorage;
    return s ?? null;
  } catch {
    return null;
  }
}
