// The devices table as the device-connection screen shows it.
import { settings, state } from '../app-context';
import { EMPTY, type SafeHtml } from '../kit/html';
import { showsDevicesTable } from './access-policy';
import { currentRows } from './device-actions';
import { devicesTable, type DeviceRow } from './devices-table';

/** Which devices were on line when the table was drawn last. */
let shown = '';
const onlineOf = (rows: DeviceRow[]): string => rows.map((r) => `${r.id}:${r.online ? 1 : 0}`).join(',');

export function devicesSection(): SafeHtml {
  if (!showsDevicesTable()) return EMPTY;
  const pinSet = typeof state.settings?.adminPin === 'string' && state.settings.adminPin !== '';
  const rows = currentRows();
  shown = onlineOf(rows);
  return devicesTable(rows, settings(), pinSet);
}

/** Whether a device has come on line or gone off line since the table was drawn. */
export function onlineChanged(): boolean {
  return onlineOf(currentRows()) !== shown;
}
