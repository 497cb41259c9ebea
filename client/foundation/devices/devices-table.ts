// The devices table of the main computer: every other device, its state and the screen it may show.
import type { DeviceDoc, EffectiveSettings, GrantDoc } from '../../model/documents';
import { html, options, type SafeHtml } from '../kit/html';
import { rows as visibleRows } from '../kit/rows';
import { grantedRoles } from './access-rules';
import { deviceCode } from './device-code';
import { foldAttrs } from './folds';
import type { LastSeen } from './last-seen';
import { grantableRoles, isDisplayRole, roleLabel } from './roles';

export interface DeviceRow {
  id: string;
  code: string;
  label: string;
  /** Window size and route, as the device reported them. */
  w: string;
  route: string;
  online: boolean;
  grant: GrantDoc | undefined;
  /** The roles of a live grant (none when revoked or without one). */
  roles: string[];
  revoked: boolean;
  /** The screen the device asks for and has not been granted, or null. */
  asks: string | null;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');
// Codes are digits and ids ASCII: a plain comparison orders them as a locale would, many times faster.
const cmp = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

/** A device's row by its documents (stored documents are immutable): a heartbeat of one device builds one row, not 5,000. */
const rowCache = new WeakMap<object, { id: string; d: DeviceDoc | undefined; g: GrantDoc | undefined; online: boolean; row: DeviceRow }>();

export function deviceRows(
  devices: Readonly<Record<string, DeviceDoc>>,
  grants: Readonly<Record<string, GrantDoc>>,
  ownId: string,
  seen: LastSeen,
  now: number,
): DeviceRow[] {
  // A grant without a device document still gets a row, so that it can be withdrawn.
  const ids = [...new Set([...Object.keys(devices), ...Object.keys(grants)])].filter((id) => id !== ownId);
  const rows = ids.map((id): DeviceRow => {
    const d = devices[id];
    const g = grants[id];
    const online = seen.online(id, now);
    const doc = (d ?? g) as object | undefined;
    const hit = doc && typeof doc === 'object' ? rowCache.get(doc) : undefined;
    if (hit && hit.id === id && hit.d === d && hit.g === g && hit.online === online) return hit.row;
    const row = buildRow(id, d, g, online);
    if (doc && typeof doc === 'object') rowCache.set(doc, { id, d, g, online, row });
    return row;
  });
  return rows.sort(
    (a, b) =>
      Number(b.online) - Number(a.online) ||
      Number(b.roles.length > 0) - Number(a.roles.length > 0) ||
      cmp(a.code, b.code) ||
      cmp(a.id, b.id),
  );
}

function buildRow(id: string, d: DeviceDoc | undefined, g: GrantDoc | undefined, online: boolean): DeviceRow {
  const revoked = !!g?.revoked;
  const roles = g && !revoked && typeof g.role === 'string' && g.role ? grantedRoles(g) : [];
  const want = text(d?.want);
  let asks: string | null = null;
  if (want && roles.length === 0) asks = want;
  else if (want && !roles.includes(want) && !isDisplayRole(want)) asks = want;
  return {
    id,
    code: deviceCode(id),
    label: text(d?.label),
    w: text(d?.w),
    route: text(d?.route),
    online,
    grant: g,
    roles,
    revoked,
    asks,
  };
}

/** Devices that "Удалить не на связи" removes: not online and without a live grant. */
export function cleanable(rows: DeviceRow[]): DeviceRow[] {
  return rows.filter((r) => !r.online && r.roles.length === 0);
}

function stateCell(r: DeviceRow, s: EffectiveSettings): SafeHtml {
  const chip = r.revoked
    ? html`<span class="chip bad">отключено</span>`
    : r.roles.length
      ? html`<span class="chip ok">доступ выдан</span>`
      : html`<span class="chip warn">ждёт доступа</span>`;
  const online = html`<span class="online ${r.online ? 'on' : 'off'}">${r.online ? 'на связи' : 'не на связи'}</span>`;
  const asks = r.asks ? html`<div class="asks">${r.roles.length ? 'ещё окно просит: ' : 'просит: '}${roleLabel(r.asks, s)}</div>` : '';
  return html`${chip} ${online}${asks}`;
}

/** The screen selector; until touched (`full`) it carries only the device's own entry (forty rows of every screen cost the render more than the rest of the table). */
function roleSelect(r: DeviceRow, s: EffectiveSettings, full: boolean): SafeHtml {
  const current = r.roles[0] ?? '';
  const label = (role: string): [string, string] => [role, role ? roleLabel(role, s) : 'Без доступа'];
  let list: Array<[string, string]> = [label(current)];
  if (full) {
    const roles = grantableRoles(s);
    // A role outside this tournament's list (more mats before) still shows what the device has.
    if (current && !roles.includes(current)) roles.push(current);
    list = [label(''), ...roles.map(label)];
  }
  return html`<select data-chg="devRole" data-id="${r.id}" data-lazy="${r.id}" aria-label="Экран устройства ${r.code}">${options(list, current)}</select>`;
}

function actionsCell(r: DeviceRow, s: EffectiveSettings): SafeHtml {
  const extras = r.roles
    .slice(1)
    .map(
      (role) =>
        html`<span class="chip extra">Ещё окна: ${roleLabel(role, s)} <button type="button" class="x" data-act="devExtraDel" data-id="${r.id}" data-r="${role}" title="Убрать этот экран" aria-label="Убрать этот экран">×</button></span>`,
    );
  const allow = r.asks
    ? html`<button type="button" class="btn small pri" data-act="devAllow" data-id="${r.id}">${r.roles.length ? 'Разрешить и это окно' : 'Разрешить'}</button>`
    : '';
  const off = r.roles.length ? html`<button type="button" class="btn small" data-act="devOff" data-id="${r.id}">Отключить</button>` : '';
  const del = html`<button type="button" class="btn small danger" data-act="devDel" data-id="${r.id}" title="Убрать устройство из списка">Удалить</button>`;
  return html`${extras}${allow}${off}${del}`;
}

/** `hot`: the device whose screen selector was touched, the one that lists every screen. */
export function devicesTable(rows: DeviceRow[], s: EffectiveSettings, pinSet: boolean, hot: string | null = null): SafeHtml {
  const mat = s.sport === 'judo' ? 'свой татами' : 'свой ковёр';
  const intro =
    'Этот компьютер главный. Устройство открывает ссылку или QR-код и ждёт: на его экране код из четырёх цифр. ' +
    `Найдите этот код в таблице и выберите экран. Пульт может менять только ${mat}, табло и инфотабло только ` +
    'показывают, секретарь работает во всех разделах.';
  const clean = cleanable(rows).length;
  const body = rows.length
    ? html`<div class="row end"><button type="button" class="btn small" data-act="devClean">Удалить не на связи (${clean})</button></div><table class="devtable"><thead><tr><th>Код</th><th>Устройство</th><th>Состояние</th><th>Экран</th><th></th></tr></thead><tbody data-rows="devices">${visibleRows(rows, {
        list: 'devices',
        columns: 5,
        key: (r) => r.id,
        row: (r) =>
          html`<tr data-dev="${r.id}" data-key="${r.id}" class="${r.online ? 'online' : 'offline'}"><td class="code num">${r.code}</td><td>${r.label || 'Устройство'}${
            r.w || r.route ? html`<div class="mute small">${[r.w, r.route].filter(Boolean).join(' · ')}</div>` : ''
          }</td><td>${stateCell(r, s)}</td><td>${roleSelect(r, s, hot === r.id)}</td><td><div class="acts">${actionsCell(r, s)}</div></td></tr>`,
      })}</tbody></table>`
    : html`<p class="mute empty">Пока ни одно устройство не подключилось. Откройте на нём ссылку или QR-код ниже.</p>`;
  return html`<section class="card devices" id="devices"><h2>Устройства</h2><p>${intro}</p>${body}<details class="pin"${foldAttrs('devPin')}><summary>PIN главного компьютера${
    pinSet ? ' (задан)' : ''
  }</summary><p>PIN нужен, чтобы сделать главным другой компьютер, например если этот сломается. На другом устройстве нажмите «Это главный компьютер» и введите PIN.</p><form data-submit="setPin" class="row" autocomplete="off"><label class="field">Новый PIN <input id="new-pin" name="pin" type="password" inputmode="numeric" autocomplete="new-password"></label><button type="submit" class="btn">Сохранить PIN</button></form></details></section>`;
}
