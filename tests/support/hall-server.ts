// Starts the real hall server binary in a folder of its own, for server and browser tests.
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { claimPortPair } from './ports';

export const SERVER_BIN = process.env.HALL_SERVER ?? path.resolve('build/asan/hall-server/server-zala');
export const PAGE = process.env.PAGE ?? path.resolve('build/client/index.html');

export interface HallServer {
  port: number;
  /** The server folder: holds the program copy, index.html and everything the server writes. */
  dir: string;
  dataFile: string;
  url: string;
  proc: ChildProcess;
  /** Everything the server printed so far. */
  output(): string;
  errors(): string;
  /** Resolves with the exit code once the process has ended. */
  exited: Promise<number | null>;
  /** Asks the server to stop through its API and waits for the exit. */
  stop(): Promise<number | null>;
  kill(signal?: NodeJS.Signals): Promise<number | null>;
}

export interface StartOptions {
  dir?: string;
  port?: number;
  /** Path of the page to serve; the built page by default, a stub when it is missing. */
  page?: string | null;
  /** Arguments after the port; by default none (the data file is then turnir-data.json in dir). */
  args?: string[];
  env?: Record<string, string>;
  /** Do not wait for the server to answer (for tests of start-up failures). */
  noWait?: boolean;
}

/** The secure port of a hall server lies this far above its hall port. */
export const SECURE_OFFSET = 363;

/**
 * A free hall port whose secure port is free as well, claimed for this test process: tests running
 * at the same time never pick the same one.
 */
export function freePort(): Promise<number> {
  return claimPortPair(SECURE_OFFSET);
}

export function tempDir(prefix = 'zal-'): string {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

/** Places the server program in dir (a hard link when possible: the server folder is the program's folder). */
export function placeServer(dir: string): string {
  const target = path.join(dir, path.basename(SERVER_BIN));
  if (!fs.existsSync(target)) {
    try {
      fs.linkSync(SERVER_BIN, target);
    } catch {
      fs.copyFileSync(SERVER_BIN, target);
      fs.chmodSync(target, 0o755);
    }
  }
  return target;
}

export async function startHallServer(opts: StartOptions = {}): Promise<HallServer> {
  const dir = opts.dir ?? tempDir();
  const port = opts.port ?? (await freePort());
  const bin = placeServer(dir);
  const page = opts.page === undefined ? PAGE : opts.page;
  const pageTarget = path.join(dir, 'index.html');
  if (page && fs.existsSync(page)) fs.copyFileSync(page, pageTarget);
  else if (!fs.existsSync(pageTarget)) fs.writeFileSync(pageTarget, '<!doctype html><title>zal</title>');
  const args = [String(port), ...(opts.args ?? [])];
  const proc = spawn(bin, args, {
    cwd: dir,
    env: {
      ...process.env,
      ZT_NO_BROWSER: '1',
      ASAN_OPTIONS: 'detect_leaks=0:abort_on_error=0',
      ...opts.env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  proc.stdout!.setEncoding('utf8').on('data', (d: string) => (out += d));
  proc.stderr!.setEncoding('utf8').on('data', (d: string) => (err += d));
  const exited = new Promise<number | null>((resolve) => proc.once('exit', (code) => resolve(code)));
  const url = `http://127.0.0.1:${port}`;
  const server: HallServer = {
    port,
    dir,
    dataFile: path.join(dir, opts.args?.[0] ?? 'turnir-data.json'),
    url,
    proc,
    output: () => out,
    errors: () => err,
    exited,
    async stop() {
      if (proc.exitCode !== null) return proc.exitCode;
      try {
        await fetch(`${url}/api/stop`);
      } catch {
        /* the process may already be gone */
      }
      return exited;
    },
    async kill(signal: NodeJS.Signals = 'SIGKILL') {
      if (proc.exitCode === null && proc.signalCode === null) proc.kill(signal);
      return exited;
    },
  };
  if (!opts.noWait) await waitReady(server);
  return server;
}

export async function waitReady(server: HallServer, timeoutMs = 20000): Promise<void> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    if (server.proc.exitCode !== null) {
      throw new Error(`hall server exited with ${server.proc.exitCode}: ${server.output()} ${server.errors()}`);
    }
    try {
      // The start-up text comes after the port is bound: an older copy on the port does not count.
      if (server.output().includes('сервер зала запущен')) {
        const r = await fetch(`${server.url}/api/ping`, { signal: AbortSignal.timeout(1000) });
        if (r.ok) return;
      }
    } catch {
      /* not up yet */
    }
    if (Date.now() > until) throw new Error(`hall server did not start: ${server.output()} ${server.errors()}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
