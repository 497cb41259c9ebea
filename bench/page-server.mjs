// The hall server the browser benchmarks run against: the release binary in a folder of its own,
// serving the built page (or PAGE), on a free loopback port.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
export const PAGE = process.env.PAGE || path.join(root, 'build/client/index.html');
const SERVER =
  process.env.HALL_SERVER ||
  [path.join(root, 'build/native/hall-server/server-zala'), path.join(root, 'build/asan/hall-server/server-zala')].find((p) =>
    fs.existsSync(p),
  );

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

/** Starts the server (with `data` as its data file, when given); a missing page is built first. */
export async function startServer({ data } = {}) {
  if (!SERVER || !fs.existsSync(SERVER)) throw new Error('no hall server binary: run make native (or set HALL_SERVER)');
  if (!fs.existsSync(PAGE) && !process.env.PAGE) {
    const r = spawnSync(process.execPath, [path.join(root, 'client/build.mjs')], { stdio: 'inherit' });
    if (r.status !== 0) throw new Error('the page did not build');
  }
  if (!fs.existsSync(PAGE)) throw new Error(`no page at ${PAGE}`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-bench-'));
  fs.copyFileSync(SERVER, path.join(dir, 'server-zala'));
  fs.chmodSync(path.join(dir, 'server-zala'), 0o755);
  fs.copyFileSync(PAGE, path.join(dir, 'index.html'));
  if (data !== undefined) fs.writeFileSync(path.join(dir, 'turnir-data.json'), data);
  const port = await freePort();
  const proc = spawn(path.join(dir, 'server-zala'), [String(port)], {
    cwd: dir,
    env: { ...process.env, ZT_NO_BROWSER: '1', ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; i++) {
    try {
      if ((await fetch(`${url}/api/ping`)).ok) break;
    } catch {
      /* not up yet */
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return {
    url,
    async stop() {
      await fetch(`${url}/api/stop`).catch(() => {});
      await new Promise((r) => (proc.exitCode !== null ? r() : proc.once('exit', r)));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};
export const fmt = (ms) => `${ms.toFixed(1)} ms`;
