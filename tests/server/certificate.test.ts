import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import tls from 'node:tls';
import { describe, expect, test } from 'vitest';
import { freePort, startHallServer, tempDir } from '../support/hall-server';
import { get } from './http';

const openssl = (...args: string[]) => execFileSync('openssl', args, { encoding: 'utf8' });
const certDir = (dir: string) => path.join(dir, 'sertifikat');

function ipBytes(a: string): string {
  return a.split('.').map((n) => Number(n).toString(16).padStart(2, '0')).join('').toUpperCase();
}

describe('the self-made certificate', () => {
  test('has the structure, names and validity it should', async () => {
    const srv = await startHallServer({ page: null });
    try {
      const addrs: string[] = (await get(srv.port, '/api/ping')).json.addrs;
      const certFile = path.join(certDir(srv.dir), 'cert.pem');
      const text = openssl('x509', '-in', certFile, '-noout', '-text');
      expect(text).toMatch(/Version: 3 \(0x2\)/);
      expect(text).toMatch(/Signature Algorithm: ecdsa-with-SHA256/);
      expect(text).toMatch(/Issuer: CN = Kvarelt zala/);
      expect(text).toMatch(/Subject: CN = Kvarelt zala/);
      expect(text).toMatch(/Public-Key: \(256 bit\)/);
      expect(text).toMatch(/NIST CURVE: P-256/);
      const shown = ['DNS:localhost', ...addrs.map((a) => `IP Address:${a}`), 'IP Address:127.0.0.1'].join(', ');
      expect(text).toContain(`X509v3 Subject Alternative Name: \n                ${shown}\n`);
      expect(text).not.toMatch(/critical/);

      const dates = openssl('x509', '-in', certFile, '-noout', '-startdate', '-enddate');
      const start = Date.parse(/notBefore=(.*)/.exec(dates)![1]);
      const end = Date.parse(/notAfter=(.*)/.exec(dates)![1]);
      const made = fs.statSync(certFile).mtimeMs;
      expect(Math.abs(start - (made - 86400_000))).toBeLessThan(120_000);
      expect(Math.abs(end - (made + 390 * 86400_000))).toBeLessThan(120_000);

      // The DER layout: the version tag, the serial, the same algorithm inside and outside.
      const der = openssl('asn1parse', '-in', certFile);
      const lines = der.split('\n').map((l) => l.replace(/^\s*\d+:d=/, 'd=').replace(/\s+/g, ' ').trim());
      expect(lines[0]).toMatch(/^d=0 hl=\d l=\s*\d+ cons: SEQUENCE/);
      expect(lines[2]).toMatch(/^d=2 hl=2 l= 3 cons: cont \[ 0 \]/);
      expect(lines[3]).toMatch(/^d=3 hl=2 l= 1 prim: INTEGER :02/);
      expect(lines[4]).toMatch(/^d=2 hl=2 l= \d prim: INTEGER/);
      expect(der.match(/ecdsa-with-SHA256/g)).toHaveLength(2);
      expect(der).toMatch(/prime256v1/);
      expect(der).toMatch(/X509v3 Subject Alternative Name/);
      expect(der).not.toMatch(/BOOLEAN/);
      const serial = BigInt('0x' + /prim: INTEGER\s+:([0-9A-F]+)/.exec(der.split('\n').slice(4).join('\n'))![1]);
      expect(serial >= 1n && serial <= 2n ** 63n).toBe(true);
      // The names in their order: dNSName localhost, each address, 127.0.0.1.
      const names = '82096C6F63616C686F7374' + [...addrs, '127.0.0.1'].map((a) => '8704' + ipBytes(a)).join('');
      const sanLine = der.split('\n')[der.split('\n').findIndex((l) => l.includes('Subject Alternative Name')) + 1];
      expect(sanLine).toContain(`[HEX DUMP]:30${(names.length / 2).toString(16).toUpperCase().padStart(2, '0')}${names}`);

      const keyFile = path.join(certDir(srv.dir), 'key.pem');
      const key = fs.readFileSync(keyFile, 'utf8');
      expect(key.startsWith('-----BEGIN EC PRIVATE KEY-----\n')).toBe(true);
      expect(key.split('\n').every((l) => l.length <= 64)).toBe(true);
      const keyDer = openssl('asn1parse', '-in', keyFile);
      expect(keyDer).toMatch(/INTEGER\s+:01/);
      expect(keyDer).toMatch(/l=\s*32 prim: OCTET STRING/);
      expect(keyDer).toMatch(/cont \[ 0 \]/);
      expect(keyDer).toMatch(/cont \[ 1 \]/);
      expect(fs.statSync(keyFile).mode & 0o077).toBe(0); // the key is for this computer only
      expect(openssl('pkey', '-in', keyFile, '-pubout')).toBe(openssl('x509', '-in', certFile, '-noout', '-pubkey'));

      expect(fs.readFileSync(path.join(certDir(srv.dir), 'adresa.txt'), 'utf8')).toBe([...addrs].sort().join(' '));

      // A client that trusts it connects by IP address.
      const ok = await new Promise<boolean>((resolve) => {
        const s = tls.connect({ host: '127.0.0.1', port: srv.port + 363, ca: fs.readFileSync(certFile) }, () => {
          resolve(s.authorized);
          s.destroy();
        });
        s.on('error', () => resolve(false));
      });
      expect(ok).toBe(true);
    } finally {
      await srv.kill();
    }
  });

  test('is reused while valid, renewed when old or made for other addresses', async () => {
    const dir = tempDir();
    const certFile = path.join(certDir(dir), 'cert.pem');
    const run = async () => {
      const srv = await startHallServer({ dir, page: null });
      await srv.kill();
      return fs.readFileSync(certFile, 'utf8');
    };
    const first = await run();
    expect(await run()).toBe(first);
    const old = (Date.now() - 331 * 86400_000) / 1000;
    fs.utimesSync(certFile, old, old);
    const renewed = await run();
    expect(renewed).not.toBe(first);
    fs.writeFileSync(path.join(certDir(dir), 'adresa.txt'), '10.9.9.9');
    const forNewAddresses = await run();
    expect(forNewAddresses).not.toBe(renewed);
    fs.rmSync(path.join(certDir(dir), 'key.pem'));
    expect(await run()).not.toBe(forNewAddresses);
  });
});

test('a secure port that cannot start leaves the hall port working, with a clear message', async () => {
  const port = await freePort();
  const holder = net.createServer();
  await new Promise<void>((r) => holder.listen(port + 363, '0.0.0.0', r));
  try {
    const srv = await startHallServer({ page: null, port });
    try {
      expect(srv.output()).toMatch(
        /^Защищённый адрес для камер пультов не запустился \(.+\)\. Видео пишет только этот компьютер\.\n/,
      );
      expect(srv.output()).not.toMatch(/https:/);
      expect((await get(port, '/api/ping')).json.sport).toBeNull();
    } finally {
      await srv.kill();
    }
  } finally {
    holder.close();
  }
});
