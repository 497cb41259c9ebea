// The devices table of the main computer: every other device, its state and the screen it may show.
import { escapeHtml } from '../shell/escape';
import type { DeviceDoc, EffectiveSettings, GrantDoc } from '../model/documents';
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
      online: seen.online(id, now),
      grant: g,
      roles,
      revoked,
      asks,
    };
  });
  return rows.sort(
    (a, b) =>
      Number(b.online) - Number(a.online) ||
      Number(b.roles.length > 0) - Number(a.roles.length > 0) ||
      a.code.localeCompare(b.code) ||
      a.id.localeCompare(b.id),
  );
}

/** Devices that "Удалить не на связи" removes: not online and without a live grant. */
export function cleanable(rows: DeviceRow[]): DeviceRow[] {
  return rows.filter((r) => !r.online && r.roles.length === 0);
}

function stateCell(r: DeviceRow, s: EffectiveSettings): string {
  const chip = r.revoked
    ? '<span class="chip bad">отключено</span>'
    : r.roles.length
      ? '<span class="chip ok">доступ выдан</span>'
      : '<span class="chip warn">ждёт доступа</span>';
  const online = `<span class="online ${r.online ? 'on' : 'off'}">${r.online ? 'на связи' : 'не на связи'}</span>`;
  const asks = r.asks
    ? `<div class="asks">${r.roles.length ? 'ещё окно просит: ' : 'просит: '}${escapeHtml(roleLabel(r.asks, s))}</div>`
    : '';
  return `${chip} ${online}${asks}`;
}

function roleSelect(r: DeviceRow, s: EffectiveSettings): string {
  const current = r.roles[0] ?? '';
  const roles = grantableRoles(s);
  // A role outside this tournament's list (more mats before) still shows what the device has.
  if (current && !roles.includes(current)) roles.push(current);
  const opts = [`<option value=""${current ? '' : ' selected'}>Без доступа</option>`]
    .concat(
      roles.map(
        (role) =>
          `<option value="${escapeHtml(role)}"${role === current ? ' selected' : ''}>${escapeHtml(roleLabel(role, s))}</option>`,
      ),
    )
    .join('');
  return `<select data-chg="devRole" data-id="${escapeHtml(r.id)}" aria-label="Экран устройства ${r.code}">${opts}</select>`;
}

function actionsCell(r: DeviceRow, s: EffectiveSettings): string {
  const id = escapeHtml(r.id);
  const extras = r.roles
    .slice(1)
    .map(
      (role) =>
        `<span class="chip extra">Ещё окна: ${escapeHtml(roleLabel(role, s))} ` +
        `<button type="button" class="x" data-act="devExtraDel" data-id="${id}" data-r="${escapeHtml(role)}" ` +
        `title="Убрать этот экран" aria-label="Убрать этот экран">×</button></span>`,
    )
    .join('');
  const allow = r.asks
    ? `<button type="button" class="btn small pri" data-act="devAllow" data-id="${id}">${
        r.roles.length ? 'Разрешить и это окно' : 'Разрешить'
      }</button>`
    : '';
  const off = r.roles.length ? `<button type="button" class="btn small" data-act="devOff" data-id="${id}">Отключить</button>` : '';
  const del = `<button type="button" class="btn small danger" data-act="devDel" data-id="${id}" title="Убрать устройство из списка">Удалить</button>`;
  return `${extras}${allow}${off}${del}`;
}

export function devicesTable(rows: DeviceRow[], s: EffectiveSettings, pinSet: boolean): string {
  const mat = s.sport === 'judo' ? 'свой татами' : 'свой ковёр';
  const intro =
    'Этот компьютер главный. Устройство открывает ссылку или QR-код и ждёт: на его экране код из четырёх цифр. ' +
    `Найдите этот код в таблице и выберите экран. Пульт может менять только ${mat}, табло и инфотабло только ` +
    'показывают, секретарь работает во всех разделах.';
  const clean = cleanable(rows).length;
  const body = rows.length
    ? `<div class="row end"><button type="button" class="btn small" data-act="devClean">Удалить не на связи (${clean})</button></div>` +
      '<table class="devtable"><thead><tr><th>Код</th><th>Устройство</th><th>Состояние</th><th>Экран</th><th></th></tr></thead><tbody>' +
      rows
        .map(
          (r) =>
            `<tr data-dev="${escapeHtml(r.id)}" class="${r.online ? 'online' : 'offline'}">` +
            `<td class="code num">${r.code}</td>` +
            `<td>${escapeHtml(r.label || 'Устройство')}` +
            (r.w || r.route ? `<div class="mute small">${escapeHtml([r.w, r.route].filter(Boolean).join(' · '))}</div>` : '') +
            `</td><td>${stateCell(r, s)}</td><td>${roleSelect(r, s)}</td><td><div class="acts">${actionsCell(r, s)}</div></td></tr>`,
        )
        .join('') +
      '</tbody></table>'
    : '<p class="mute empty">Пока ни одно устройство не подключилось. Откройте на нём ссылку или QR-код ниже.</p>';
  return (
    `<section class="card devices" id="devices"><h2>Устройства</h2><p>${intro}</p>${body}` +
    `<details class="pin"${foldAttrs('devPin')}><summary>PIN главного компьютера${pinSet ? ' (задан)' : ''}</summary>` +
    '<p>PIN нужен, чтобы сделать главным другой компьютер, например если этот сломается. ' +
    'На другом устройстве нажмите «Это главный компьютер» и введите PIN.</p>' +
    '<form data-submit="setPin" class="row" autocomplete="off"><label class="field">Новый PIN ' +
    '<input id="new-pin" name="pin" type="password" inputmode="numeric" autocomplete="new-password"></label>' +
    '<button type="submit" class="btn">Сохранить PIN</button></form></details></section>'
  );
}
