// A device's code, its label from the user agent, and the PIN hash (reference values computed
// with an independent implementation of the same formulas).
import { describe, expect, it } from 'vitest';
import { deviceCode } from './device-code';
import { pinHash } from './pin-hash';
import { deviceLabel } from './user-agent';

describe('device identity', () => {
  it('derives the four-digit code from the id', () => {
    expect(deviceCode('dmxtnx98rkblubp')).toBe('4738');
    expect(deviceCode('d0')).toBe('4148');
    expect(deviceCode('')).toBe('1000');
    // Long ids wrap around 2^32 and still give four digits.
    expect(deviceCode('d'.repeat(200))).toMatch(/^[1-9]\d{3}$/);
  });

  it.each([
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Version/17.0 Mobile/15E148 Safari/604.1', 'iPad, Safari'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Version/17.0 Mobile Safari/604.1', 'iPhone, Safari'],
    ['Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36', 'Android-телефон, Chrome'],
    ['Mozilla/5.0 (Linux; Android 13; SM-X200) AppleWebKit/537.36 Chrome/120.0 Safari/537.36', 'Android-планшет, Chrome'],
    ['Mozilla/5.0 (SMART-TV; Linux; Tizen 6.0) AppleWebKit/537.36 SamsungBrowser/4.0 TV Safari/537.36', 'Телевизор, Safari'],
    ['Mozilla/5.0 (Web0S; Linux/SmartTV) AppleWebKit/537.36 Chrome/87.0 Safari/537.36', 'Телевизор, Chrome'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15', 'Mac, Safari'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 YaBrowser/24.1 Safari/537.36', 'Windows, Яндекс Браузер'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36 Edg/120.0', 'Windows, Edge'],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0', 'Linux, Firefox'],
    ['curl/8.5', 'Устройство'],
  ])('labels %s', (ua, label) => {
    expect(deviceLabel(ua)).toBe(label);
  });

  it('hashes the PIN with the fixed prefix; the stored value is never the PIN', () => {
    expect(pinHash('1234')).toBe('1bnfbt7');
    expect(pinHash('2468')).toBe('13z2683');
    expect(pinHash('0000')).toBe('47dtur');
    expect(pinHash('1234')).not.toContain('1234');
  });
});
