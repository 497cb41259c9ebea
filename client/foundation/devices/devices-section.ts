// The devices table as the device-connection screen shows it.
import { settings, state } from '../app-context';
import { EMPTY, type SafeHtml } from '../kit/html';
import { render } from '../shell/render';
import { showsDevicesTable } from './access-policy';
import { currentRows } from './device-actions';
import { devicesTable, type DeviceRow } from './devices-table';

/** Which devices were on line when the table was drawn last, and the rows it was drawn from. */
let shown = '';
let shownRows: DeviceRow[] | null = null;
const onlineOf = (rows: DeviceRow[]): string => rows.map((r) => `${r.id}:${r.online ? 1 : 0}`).join(',');

export function devicesSection(): SafeHtml {
  if (!showsDevicesTable()) return EMPTY;
  const pinSet = typeof state.settings?.adminPin === 'string' && state.settings.adminPin !== '';
  const rows = currentRows();
  if (rows !== shownRows) shown = onlineOf(rows);
  shownRows = rows;
  return devicesTable(rows, settings(), pinSet, hot);
}

/** The device whose screen selector was touched: it lists every screen from then on. */
let hot: string | null = null;

/** A touched screen selector gets every screen as an option before it opens. */
export function warmRoleSelect(ev: Event): void {
  const el = (ev.target as Element | null)?.closest?.('#devices select[data-lazy]');
  const id = el instanceof HTMLElement ? el.dataset.lazy : undefined;
  if (!id || id === hot) return;
  hot = id;
  render();
}

/** Whether a device has come on line or gone off line since the table was drawn. */
export function onlineChanged(): boolean {
  const rows = currentRows();
  return rows !== shownRows && onlineOf(rows) !== shown;
}
