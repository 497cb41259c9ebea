// The granting actions' documents, the online rule and the rows of the devices table.
import { describe, expect, it } from 'vitest';
import { effectiveSettingsOf } from '../../engine/settings';
import { cleanable, deviceRows, devicesTable } from './devices-table';
import { allowScreen, chooseRole, removeExtra, switchOff } from './grant-edits';
import { LastSeen, ONLINE_MS } from './last-seen';

describe('granting', () => {
  it('choosing a screen makes it the main role and drops it from the further screens', () => {
    expect(chooseRole({ role: 'vesy', extra: ['tablo-1', 'glavsud'], note: 'kept' }, 'glavsud', 5)).toEqual({
      role: 'glavsud',
      extra: ['tablo-1'],
      revoked: false,
      at: 5,
      note: 'kept',
    });
    expect(chooseRole({ role: 'vesy', extra: ['glavsud'] }, '', 6)).toEqual({ role: '', extra: ['glavsud'], revoked: true, at: 6 });
  });

  it('allowing a window: a new grant, or one more further screen without repeats', () => {
    expect(allowScreen(undefined, 'tablo-2', 1)).toEqual({ role: 'tablo-2', extra: [], revoked: false, at: 1 });
    expect(allowScreen({ role: 'vesy', revoked: true, extra: ['x'] }, 'tablo-2', 1)).toEqual({
      role: 'tablo-2',
      extra: [],
      revoked: false,
      at: 1,
    });
    const g = { role: 'vesy', extra: ['glavsud', 'glavsud'] };
    expect(allowScreen(g, 'tatami-1', 2).extra).toEqual(['glavsud', 'tatami-1']);
    expect(allowScreen(g, 'glavsud', 2).extra).toEqual(['glavsud']);
    expect(allowScreen(g, 'vesy', 2).extra).toEqual(['glavsud']);
  });

  it('removing a further screen, switching off', () => {
    expect(removeExtra({ role: 'vesy', extra: ['a', 'b'] }, 'a', 3)).toEqual({ role: 'vesy', extra: ['b'], at: 3 });
    expect(switchOff({ role: 'vesy', extra: ['a'] }, 4)).toEqual({ role: '', extra: [], revoked: true, at: 4 });
  });
});

describe('last seen', () => {
  it('a device is online while its heartbeat changed less than 50 s ago', () => {
    const seen = new LastSeen();
    seen.observe({ d1: { label: '', beat: 1, want: '', route: '', w: '' } }, 1000);
    expect(seen.online('d1', 1000 + ONLINE_MS - 1)).toBe(true);
    seen.observe({ d1: { label: '', beat: 1, want: '', route: '', w: '' } }, 40_000);
    expect(seen.online('d1', 1000 + ONLINE_MS)).toBe(false);
    seen.observe({ d1: { label: '', beat: 2, want: '', route: '', w: '' } }, 60_000);
    expect(seen.online('d1', 100_000)).toBe(true);
    expect(seen.online('unknown', 0)).toBe(false);
  });

  it('tells when the table may change next: the same map is no news, the first silent device goes off line at its time', () => {
    const seen = new LastSeen();
    const dev = (beat: number) => ({ label: '', beat, want: '', route: '', w: '' });
    const map = { d1: dev(1), d2: dev(1) };
    seen.observe(map, 1000);
    const v = seen.version;
    seen.observe(map, 30_000);
    expect(seen.version).toBe(v);
    seen.observe({ ...map, d2: dev(2) }, 20_000);
    expect(seen.version).toBeGreaterThan(v);
    expect(seen.nextChange(30_000)).toBe(1000 + ONLINE_MS);
    expect(seen.nextChange(1000 + ONLINE_MS)).toBe(20_000 + ONLINE_MS);
    expect(seen.nextChange(20_000 + ONLINE_MS)).toBe(Infinity);
  });
});

describe('devices table', () => {
  const s = effectiveSettingsOf({ sport: 'judo', tatami: 2, tatamiSet: true }, 'judo');
  const dev = (want: string, beat = 1) => ({ label: 'Телевизор, Chrome', beat, want, route: 'tablo-2', w: '1920×1080' });
  const seen = new LastSeen();
  seen.observe({ don: dev('') }, 0);

  const rows = deviceRows(
    { don: dev('tablo-2'), dwait: dev('tablo-2'), dme: dev('full'), dpanel: dev('glavsud'), dtv: dev('tablo-1') },
    { dpanel: { role: 'tatami-1' }, dtv: { role: 'tatami-2' }, doff: { role: '', revoked: true }, dme: { role: 'full' } },
    'dme',
    seen,
    1000,
  );
  const byId = Object.fromEntries(rows.map((r) => [r.id, r]));

  it('lists every other device, online first, then granted, then by code', () => {
    expect(rows.map((r) => r.id)).not.toContain('dme');
    expect(rows[0]!.id).toBe('don');
    expect(rows.slice(1, 3).map((r) => r.id).sort()).toEqual(['dpanel', 'dtv']);
    expect(rows.slice(3).map((r) => r.code)).toEqual([...rows.slice(3).map((r) => r.code)].sort());
  });

  it('says what a device asks for that it has not been granted', () => {
    expect(byId.dwait!.asks).toBe('tablo-2');
    expect(byId.dpanel!.asks).toBe('glavsud');
    // A scoreboard needs no further grant on a granted device.
    expect(byId.dtv!.asks).toBeNull();
    expect(byId.doff).toMatchObject({ revoked: true, roles: [], label: '' });
  });

  it('offers to clean only devices off line and without access', () => {
    expect(cleanable(rows).map((r) => r.id).sort()).toEqual(['doff', 'dwait']);
  });

  it('renders the state chips, the selector and the actions', () => {
    const hot = rows[0]!.id;
    const html = devicesTable(rows, s, true, hot).text;
    // Only the touched selector lists every screen; the others carry their own entry.
    const selects = [...html.matchAll(/<select data-chg="devRole" data-id="([^"]+)"[^>]*>(.*?)<\/select>/g)];
    expect(selects).toHaveLength(rows.length);
    for (const [, id, opts] of selects) if (id !== hot) expect(opts!.match(/<option /g)).toHaveLength(1);
    expect(html).toContain('Удалить не на связи (2)');
    expect(html).toContain('ещё окно просит: Главный судья — пульт');
    expect(html).toContain('просит: Табло татами 2');
    expect(html).toContain('Разрешить и это окно');
    expect(html).toContain('<span class="chip bad">отключено</span>');
    expect(html).toContain('PIN главного компьютера (задан)');
    expect(html).toContain('<option value="ruk-2"');
    expect(html).not.toContain('<option value="ruk-3"');
    expect(devicesTable([], s, false).text).toContain('Пока ни одно устройство не подключилось.');
  });
});
