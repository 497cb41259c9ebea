// The page's single replica, screen state and store, shared by the shell and every screen.
import { emptyReplica, type Replica } from '../model/collections';
import type { EffectiveSettings } from '../model/documents';
import { buildSport } from './build-sport';
import type { EffectiveSettingsCache } from '../engine/settings';
import { JE } from './je';
import { ServerClock } from './store/server-clock';
import type { Store } from './store/types';
import { newUi, type Ui } from './shell/ui-state';

/** The replica of the whole tournament; its collection maps are replaced on every change. */
export const state: Replica = emptyReplica();
export const ui: Ui = newUi();
export const serverClock = new ServerClock();

let settingsCache: EffectiveSettingsCache | null = null;

/** The settings every screen reads its rules from (the engine's reading, cached by document). */
export function settings(): EffectiveSettings {
  settingsCache ??= new (JE().EffectiveSettingsCache)(() => buildSport());
  return settingsCache.get(state.settings);
}

let current: Store | null = null;

export function setStore(s: Store): void {
  current = s;
}

/** The page's store; it exists once start-up has chosen the mode. */
export function store(): Store {
  if (!current) throw new Error('store is not created yet');
  return current;
}

export function hasStore(): boolean {
  return current !== null;
}

let device = '';
let key = '';
export function setDeviceIdentity(identity: { id: string; key: string }): void {
  device = identity.id;
  key = identity.key;
}
/** The identifier this device's documents are filed under. */
export function deviceId(): string {
  return device;
}
/** The secret this device proves itself with to the hall server (never stored in a document). */
export function deviceKey(): string {
  return key;
}
