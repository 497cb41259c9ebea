// The year a tournament's birth years are counted from.
import type { Settings } from './documents';

/** The integer year at the start of `date`, or the current year when it is empty. */
export function referenceYear(settings: Pick<Settings, 'date'> | null | undefined, now = new Date()): number {
  const m = /^\s*(\d{4})/.exec(typeof settings?.date === 'string' ? settings.date : '');
  return m ? Number(m[1]) : now.getFullYear();
}
