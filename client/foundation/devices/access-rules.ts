// Who this window is under access control, and what it may write: the client's mirror of the hall
// server's rules. The server's answer is the one that protects the data; these rules keep the
// screens honest and save a round trip for writes that would be refused anyway.
import type { CollectionName } from '../../model/collections';
import type { Category, Doc, GrantDoc, Settings } from '../../model/documents';
import type { StoreMode } from '../store/types';
import { isDisplayRole, matRole } from './roles';

/** Everything the rules read, taken from the store, the replica and the window at one moment. */
export interface AccessFacts {
  mode: StoreMode;
  /** hall mode: the page runs on the server computer itself. */
  local: boolean;
  settings: Settings | null;
  grants: Readonly<Record<string, GrantDoc>>;
  deviceId: string;
  /** The screen this window asks for ("" for none). */
  want: string;
}

function adminIdOf(s: Settings | null): string {
  return typeof s?.adminId === 'string' ? s.adminId : '';
}

/** Access control applies only to shared data once a main computer is recorded. */
export function accessControlOn(f: AccessFacts): boolean {
  return (f.mode === 'hall' || f.mode === 'db') && !!f.settings && adminIdOf(f.settings) !== '';
}

/** The server computer itself, or the device the settings name as the main computer. */
export function hasMainRights(f: AccessFacts): boolean {
  return (f.mode === 'hall' && f.local) || (f.deviceId !== '' && adminIdOf(f.settings) === f.deviceId);
}

export function isMain(f: AccessFacts): boolean {
  return !accessControlOn(f) || hasMainRights(f);
}

/** This device's grant when it is live: not revoked and with a role. */
export function ownGrant(f: Pick<AccessFacts, 'grants' | 'deviceId'>): GrantDoc | null {
  const g = f.grants[f.deviceId];
  if (!g || g.revoked || typeof g.role !== 'string' || g.role === '') return null;
  return g;
}

export function isRevoked(f: Pick<AccessFacts, 'grants' | 'deviceId'>): boolean {
  return !!f.grants[f.deviceId]?.revoked;
}

/** The main role, then the further screens of other windows, without blanks and repeats. */
export function grantedRoles(g: GrantDoc | null): string[] {
  if (!g) return [];
  const out = [g.role];
  const extra = Array.isArray(g.extra) ? g.extra : [];
  for (const r of extra) if (typeof r === 'string' && r !== '' && !out.includes(r)) out.push(r);
  return out;
}

/** The role this window works in: what it asks for when granted or only showing, else the main role. */
export function activeRole(f: AccessFacts): string | null {
  const roles = grantedRoles(ownGrant(f));
  if (roles.length === 0) return null;
  if (f.want && (roles.includes(f.want) || isDisplayRole(f.want))) return f.want;
  return roles[0]!;
}

/** `admin` on the main computer, else the active role. */
export function currentRole(f: AccessFacts): string | null {
  return isMain(f) ? 'admin' : activeRole(f);
}

/** The screen this window asks for that the device has not been granted, or null. */
export function pendingWant(f: AccessFacts): string | null {
  if (isMain(f) || !f.want) return null;
  const roles = grantedRoles(ownGrant(f));
  if (roles.length === 0 || roles.includes(f.want) || isDisplayRole(f.want)) return null;
  return f.want;
}

/** Equality of the JSON texts of two documents with one field removed. */
export function sameExcept(a: unknown, b: unknown, field: string): boolean {
  const strip = (d: unknown): string => {
    if (typeof d !== 'object' || d === null || Array.isArray(d)) return JSON.stringify(d ?? null);
    const copy: Record<string, unknown> = { ...(d as Record<string, unknown>) };
    delete copy[field];
    return JSON.stringify(copy);
  };
  return strip(a) === strip(b);
}

/** What the write rules compare a new document with. */
export interface StoredDocs {
  settings: Settings | null;
  /** The settings as screens read them (editors may write back a copy of these). */
  effective: Settings;
  cats: Readonly<Record<string, Category>>;
}

/** Whether this window may write the document (null deletes it). */
export function canWrite(f: AccessFacts, stored: StoredDocs, col: CollectionName, id: string, doc: Doc | null): boolean {
  if (isMain(f)) return true;
  // Every device keeps its own device record, whatever its grant.
  if (col === 'devices') return id === f.deviceId;
  const role = activeRole(f);
  if (!role) return false;
  if (role === 'full') return col !== 'grants';
  const mr = matRole(role);
  if (mr?.kind === 'tatami') return col === 'cats' || (col === 'tatami' && id === `t${mr.mat}`);
  if (role === 'vesy') return col === 'athletes';
  if (doc === null) return false;
  const settingsOnlyChange = (field: string): boolean =>
    col === 'meta' &&
    id === 'settings' &&
    (sameExcept(doc, stored.settings ?? {}, field) || sameExcept(doc, stored.effective, field));
  if (role === 'nagrada') {
    if (settingsOnlyChange('diploma')) return true;
    if (col !== 'cats') return false;
    const cur = stored.cats[id];
    return !!cur && sameExcept(doc, cur, 'awarded');
  }
  if (role === 'glavsud') return settingsOnlyChange('matCrew');
  return false;
}
