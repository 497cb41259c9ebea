// The end-of-bout signal: the settings block's controls, and the players the mat screens call.
import { audioContext, extendBridge, registerActions, registerChanges } from '../../foundation';
import { signalActions, signalChanges } from './handlers';
import { lastPlayed, measureSignal, playBeep, playSignal } from './play';
import { volumeLabel } from './signal-block';

export { playBeep, playSignal } from './play';
export { signalBlock } from './signal-block';
export { effectiveSound } from './sound-setting';

export function installSignal(): void {
  registerChanges(signalChanges);
  registerActions(signalActions);
  extendBridge({ signal: { playSignal, playBeep, lastPlayed, measureSignal, audioState: () => audioContext()?.state ?? null } });
  // The volume label follows the slider while it moves; the value is saved when it is let go.
  document.addEventListener('input', (ev) => {
    const el = ev.target;
    if (!(el instanceof HTMLInputElement) || el.id !== 'sndVol') return;
    const label = document.getElementById('sndVolLabel');
    if (label) label.textContent = volumeLabel(Number(el.value));
  });
}
