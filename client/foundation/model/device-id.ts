// This browser's device id, made once and kept under `zt-device`; without browser storage every
// page load makes a new one.
import { isValidId } from './collections';
import { newDeviceId } from './ids';

export const DEVICE_KEY = 'zt-device';

export function loadDeviceId(storage: Pick<Storage, 'getItem' | 'setItem'> | null): string {
  try {
    const id = storage?.getItem(DEVICE_KEY);
    // Any id the server accepts stays: the device's grant is filed under it.
    if (isValidId(id)) return id;
    const fresh = newDeviceId();
    storage?.setItem(DEVICE_KEY, fresh);
    return fresh;
  } catch {
    return newDeviceId();
  }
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
