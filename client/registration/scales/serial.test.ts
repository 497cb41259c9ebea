import { describe, expect, it } from 'vitest';
import { isBusyError, isOwnAddress, noSerialText } from './serial';

describe('why the scales cannot connect here', () => {
  it('points a page opened by the hall address over plain HTTP to this computer’s own address', () => {
    const t = noSerialText({ protocol: 'http:', hostname: '192.168.1.20', host: '192.168.1.20:8080', port: '8080' });
    expect(t).toContain('Страница открыта по сетевому адресу зала (192.168.1.20:8080)');
    expect(t).toContain('адрес localhost:8080 — и весы подключатся.');
    expect(noSerialText({ protocol: 'http:', hostname: 'zal', host: 'zal', port: '' })).toContain('адрес localhost:8000 — и весы');
  });

  it('otherwise names the browsers and computers that can connect scales', () => {
    for (const loc of [
      { protocol: 'http:', hostname: 'localhost', host: 'localhost:8080', port: '8080' },
      { protocol: 'http:', hostname: '127.0.0.1', host: '127.0.0.1:8080', port: '8080' },
      { protocol: 'https:', hostname: '192.168.1.20', host: '192.168.1.20:8443', port: '8443' },
      { protocol: 'file:', hostname: '', host: '', port: '' },
    ]) {
      expect(noSerialText(loc)).toMatch(/^Весы подключаются к одному компьютеру/);
    }
    expect(['[::1]', 'LOCALHOST', 'zal.localhost', '127.1.2.3'].every(isOwnAddress)).toBe(true);
    expect(['192.168.0.1', '128.0.0.1', 'localhost.example'].some(isOwnAddress)).toBe(false);
  });

  it('recognises a port held by another program by its message', () => {
    for (const m of ['Failed to open serial port.', 'Port is already open', 'ACCESS DENIED', 'Device busy', 'Resource in use']) expect(isBusyError(m)).toBe(true);
    expect(isBusyError('The port is closed.')).toBe(false);
  });
});
