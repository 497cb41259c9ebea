// The scales block over the browser's serial interface: its actions and settings.
import { JE, registerActions, registerChanges, type FieldElement } from '../../foundation';
import { openDiagnostics } from './diagnostics';
import { connect, disconnect, scale } from './session';
import { redrawBlock } from './block';
import { saveScaleSettings, scaleSettings } from './settings';

export { scalesBlock, redrawBlock, updateReading } from './block';
export { scale, setScaleHooks, disarmAuto, type ScaleHooks } from './session';
export { scaleSettings } from './settings';

async function changeSetting(el: FieldElement): Promise<void> {
  const cfg = scaleSettings();
  const k = el.dataset.k;
  const e = JE();
  if (k === 'auto') {
    saveScaleSettings({ ...cfg, auto: (el as HTMLInputElement).checked ? 1 : 0 });
    return;
  }
  if (k === 'proto') {
    if (!e.isScaleProtocol(el.value)) return;
    // Each protocol has its own speed: a speed chosen for another one would only mislead.
    saveScaleSettings({ ...cfg, proto: el.value, baud: 0 });
  } else if (k === 'baud') {
    const baud = Number(el.value);
    saveScaleSettings({ ...cfg, baud: e.SCALE_BAUDS.includes(baud) ? baud : 0 });
  } else {
    return;
  }
  if (scale.connected) await disconnect();
  else redrawBlock();
}

export function installScales(): void {
  registerActions({
    sclOn: () => connect(),
    sclOff: () => disconnect(),
    sclDiag: () => openDiagnostics(),
  });

  registerChanges({
    sclCfg: (el) => changeSetting(el),
  });
}
