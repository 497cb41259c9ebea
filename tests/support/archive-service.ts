// A small stand-in for the results-archive service, on loopback over TLS with a certificate made
// for the run: it records what it receives and answers as told (accept, refuse, or not JSON).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import type { AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';

export interface Received {
  path: string;
  contentType: string;
  body: { key?: unknown; data?: any };
}

export interface ArchiveService {
  url: string;
  received: Received[];
  /** What the next requests are answered. */
  answer: { ok: true; url: string; msg: string } | { ok: false; msg: string } | 'garbage';
  close(): Promise<void>;
}

export async function startArchiveService(): Promise<ArchiveService> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-arhiv-'));
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', key, '-out', cert, '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1'], {
    stdio: 'ignore',
  });
  const svc: ArchiveService = {
    url: '',
    received: [],
    answer: { ok: true, url: 'https://arhiv.example/sorevnovaniya/42', msg: 'Итоги приняты' },
    close: async () => {},
  };
  const server = https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, (req, res) => {
    const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'Content-Type' };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors).end();
      return;
    }
    let text = '';
    req.setEncoding('utf8');
    req.on('data', (c) => (text += c));
    req.on('end', () => {
      let body: Received['body'] = {};
      try {
        body = JSON.parse(text);
      } catch {
        body = {};
      }
      svc.received.push({ path: req.url ?? '', contentType: String(req.headers['content-type'] ?? ''), body });
      if (svc.answer === 'garbage') {
        res.writeHead(200, { ...cors, 'Content-Type': 'text/html' }).end('<html>not json</html>');
        return;
      }
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end(JSON.stringify(svc.answer));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  svc.url = `https://127.0.0.1:${(server.address() as AddressInfo).port}`;
  svc.close = () =>
    new Promise<void>((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
      fs.rmSync(dir, { recursive: true, force: true });
    });
  return svc;
}
