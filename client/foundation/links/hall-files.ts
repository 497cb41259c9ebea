// The copy of the hall-network files that a standalone page carries in its `hallfiles` block.

export interface HallFiles {
  /** Folder name of the hall network, also the archive's name. */
  dir: string;
  port: number;
  /** File name → text (base64 for the files listed in `b64`). */
  files: Record<string, string>;
  b64: string[];
}

/** Plain file names only: nothing in the block may reach outside the archive's folder. */
export const SAFE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$/;

export function parseHallFiles(text: string | null | undefined): HallFiles | null {
  if (!text) return null;
  let v: unknown;
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof v !== 'object' || v === null) return null;
  const o = v as Record<string, unknown>;
  if (typeof o.dir !== 'string' || !SAFE_NAME.test(o.dir)) return null;
  if (typeof o.files !== 'object' || o.files === null || Array.isArray(o.files)) return null;
  const files: Record<string, string> = {};
  for (const [name, body] of Object.entries(o.files as Record<string, unknown>)) {
    if (!SAFE_NAME.test(name) || typeof body !== 'string') return null;
    files[name] = body;
  }
  const b64 = Array.isArray(o.b64) ? o.b64.filter((n): n is string => typeof n === 'string' && n in files) : [];
  const port = typeof o.port === 'number' && Number.isInteger(o.port) ? o.port : 8080;
  return { dir: o.dir, port, files, b64 };
}

let cached: HallFiles | null | undefined;

/** The block of this page, or null when the page was built without it. */
export function pageHallFiles(): HallFiles | null {
  if (cached !== undefined) return cached;
  cached = typeof document === 'undefined' ? null : parseHallFiles(document.getElementById('hallfiles')?.textContent);
  return cached;
}

export function decodeBase64(text: string): Uint8Array {
  const bin = atob(text.replace(/\s+/g, ''));
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}
