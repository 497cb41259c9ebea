// The tournament as the hall server's data file, for moving it into the hall network: settings
// without the main computer and its PIN (the hall's own computer becomes the main one), the
// entries, categories and mats, and no devices, grants or history.
import type { Replica } from '../../model/collections';

/** One line with ", " and ": " between members, non-ASCII text as it is: the server's own form. */
export function serverJson(v: unknown): string {
  if (Array.isArray(v)) return `[${v.map((x) => serverJson(x ?? null)).join(', ')}]`;
  if (typeof v === 'object' && v !== null) {
    const parts: string[] = [];
    for (const [k, x] of Object.entries(v as Record<string, unknown>)) {
      if (x === undefined || typeof x === 'function') continue;
      parts.push(`${JSON.stringify(k)}: ${serverJson(x)}`);
    }
    return `{${parts.join(', ')}}`;
  }
  return JSON.stringify(v ?? null) ?? 'null';
}

export function hallDataFile(r: Pick<Replica, 'settings' | 'athletes' | 'cats' | 'tatami'>): string {
  let meta: Record<string, unknown> = {};
  if (r.settings) {
    const settings: Record<string, unknown> = { ...r.settings };
    delete settings.adminId;
    delete settings.adminPin;
    meta = { settings };
  }
  return serverJson({ meta, athletes: r.athletes, cats: r.cats, tatami: r.tatami, devices: {}, grants: {}, archive: {} });
}
