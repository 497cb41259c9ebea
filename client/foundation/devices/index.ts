// Devices, roles and access: plugs the access rules into the shell and registers the devices
// table's actions, the PIN form and the PIN login.
import { registerActions, registerChanges, registerPeriodic, registerSubmits, setAccessPolicy } from '../shell/registry';
import { render } from '../shell/render';
import { state, ui } from '../app-context';
import { accessPolicy, showsDevicesTable } from './access-policy';
import { becomeAdmin, devAllow, devClean, devDel, devExtraDel, devOff, devRole, lastSeen, setPin } from './device-actions';
import { installFoldTracking } from './folds';
import { onlineChanged, warmRoleSelect } from './devices-section';

export function installDevices(): void {
  setAccessPolicy(accessPolicy);
  installFoldTracking();
  document.addEventListener('pointerdown', warmRoleSelect, true);
  document.addEventListener('focusin', warmRoleSelect, true);
  registerActions({ devAllow, devExtraDel, devOff, devDel, devClean });
  registerChanges({ devRole });
  registerSubmits({ setPin, becomeAdmin });
  registerPeriodic('online', () => {
    if (!showsDevicesTable()) return;
    lastSeen.observe(state.devices, Date.now());
    // A device that went silent changes nothing in the store: the clock finds it off line, and the
    // table is drawn again when that changes what it shows.
    if (ui.route === 'svyaz' && onlineChanged()) render();
  });
}

export { showsDevicesTable } from './access-policy';
export { devicesSection } from './devices-section';
export { accessBridge } from './access-policy';
export { deviceCode } from './device-code';
export { roleLabel, grantableRoles, isDisplayRole, matGenitive } from './roles';
export { pinHash } from './pin-hash';
export { foldAttrs } from './folds';
