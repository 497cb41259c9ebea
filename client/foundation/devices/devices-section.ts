// The devices table as the device-connection screen shows it.
import { settings, state } from '../app-context';
import { EMPTY, type SafeHtml } from '../kit/html';
import { showsDevicesTable } from './access-policy';
import { currentRows } from './device-actions';
import { devicesTable } from './devices-table';

export function devicesSection(): SafeHtml {
  if (!showsDevicesTable()) return EMPTY;
  const pinSet = typeof state.settings?.adminPin === 'string' && state.settings.adminPin !== '';
  return devicesTable(currentRows(), settings(), pinSet);
}
