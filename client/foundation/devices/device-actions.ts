// The main computer's granting actions, the PIN form, and the PIN login of a waiting device.
import { deviceId, deviceKey, settings, state, store } from '../app-context';
import type { FieldElement } from '../shell/registry';
import { confirmDialog } from '../shell/modal';
import { render } from '../shell/render';
import { toast } from '../shell/toast';
import { hallRequest } from '../store/http';
import { deviceCode } from './device-code';
import { cleanable, deviceRows, type DeviceRow } from './devices-table';
import { allowScreen, chooseRole, removeExtra, switchOff } from './grant-edits';
import { LastSeen } from './last-seen';
import { pinHash, PIN_MIN_LENGTH } from './pin-hash';
import { roleLabel } from './roles';

export const TEXT = {
  assigned: 'Назначено: ',
  off: 'Доступ отключён',
  allowed: 'Доступ выдан: ',
  deleted: 'Устройство удалено из списка',
  cleaned: 'Список очищен',
  nothingToClean: 'Нечего удалять: все устройства на связи или с доступом.',
  pinShort: 'PIN должен быть не короче 4 цифр',
  pinSaved: 'PIN сохранён',
  pinNotSet: 'PIN ещё не задан на главном компьютере',
  pinWrong: 'Неверный PIN',
  pinLocked: 'Слишком много неверных PIN. Попробуйте снова через ',
  becameMain: 'Этот компьютер стал главным',
  noServer: 'Нет связи с сервером зала. Попробуйте ещё раз.',
} as const;

export const ADMIN_TIMEOUT_MS = 10_000;

/** The message while the hall server refuses PINs for a while (its answer says how many seconds). */
export function pinLockedText(seconds: number): string {
  const s = Math.max(1, Math.ceil(seconds));
  const when = s < 60 ? `${s} с` : s < 3600 ? `${Math.ceil(s / 60)} мин.` : `${Math.ceil(s / 3600)} ч.`;
  return TEXT.pinLocked + when;
}

/** When the main computer last saw each device's heartbeat change. */
export const lastSeen = new LastSeen();

let memo: { devices: object; grants: object; own: string; version: number; until: number; rows: DeviceRow[] } | null = null;

/**
 * The table's rows, the same array while nothing they show has changed: 5,000 device records
 * are sorted once per change, not on every render and every tick of the clock.
 */
export function currentRows(): DeviceRow[] {
  const now = Date.now();
  lastSeen.observe(state.devices, now);
  const own = deviceId();
  const m = memo;
  if (m && m.devices === state.devices && m.grants === state.grants && m.own === own && m.version === lastSeen.version && now < m.until) return m.rows;
  const rows = deviceRows(state.devices, state.grants, own, lastSeen, now);
  memo = { devices: state.devices, grants: state.grants, own, version: lastSeen.version, until: lastSeen.nextChange(now), rows };
  return rows;
}

const label = (role: string): string => roleLabel(role, settings());

export function devRole(el: FieldElement): void {
  const id = el.dataset.id;
  if (!id) return;
  const role = el.value;
  void store().set('grants', id, chooseRole(state.grants[id], role, Date.now()));
  toast(role ? TEXT.assigned + label(role) : TEXT.off);
}

export function devAllow(d: DOMStringMap): void {
  const id = d.id;
  const want = id ? state.devices[id]?.want : '';
  if (!id || typeof want !== 'string' || !want) return;
  void store().set('grants', id, allowScreen(state.grants[id], want, Date.now()));
  toast(TEXT.allowed + label(want));
}

export function devExtraDel(d: DOMStringMap): void {
  const g = d.id ? state.grants[d.id] : undefined;
  if (!d.id || !g || !d.r) return;
  void store().set('grants', d.id, removeExtra(g, d.r, Date.now()));
}

export async function devOff(d: DOMStringMap): Promise<void> {
  const id = d.id;
  if (!id) return;
  const ok = await confirmDialog(
    `Отключить устройство ${deviceCode(id)}? Оно перестанет показывать экран и не сможет ничего менять.`,
    'Отключить',
  );
  if (!ok) return;
  await store().set('grants', id, switchOff(state.grants[id], Date.now()));
}

