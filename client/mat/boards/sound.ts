// This device's sound flag (the scoreboard's signals): on by default, kept in the browser.
import { ui } from '../../foundation';

const KEY = 'zt-sound';

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Reads the kept choice into the page's sound flag. */
export function loadSound(): void {
  try {
    const v = storage()?.getItem(KEY);
    if (v === '0') ui.sound = false;
    else if (v === '1') ui.sound = true;
  } catch {
    /* storage forbidden: the default stays */
  }
}

export function setSound(on: boolean): void {
  ui.sound = on;
  try {
    storage()?.setItem(KEY, on ? '1' : '0');
  } catch {
    /* storage forbidden: the choice lasts for this page */
  }
}
