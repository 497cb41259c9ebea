// The client's write rules by role, and who counts as the main computer.
import { describe, expect, it } from 'vitest';
import type { CollectionName } from '../../model/collections';
import type { Category, Doc, GrantDoc, Settings } from '../../model/documents';
import { effectiveSettingsOf } from '../../engine/settings';
import permissionCases from '../../../tests/support/permission-cases.json';
import { accessControlOn, activeRole, canWrite, isMain, pendingWant, type AccessFacts } from './access-rules';

/** One case of the table shared with the hall server's tests; page is the page's own answer where it differs. */
interface PermissionCase {
  role: string;
  col: CollectionName;
  id: string;
  stored?: unknown;
  val: Doc | null;
  allowed: boolean;
  page?: boolean;
}

const ME = 'dme';
const settings: Settings = { name: 'Кубок', adminId: 'dmain', tatami: 3, diploma: { a: 1 }, matCrew: { '1': { ref: ['Судья'] } } };
const cat = { id: 'u13_m_66', w: '66', matches: [{ id: 'm1', res: { w: 'a' } }] } as never as Category;

function facts(grant: GrantDoc | null, over: Partial<AccessFacts> = {}): AccessFacts {
  return { mode: 'hall', local: false, settings, grants: grant ? { [ME]: grant } : {}, deviceId: ME, want: '', ...over };
}
const stored = { settings, effective: effectiveSettingsOf(settings, 'judo'), cats: { u13_m_66: cat } };
const may = (f: AccessFacts, col: CollectionName, id: string, doc: Doc | null) => canWrite(f, stored, col, id, doc);

describe('who is the main computer', () => {
  it('access control needs shared data and a recorded main computer', () => {
    expect(accessControlOn(facts(null))).toBe(true);
    expect(accessControlOn(facts(null, { mode: 'local' }))).toBe(false);
    expect(accessControlOn(facts(null, { settings: { name: 'x' } }))).toBe(false);
    expect(accessControlOn(facts(null, { settings: null }))).toBe(false);
  });

  it('the server computer itself, or the recorded device, is the main one', () => {
    expect(isMain(facts(null))).toBe(false);
    expect(isMain(facts(null, { local: true }))).toBe(true);
    expect(isMain(facts(null, { local: true, mode: 'db' }))).toBe(false);
    expect(isMain(facts(null, { deviceId: 'dmain' }))).toBe(true);
    expect(isMain(facts(null, { mode: 'local' }))).toBe(true);
  });
});

describe('active role', () => {
  const g = { role: 'tatami-1', extra: ['vesy', '', 'tatami-1', 7 as unknown as string] };
  it.each([
    ['', 'tatami-1'],
    ['vesy', 'vesy'],
    ['tablo-3', 'tablo-3'],
    ['uchtablo', 'uchtablo'],
    ['glavsud', 'tatami-1'],
  ])('a window asking for %j works as %s', (want, role) => {
    expect(activeRole(facts(g, { want }))).toBe(role);
  });

  it('a revoked grant or one without a role gives none', () => {
    expect(activeRole(facts({ role: 'full', revoked: true }, { want: 'full' }))).toBeNull();
    expect(activeRole(facts({ role: '' }, { want: 'tablo-1' }))).toBeNull();
  });

  it('a window asking for an ungranted working screen is pending', () => {
    expect(pendingWant(facts(g, { want: 'glavsud' }))).toBe('glavsud');
    expect(pendingWant(facts(g, { want: 'tablo-2' }))).toBeNull();
    expect(pendingWant(facts(g, { want: 'vesy' }))).toBeNull();
    expect(pendingWant(facts(null, { want: 'glavsud' }))).toBeNull();
  });
});

describe('write rules', () => {
  const athlete = { id: 'a1', name: 'Иванов Иван' };
  // The hall server's tests read the same table, so this mirror of its rules cannot drift from them.
  const table = permissionCases as unknown as { settings: Settings; cases: PermissionCase[] };
  it.each(table.cases.map((c) => ({ ...c, ok: c.page ?? c.allowed })))('$role writing $col/$id → $ok', (c) => {
    const docs = { settings: table.settings, effective: effectiveSettingsOf(table.settings, 'judo'), cats: c.stored ? { [c.id]: c.stored as Category } : {} };
    expect(canWrite(facts({ role: c.role }, { settings: table.settings }), docs, c.col, c.id, c.val)).toBe(c.ok);
  });

  it('an editor may write back a copy of the effective settings', () => {
    expect(may(facts({ role: 'glavsud' }), 'meta', 'settings', { ...stored.effective, matCrew: {} })).toBe(true);
  });

  it('checks only the role of this window', () => {
    const g = { role: 'vesy', extra: ['tatami-1'] };
    expect(may(facts(g, { want: 'vesy' }), 'tatami', 't1', { seq: 1 })).toBe(false);
    expect(may(facts(g, { want: 'tatami-1' }), 'tatami', 't1', { seq: 1 })).toBe(true);
  });

  it('without a grant, or revoked, only the own device record', () => {
    for (const g of [null, { role: 'full', revoked: true }]) {
      expect(may(facts(g), 'devices', ME, { label: 'x' })).toBe(true);
      expect(may(facts(g), 'devices', 'dother', { label: 'x' })).toBe(false);
      expect(may(facts(g), 'athletes', 'a1', athlete)).toBe(false);
    }
  });

  it('the main computer and windows without access control may write everything', () => {
    expect(may(facts(null, { local: true }), 'grants', 'dother', { role: 'full' })).toBe(true);
    expect(may(facts(null, { deviceId: 'dmain' }), 'devices', 'dother', null)).toBe(true);
    expect(may(facts(null, { mode: 'local' }), 'grants', 'x', null)).toBe(true);
  });
});
