// Small HTTP helpers for talking to the hall server as the server computer or as another device.
import { createHash } from 'node:crypto';
import http from 'node:http';
import net from 'node:net';

export const OTHER_COMPUTER = '127.0.0.2';

/** The identifier the hall knows a device by, derived from the key the device sends. */
export function devId(key: string): string {
  return 'd' + createHash('sha256').update('kvarelt-device|' + key).digest('hex').slice(0, 24);
}

export interface Answer {
  status: number;
  headers: http.IncomingHttpHeaders;
  /** The body as it came, before any decoding. */
  body: Buffer;
  text: string;
  json: any;
}

export interface RequestOptions {
  body?: string | Buffer | object;
  headers?: Record<string, string>;
  /** Local address to connect from; 127.0.0.2 makes the request come from another computer. */
  from?: string;
  /** The device's key (sent as X-Device); its documents are filed under devId(key). */
  device?: string;
  timeoutMs?: number;
}

export function request(port: number, method: string, path: string, opts: RequestOptions = {}): Promise<Answer> {
  const body =
    opts.body === undefined
      ? undefined
      : Buffer.isBuffer(opts.body)
        ? opts.body
        : Buffer.from(typeof opts.body === 'string' ? opts.body : JSON.stringify(opts.body));
  const headers: Record<string, string> = { ...opts.headers };
  if (opts.device !== undefined) headers['X-Device'] = opts.device;
  if (body && headers['Content-Length'] === undefined) headers['Content-Length'] = String(body.length);
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port, method, path, headers, localAddress: opts.from, agent: false },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () => {
          const raw = Buffer.concat(chunks);
          const text = raw.toString('utf8');
          let json: any;
          try {
            json = JSON.parse(text);
          } catch {
            json = undefined;
          }
          resolve({ status: res.statusCode ?? 0, headers: res.headers, body: raw, text, json });
        });
        res.on('error', reject);
      },
    );
    req.setTimeout(opts.timeoutMs ?? 30000, () => req.destroy(new Error('timeout')));
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

export const get = (port: number, path: string, opts?: RequestOptions) => request(port, 'GET', path, opts);
export const post = (port: number, path: string, body: RequestOptions['body'], opts: RequestOptions = {}) =>
  request(port, 'POST', path, { ...opts, body });

export function set(port: number, col: string, id: string, val: unknown, opts: RequestOptions = {}) {
  return post(port, '/api/set', val === undefined ? { col, id } : { col, id, val }, opts);
}

export function setm(port: number, items: unknown[], opts: RequestOptions = {}) {
  return post(port, '/api/setm', { items }, opts);
}

export async function full(port: number): Promise<any> {
  return (await get(port, '/api/changes?since=-1')).json.full;
}

/**
 * Sends raw bytes and collects everything until the server closes, `until` holds for what has
 * arrived, or the time runs out.
 */
export function raw(
  port: number,
  data: string | Buffer,
  opts: { waitMs?: number; from?: string; endAfterWrite?: boolean; until?: (text: string) => boolean } = {},
): Promise<{ text: string; closed: boolean }> {
  return new Promise((resolve) => {
    const sock = net.connect({ host: '127.0.0.1', port, localAddress: opts.from });
    let text = '';
    let done = false;
    const finish = (closed: boolean) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      sock.destroy();
      resolve({ text, closed });
    };
    const timer = setTimeout(() => finish(false), opts.waitMs ?? 2000);
    sock.setEncoding('utf8');
    sock.on('data', (d: string) => {
      text += d;
      if (opts.until?.(text)) finish(false);
    });
    sock.on('close', () => finish(true));
    sock.on('error', () => finish(true));
    sock.write(data, () => {
      if (opts.endAfterWrite) sock.end();
    });
  });
}

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** For raw's `until`: true once `n` whole answers (head and Content-Length body) have arrived. */
export const answers = (n: number) => (text: string) => {
  let at = 0;
  for (let i = 0; i < n; i++) {
    const end = text.indexOf('\r\n\r\n', at);
    if (end < 0) return false;
    const length = Number(/content-length: *(\d+)/i.exec(text.slice(at, end))?.[1] ?? 0);
    at = end + 4 + length;
    // Counted in characters: meant for answers in ASCII.
    if (text.length < at) return false;
  }
  return true;
};
