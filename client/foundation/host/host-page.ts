// The optional host page around the application: a shared document database, a user object and
// a download service, reached through `window.claude.use`. The page runs fully without it.

export interface HostError {
  code?: string;
  message?: string;
}

export interface HostDocSnapshot {
  id: string;
  data(): Record<string, unknown>;
}

export interface HostSnapshot {
  metadata: { fromCache: boolean };
  docs: HostDocSnapshot[];
}

export interface HostCollection {
  onSnapshot(onData: (snap: HostSnapshot) => void, onError: (err: HostError) => void): unknown;
}

export interface HostDocRef {
  set(data: Record<string, unknown>): Promise<unknown>;
  delete(): Promise<unknown>;
}

export interface HostDatabase {
  collection(name: string): HostCollection;
  /** `<collection>/<id>`. */
  doc(path: string): HostDocRef;
}

export interface HostUser {
  can(permission: string): Promise<boolean> | boolean;
}

export interface HostDownloads {
  save(file: { filename: string; data: unknown }): Promise<unknown>;
}

export interface HostApi {
  use(name: 'db'): Promise<HostDatabase>;
  use(name: 'user'): Promise<HostUser>;
  use(name: 'downloads'): Promise<HostDownloads>;
  use(name: string): Promise<unknown>;
}

/** Error codes the host's database and downloads answer with. */
export const HOST_CODES = {
  noWriteRight: 'invalid_argument',
  quota: 'quota_exceeded',
  revoked: 'revoked',
  declined: 'declined',
  rateLimited: 'rate_limited',
} as const;

/** The host, when the page's global object offers `claude.use`. */
export function findHost(g: unknown = globalThis): HostApi | null {
  const c = (g as { claude?: { use?: unknown } }).claude;
  return c && typeof c.use === 'function' ? (c as HostApi) : null;
}

export function errorCode(e: unknown): string | undefined {
  const c = (e as HostError | null)?.code;
  return typeof c === 'string' ? c : undefined;
}

/** Resolves with the value, or with null on failure or after `ms`. */
export function withTimeout<T>(p: Promise<T>, ms: number): Promise<T | null> {
  return new Promise((resolve) => {
    const t = setTimeout(() => resolve(null), ms);
    p.then(
      (v) => {
        clearTimeout(t);
        resolve(v);
      },
      () => {
        clearTimeout(t);
        resolve(null);
      },
    );
  });
}
