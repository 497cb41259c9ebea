import { describe, expect, it } from 'vitest';
import { isValidId } from '../../model/collections';
import { DEVICE_ID, DEVICE_KEY, deviceIdOfKey, loadDeviceIdentity } from './device-id';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return { data, getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
}

describe('device identity', () => {
  it('derives the identifier from the key exactly as the hall server does', () => {
    expect(deviceIdOfKey('mat2')).toBe('d9f5dec8dfce36e8ad2498887');
    expect(isValidId(deviceIdOfKey('x'))).toBe(true);
  });

  it('keeps its key, and makes a new one when there is none or it is damaged', () => {
    const storage = memoryStorage();
    const first = loadDeviceIdentity(storage);
    expect(first.key).toMatch(/^[0-9a-f]{32}$/);
    expect(first.id).toBe(deviceIdOfKey(first.key));
    expect(storage.data.get(DEVICE_ID)).toBe(first.id);
    expect(loadDeviceIdentity(storage)).toEqual(first);
    storage.data.set(DEVICE_KEY, 'short');
    expect(loadDeviceIdentity(storage).key).not.toBe(first.key);
    expect(loadDeviceIdentity(null).key).not.toBe(loadDeviceIdentity(null).key);
  });

  it('works when the browser refuses its storage', () => {
    const refusing = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('denied');
      },
    };
    const a = loadDeviceIdentity(refusing);
    expect(a.id).toBe(deviceIdOfKey(a.key));
  });
});
