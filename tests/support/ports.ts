// Ports for the hall servers of tests that run at the same time: in parallel test files, in other
// suites, in other clones on the same machine. A hall server that finds its port taken asks the
// server there to stop, so two tests must never pick one port: each port is claimed by a file
// created exclusively in a folder all test processes share, and given back when the process ends.
// The ports lie below the range the system hands out to outgoing connections and relays.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const CLAIMS = path.join(os.tmpdir(), 'kvarelt-test-ports');
const LOW = 20000;
/** A claim older than this belongs to a test run that is long over, whatever its process id says. */
const STALE_MS = 3 * 60 * 60 * 1000;

const mine = new Set<string>();
let exitHook = false;

/** The first port the system may give to an outgoing connection (32768 on Linux by default). */
function ephemeralLow(): number {
  try {
    const [lo] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
    if (lo && lo > LOW + 2000) return lo;
  } catch {
    /* not Linux */
  }
  return 32768;
}

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (e) {
    return (e as NodeJS.ErrnoException).code === 'EPERM';
  }
}

function releaseAll(): void {
  for (const f of mine) {
    try {
      fs.unlinkSync(f);
    } catch {
      /* already gone */
    }
  }
  mine.clear();
}

function tryClaim(file: string): boolean {
  try {
    fs.writeFileSync(file, String(process.pid), { flag: 'wx' });
    mine.add(file);
    return true;
  } catch (e) {
    if ((e as NodeJS.ErrnoException).code !== 'EEXIST') throw e;
    return false;
  }
}

/** Claims a port for this process; false when another living test process holds it. */
export function claim(port: number): boolean {
  fs.mkdirSync(CLAIMS, { recursive: true });
  if (!exitHook) {
    exitHook = true;
    process.once('exit', releaseAll);
  }
  const file = path.join(CLAIMS, String(port));
  if (mine.has(file)) return false;
  if (tryClaim(file)) return true;
  // A claim left behind by a process that is gone is taken over.
  try {
    const st = fs.statSync(file);
    const pid = Number(fs.readFileSync(file, 'utf8'));
    if (Date.now() - st.mtimeMs < STALE_MS && Number.isInteger(pid) && pid > 0 && alive(pid)) return false;
    fs.unlinkSync(file);
  } catch {
    return false;
  }
  return tryClaim(file);
}

function release(port: number): void {
  const file = path.join(CLAIMS, String(port));
  if (!mine.delete(file)) return;
  try {
    fs.unlinkSync(file);
  } catch {
    /* already gone */
  }
}

function portFree(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const srv = net.createServer();
    srv.once('error', () => resolve(false));
    srv.listen({ port, host: '0.0.0.0', exclusive: true }, () => srv.close(() => resolve(true)));
  });
}

/**
 * A hall port, with its secure port (+`offset`), claimed for this process and free now. The claim
 * lasts as long as the process: a test may stop its server and start it again on the same port.
 */
export async function claimPortPair(offset: number): Promise<number> {
  const high = ephemeralLow() - offset - 1;
  for (let attempt = 0; attempt < 2000; attempt++) {
    const p = LOW + Math.floor(Math.random() * (high - LOW));
    if (!claim(p)) continue;
    if (!claim(p + offset)) {
      release(p);
      continue;
    }
    if ((await portFree(p)) && (await portFree(p + offset))) return p;
    release(p + offset);
    release(p);
  }
  throw new Error('no free port pair for a hall server');
}
