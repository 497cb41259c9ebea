// Redrawing single rows. A weight entry, and every athlete that another device changes while
// someone types here, redraws only its row and the counters: the full render waits until the
// field is left, so the cursor and the typed text stay where they are.
import { settings, state, ui } from '../../foundation/app-context';
import type { Athlete } from '../../foundation/model/documents';
import { groupTitle, weighCounts, type Team } from './list';
import { rowHtml, tableContext } from './rows';
import { kgText } from './weights';
import { countersHtml, listHeading } from './screen';

export const WEIGH_ROUTES: readonly string[] = ['vzveshivanie', 'vesy'];

/** The document each row on screen shows, and the athletes map the screen was drawn from. */
let shown = new Map<string, Athlete>();
let shownFrom: Readonly<Record<string, Athlete>> | null = null;
/** Rows redrawn around the cursor: their field is brought up to date once the cursor leaves it. */
const stale = new Set<string>();

function rows(): HTMLTableRowElement[] {
  return [...document.querySelectorAll<HTMLTableRowElement>('#view tr[data-ath]')];
}

export function rowOf(id: string): HTMLTableRowElement | null {
  const tr = document.getElementById(`kg-${id}`)?.closest('tr');
  return tr && tr.dataset.ath === id ? (tr as HTMLTableRowElement) : null;
}

/** After every render: what the rows now show. */
export function noteRendered(): void {
  shown = new Map();
  stale.clear();
  if (!WEIGH_ROUTES.includes(ui.route)) {
    shownFrom = null;
    return;
  }
  for (const tr of rows()) {
    const a = state.athletes[tr.dataset.ath!];
    if (a) shown.set(a.id, a);
  }
  shownFrom = state.athletes;
}

const holdsFocus = (el: Element): boolean => !!document.activeElement && el.contains(document.activeElement);

/** Rebuilds one row from the replica; the cell holding the cursor keeps its field untouched. */
export function patchRow(id: string): void {
  const tr = rowOf(id);
  if (!tr) return;
  const a = state.athletes[id];
  if (!a) {
    shown.delete(id);
    if (!holdsFocus(tr)) tr.remove();
    return;
  }
  shown.set(id, a);
  stale.delete(id);
  const tmp = document.createElement('tbody');
  tmp.innerHTML = rowHtml(a, tableContext(settings(), state.athletes));
  const fresh = tmp.firstElementChild as HTMLTableRowElement | null;
  if (!fresh) return;
  if (!holdsFocus(tr) || tr.cells.length !== fresh.cells.length) {
    if (!holdsFocus(tr)) tr.replaceWith(fresh);
    return;
  }
  tr.className = fresh.className;
  const next = [...fresh.cells];
  [...tr.cells].forEach((cell, i) => {
    if (!holdsFocus(cell)) {
      cell.replaceWith(next[i]!);
      return;
    }
    const input = cell.querySelector<HTMLInputElement>('input[data-kg]');
    input?.toggleAttribute('data-out', a.status === 'out');
    // The field's own text may be behind the stored weight; it must not stay so once left.
    if (input && input.defaultValue !== kgText(a.kg)) stale.add(id);
  });
}

/** The heading of the list, the counters of the panel and the team lines. */
export function patchCounters(): void {
  const c = weighCounts(state.athletes);
  const head = document.getElementById('wiHead');
  if (head) head.textContent = listHeading(settings(), c);
  const counters = document.getElementById('wiCounters');
  if (counters) counters.innerHTML = countersHtml(c);
  let line: HTMLTableRowElement | null = null;
  let members: Athlete[] = [];
  const flush = (): void => {
    if (!line?.cells[0]) return;
    const name = line.dataset.team;
    const team: Team | null = name === undefined ? null : { name, club: '' };
    line.cells[0].textContent = groupTitle(team, members);
  };
  for (const tr of document.querySelectorAll<HTMLTableRowElement>('#view tr.wi-team, #view tr[data-ath]')) {
    if (tr.classList.contains('wi-team')) {
      flush();
      line = tr;
      members = [];
    } else {
      const a = state.athletes[tr.dataset.ath!];
      if (a) members.push(a);
    }
  }
  flush();
}

/** On the display tick: rows whose athlete changed since they were drawn. */
export function syncRows(): void {
  if (!shownFrom || !WEIGH_ROUTES.includes(ui.route)) return;
  for (const id of [...stale]) {
    const tr = rowOf(id);
    if (!tr) stale.delete(id);
    else if (!holdsFocus(tr)) patchRow(id);
  }
  if (state.athletes === shownFrom) return;
  shownFrom = state.athletes;
  for (const [id, doc] of [...shown]) if (state.athletes[id] !== doc) patchRow(id);
  patchCounters();
}
