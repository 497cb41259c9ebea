// Start-up: which of the three modes this page runs in.
import { findHost, withTimeout, type HostApi, type HostDatabase, type HostUser } from '../host/host-page';
import { hallRequest, type FetchLike } from './http';
import { readNotices } from './notices';
import { isPlainObject, type PingInfo } from './types';

export const HOST_DB_WAIT_MS = 15_000;
export const HOST_USER_WAIT_MS = 3_000;
export const BOOT_SLOW_MS = 5_000;
export const PING_TIMEOUT_MS = 3_000;

export type ModeChoice =
  | { mode: 'db'; db: HostDatabase; readonly: boolean }
  | { mode: 'hall'; info: PingInfo }
  | { mode: 'local' };

export interface ModeEnvironment {
  host?: HostApi | null;
  /** `location.protocol` of the page. */
  protocol: string;
  fetch?: FetchLike;
  /** Sent as X-Device: the hall server derives the device's identifier from it. */
  deviceKey: string;
  /** The boot card, shown while waiting for the host's database. */
  showBoot(): void;
  /** After 5 s: the longer-than-usual note and the button to work without the database. */
  showSlow(): void;
  /** Resolves when the user pressed "work without the shared database". */
  localChosen: Promise<void>;
}

export async function pingServer(fetchFn: FetchLike, deviceKey: string, base = ''): Promise<PingInfo | null> {
  try {
    const a = await hallRequest(fetchFn, `${base}/api/ping`, deviceKey, { timeoutMs: PING_TIMEOUT_MS });
    if (!a.ok || !isPlainObject(a.body) || a.body.ok !== true) return null;
    const b = a.body;
    return {
      ok: true,
      port: typeof b.port === 'number' ? b.port : 0,
      sport: typeof b.sport === 'number' ? b.sport : null,
      addrs: Array.isArray(b.addrs) ? b.addrs.filter((x): x is string => typeof x === 'string') : [],
      local: b.local === true,
      t: typeof b.t === 'number' ? b.t : 0,
      notices: readNotices(b),
    };
  } catch {
    return null;
  }
}

export async function chooseMode(env: ModeEnvironment): Promise<ModeChoice> {
  const host = env.host === undefined ? findHost() : env.host;
  const fetchFn = env.fetch ?? ((i, init) => fetch(i, init));
  let db: HostDatabase | null = null;
  let user: HostUser | null = null;
  if (host) {
    env.showBoot();
    const slow = setTimeout(() => env.showSlow(), BOOT_SLOW_MS);
    let chosenLocal = false;
    const local = env.localChosen.then(() => {
      chosenLocal = true;
      return null;
    });
    let dbCall: Promise<HostDatabase | null>;
    try {
      dbCall = host.use('db').catch(() => null);
    } catch {
      dbCall = Promise.resolve(null);
    }
    const got = await Promise.race([withTimeout(dbCall, HOST_DB_WAIT_MS), local]);
    clearTimeout(slow);
    // A database that arrives after the user chose to work without it is dropped.
    db = chosenLocal ? null : got;
    if (chosenLocal) return { mode: 'local' };
    if (db) {
      try {
        user = await withTimeout(Promise.resolve(host.use('user')), HOST_USER_WAIT_MS);
      } catch {
        user = null;
      }
    }
  }
  if (db) {
    let readonly = false;
    if (user && typeof user.can === 'function') {
      try {
        readonly = (await user.can('data.write')) === false;
      } catch {
        readonly = false;
      }
    }
    return { mode: 'db', db, readonly };
  }
  if (env.protocol === 'http:' || env.protocol === 'https:') {
    const info = await pingServer(fetchFn, env.deviceKey);
    if (info) return { mode: 'hall', info };
  }
  return { mode: 'local' };
}
