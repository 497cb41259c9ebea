// The hall server of a rehearsal: the chosen binary in a fresh folder of its own, on a fixed port,
// so that it can be killed and started again in the same place and the devices find it there.
// Its memory and processor time are sampled while it runs.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

/** Clock ticks per second of /proc/<pid>/stat (USER_HZ, 100 on Linux). */
const TICK = 100;

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function cpuTicks(pid) {
  try {
    // Fields after the command name (which may hold spaces): utime and stime are 14th and 15th.
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(f[11]) + Number(f[12]);
  } catch {
    return null;
  }
}

function rssKb(pid) {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch {
    return null;
  }
}

/**
 * Starts `bin` serving `page` in a new folder. The returned object starts it again in the same
 * folder and port after a kill, and keeps the figures of every run.
 */
export async function startHall({ bin, page }) {
  if (!bin || !fs.existsSync(bin)) throw new Error(`no hall server binary at ${bin}: run make native (or set HALL_SERVER)`);
  if (!fs.existsSync(page)) throw new Error(`no page at ${page}: run make client (or set PAGE)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-rehearsal-'));
  const exe = path.join(dir, 'server-zala');
  fs.copyFileSync(bin, exe);
  fs.chmodSync(exe, 0o755);
  fs.copyFileSync(page, path.join(dir, 'index.html'));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const runs = [];
  let proc = null;
  let out = '';
  let sampler = null;

  const sample = () => {
    const run = runs[runs.length - 1];
    const kb = rssKb(run.pid);
    if (kb !== null) run.rss.push(kb);
    const t = cpuTicks(run.pid);
    if (t !== null) run.ticks = t;
  };

  const up = async () => {
    out = '';
    proc = spawn(exe, [String(port)], {
      cwd: dir,
      env: { ...process.env, ZT_NO_BROWSER: '1', ASAN_OPTIONS: 'detect_leaks=0:abort_on_error=0' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    proc.stdout.setEncoding('utf8').on('data', (d) => (out += d));
    proc.stderr.setEncoding('utf8').on('data', (d) => (out += d));
    const exited = new Promise((r) => proc.once('exit', (code, signal) => r(code ?? signal)));
    const run = { pid: proc.pid, started: Date.now(), ended: 0, rss: [], ticks: 0, exited };
    runs.push(run);
    exited.then(() => (run.ended = Date.now()));
    for (let i = 0; ; i++) {
      if (proc.exitCode !== null) throw new Error(`hall server exited: ${out}`);
      try {
        if (out.includes('сервер зала запущен') && (await fetch(`${url}/api/ping`, { signal: AbortSignal.timeout(1000) })).ok) break;
      } catch {
        /* not up yet */
      }
      if (i > 400) throw new Error(`hall server did not start: ${out}`);
      await new Promise((r) => setTimeout(r, 50));
    }
    clearInterval(sampler);
    sampler = setInterval(sample, 1000);
    sample();
  };

  await up();
  return {
    dir,
    port,
    url,
    dataFile: path.join(dir, 'turnir-data.json'),
    output: () => out,
    get pid() {
      return proc.pid;
    },
    /** SIGKILL, then the same program in the same folder on the same port. */
    async killAndRestart(pauseMs = 1000) {
      sample();
      clearInterval(sampler);
      const run = runs[runs.length - 1];
      proc.kill('SIGKILL');
      await run.exited;
      await new Promise((r) => setTimeout(r, pauseMs));
      await up();
    },
    async stop() {
      clearInterval(sampler);
      sample();
      const run = runs[runs.length - 1];
      if (proc.exitCode === null && proc.signalCode === null) {
        await fetch(`${url}/api/stop`).catch(() => {});
        const done = await Promise.race([run.exited.then(() => true), new Promise((r) => setTimeout(() => r(false), 10_000))]);
        if (!done) proc.kill('SIGKILL');
        await run.exited;
      }
    },
    /** Peak and mean resident memory (MB) and processor time over the runs (s, and share of one core). */
    figures() {
      const rss = runs.flatMap((r) => r.rss);
      const cpu = runs.reduce((s, r) => s + r.ticks, 0) / TICK;
      const wall = runs.reduce((s, r) => s + ((r.ended || Date.now()) - r.started), 0) / 1000;
      return {
        rssPeakMb: Math.max(...rss) / 1024,
        rssMeanMb: rss.reduce((a, b) => a + b, 0) / rss.length / 1024,
        cpuS: cpu,
        cpuShare: cpu / wall,
        runs: runs.length,
      };
    },
    remove() {
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
