// The scale settings of this computer, kept in browser storage under `vesy_scale`.
import { JE, type ScaleSettings } from '../../foundation';

export const SCALE_SETTINGS_KEY = 'vesy_scale';

let cached: ScaleSettings | null = null;

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function scaleSettings(): ScaleSettings {
  if (!cached) {
    let text: string | null = null;
    try {
      text = storage()?.getItem(SCALE_SETTINGS_KEY) ?? null;
    } catch {
      text = null;
    }
    cached = JE().readScaleSettings(text);
  }
  return cached;
}

/** Keeps the change for this page even when the browser refuses to store it. */
export function saveScaleSettings(next: ScaleSettings): void {
  cached = { ...next };
  try {
    storage()?.setItem(SCALE_SETTINGS_KEY, JSON.stringify(cached));
  } catch {
    /* private mode or a full storage: the setting lasts until the page is reloaded */
  }
}
