// Regrouping every athlete after the age groups (or the sport) changed.
import { JE, referenceYear, settings, state, store } from '../../foundation';

/**
 * Writes the athletes whose group or category changed, in one batch with the given label, and
 * returns how many were written. `resetManual` (a change of sport) recomputes hand-chosen groups too.
 */
export async function regroupAll(label: string, resetManual = false): Promise<number> {
  const changed = JE().regroupAthletes(settings(), Object.values(state.athletes).filter(Boolean), referenceYear(state.settings), resetManual);
  if (changed.length === 0) return 0;
  const s = store();
  await s.batch(
    label,
    changed.map((a) => () => s.set('athletes', a.id, a)),
  );
  return changed.length;
}