export async function devDel(d: DOMStringMap): Promise<void> {
  const id = d.id;
  if (!id) return;
  const ok = await confirmDialog(
    `Удалить устройство ${deviceCode(id)} из списка? Доступ будет снят. Если это устройство сейчас открыто, оно появится в списке снова.`,
    'Удалить',
  );
  if (!ok) return;
  const s = store();
  if (state.grants[id]) await s.del('grants', id);
  if (state.devices[id]) await s.del('devices', id);
  lastSeen.forget(id);
  toast(TEXT.deleted);
}

export async function devClean(): Promise<void> {
  const gone = cleanable(currentRows());
  if (gone.length === 0) {
    toast(TEXT.nothingToClean);
    return;
  }
  const ok = await confirmDialog(
    `Удалить из списка ${gone.length} шт. устройств, которые не на связи и без доступа?`,
    'Удалить',
  );
  if (!ok) return;
  const s = store();
  const writes = gone.flatMap((r) => [
    ...(state.grants[r.id] ? [() => s.del('grants', r.id)] : []),
    ...(state.devices[r.id] ? [() => s.del('devices', r.id)] : []),
  ]);
  await s.batch('Удаление', writes);
  for (const r of gone) lastSeen.forget(r.id);
  toast(TEXT.cleaned);
}

function pinField(form: HTMLFormElement): HTMLInputElement | null {
  const el = form.elements.namedItem('pin');
  return el instanceof HTMLInputElement ? el : null;
}

/** Leaves the field, so that the render the change asks for is not held back by the focus. */
function leave(field: HTMLInputElement | null): void {
  if (field) field.value = '';
  if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
}

export async function setPin(form: HTMLFormElement): Promise<void> {
  const field = pinField(form);
  const pin = (field?.value ?? '').trim();
  if (pin.length < PIN_MIN_LENGTH) {
    toast(TEXT.pinShort);
    return;
  }
  const current = state.settings;
  if (!current) return;
  leave(field);
  await store().set('meta', 'settings', { ...current, adminPin: pinHash(pin) });
  toast(TEXT.pinSaved);
}

export async function becomeAdmin(form: HTMLFormElement): Promise<void> {
  const field = pinField(form);
  const pin = (field?.value ?? '').trim();
  const stored = state.settings?.adminPin;
  if (typeof stored !== 'string' || stored === '') {
    toast(TEXT.pinNotSet);
    return;
  }
  const hash = pinHash(pin);
  const s = store();
  // The hall server keeps the PIN to itself (devices see only a mask) and judges it; a shared
  // database holds the hash, so there the page compares.
  if (s.mode !== 'hall' && hash !== stored) {
    toast(TEXT.pinWrong);
    return;
  }
  const me = deviceId();
  if (s.mode === 'hall') {
    let status = 0;
    let body: unknown;
    try {
      const a = await hallRequest((i, init) => fetch(i, init), '/api/admin', deviceKey(), {
        method: 'POST',
        body: JSON.stringify({ pin: hash }),
        timeoutMs: ADMIN_TIMEOUT_MS,
      });
      status = a.status;
      body = a.body;
    } catch {
      // The device keeps waiting; the user may try again.
      toast(TEXT.noServer);
      return;
    }
    if (status !== 200) {
      // Too many wrong PINs lately: the server did not even look at this one.
      const wait = typeof body === 'object' && body !== null ? (body as { wait?: unknown }).wait : undefined;
      toast(status === 403 && typeof wait === 'number' ? pinLockedText(wait) : TEXT.pinWrong);
      return;
    }
    // The server has recorded it; the change feed brings the same settings shortly.
    if (state.settings) state.settings = { ...state.settings, adminId: me };
  } else if (state.settings) {
    // In the replica first: from then on this device is the main computer and may write it.
    state.settings = { ...state.settings, adminId: me };
    await s.set('meta', 'settings', state.settings);
  }
  leave(field);
  toast(TEXT.becameMain);
  render();
}
