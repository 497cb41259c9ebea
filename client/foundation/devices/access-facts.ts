// The facts the access rules read, taken from this page's store, replica and window.
import { deviceId, hasStore, settings, state, store, ui } from '../app-context';
import type { AccessFacts, StoredDocs } from './access-rules';

export function currentFacts(): AccessFacts {
  const s = hasStore() ? store() : null;
  return {
    mode: s?.mode ?? 'local',
    local: s?.info?.local === true,
    settings: state.settings,
    grants: state.grants,
    deviceId: deviceId(),
    want: typeof ui.want === 'string' ? ui.want : '',
  };
}

export function storedDocs(): StoredDocs {
  return { settings: state.settings, effective: settings(), cats: state.cats };
}
