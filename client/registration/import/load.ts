// Loading an entry list: parse, drop what is already entered, write the rest in one batch and
// tell the secretary what happened.
import {
  JE,
  newImportedAthleteId,
  openModal,
  referenceYear,
  settings,
  state,
  store,
  toast,
  type Athlete,
  type RosterResult,
} from '../../foundation';
import { needsReport, reportHtml, type LoadReport } from './dialog';

export const TEXT_NO_LINES = 'Вставьте хотя бы одну строку';

/** Writes the rows of a parsed roster; false when there was nothing to load. */
export async function loadParsed(parsed: RosterResult): Promise<boolean> {
  const e = JE();
  if (parsed.rows.length === 0) {
    toast(parsed.errors[0] ?? TEXT_NO_LINES, 8000);
    return false;
  }
  const seen = new Set(Object.values(state.athletes).filter(Boolean).map((a) => e.duplicateKey(a)));
  const fresh: Athlete[] = [];
  let duplicates = 0;
  const now = Date.now();
  const ids = new Set<string>();
  for (const row of parsed.rows) {
    const key = e.duplicateKey(row);
    if (seen.has(key)) {
      duplicates++;
      continue;
    }
    seen.add(key);
    let id = newImportedAthleteId(now);
    while (state.athletes[id] || ids.has(id)) id = newImportedAthleteId(now);
    ids.add(id);
    fresh.push({ ...row, id, status: 'reg', cat: null });
  }
  if (fresh.length > 0) {
    const s = store();
    await s.batch(
      'Загружаем заявку',
      fresh.map((a) => () => s.set('athletes', a.id, a)),
    );
  }
  toast(`Загружено: ${fresh.length}${duplicates > 0 ? `. Уже были в списке и не загружены: ${duplicates}` : ''}`, 7000);
  const report: LoadReport = {
    loaded: fresh.length,
    noGroupYears: fresh.filter((a) => !a.age).map((a) => a.by),
    errors: parsed.errors,
  };
  if (needsReport(report)) openModal(reportHtml(report));
  return true;
}

/** Pasted lines (or recognised file text) with the tournament's groups and reference year. */
export function loadRosterText(text: string): Promise<boolean> {
  return loadParsed(JE().parseRoster(text, settings(), referenceYear(state.settings)));
}
