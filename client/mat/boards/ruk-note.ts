// The mat supervisor's note of a bout. It is kept with the bout in its category (`note` of the
// bout record), never in the mat's bout state, so that the supervisor's screen never writes over
// a state the panel has just written. It is saved 600 ms after the last keystroke; while the bout
// stands ended on the mat, waiting for its result to be recorded, the note waits too and is saved
// into the category once the result is in it, so that it cannot race the panel's commit.
import { JE, deviceAccess, state, store, type Bout, type BoutState, type Category } from '../../foundation';

export const NOTE_ID = 'rukNote';
const DELAY_MS = 600;

interface Pending {
  catId: string;
  matchId: string;
  text: string;
}

const pending = new Map<string, Pending>();
let timer: ReturnType<typeof setTimeout> | null = null;

const keyOf = (catId: string, matchId: string) => `${catId}\n${matchId}`;

function boutRecordOf(catId: string, matchId: string): { cat: Category; index: number; bout: Bout } | null {
  const cat = state.cats[catId] as Category | undefined;
  const list = Array.isArray(cat?.matches) ? cat!.matches : [];
  const index = list.findIndex((m) => m && typeof m === 'object' && m.id === matchId);
  return cat && index >= 0 ? { cat, index, bout: list[index]! } : null;
}

/** The note as this device shows it: what is typed and not yet saved, else the stored one. */
export function noteOf(catId: string, matchId: string): string {
  const p = pending.get(keyOf(catId, matchId));
  if (p) return p.text;
  const r = boutRecordOf(catId, matchId);
  return typeof r?.bout.note === 'string' ? r.bout.note : '';
}

/** Whether this device may keep the note of mat `mat`: only where it may write the mat's bout state. */
export function mayNote(mat: number, s: BoutState): boolean {
  return deviceAccess.mayWrite('tatami', `t${mat}`, s);
}

/** The bout's ended state is on a mat, its result not yet in the category. */
function awaitingCommit(p: Pending, bout: Bout): boolean {
  if (bout.res) return false;
  return Object.values(state.tatami).some((d) => !!d && d.catId === p.catId && d.matchId === p.matchId && d.phase === 'end');
}

/** Saves every note that may be saved now. */
export function flushNotes(): void {
  for (const [key, p] of pending) {
    const r = boutRecordOf(p.catId, p.matchId);
    // The category was redrawn or removed: the bout the note was for is gone.
    if (!r) {
      pending.delete(key);
      continue;
    }
    if (awaitingCommit(p, r.bout)) continue;
    pending.delete(key);
    if ((typeof r.bout.note === 'string' ? r.bout.note : '') === p.text) continue;
    const copy = JE().clone(r.cat) as Category;
    copy.matches![r.index] = { ...copy.matches![r.index]!, note: p.text };
    store().set('cats', r.cat.id, copy).catch(() => {});
  }
}

/** A keystroke in the note field. */
export function noteTyped(el: HTMLTextAreaElement): void {
  const catId = el.dataset.cat ?? '';
  const matchId = el.dataset.bout ?? '';
  if (!catId || !matchId || el.readOnly) return;
  pending.set(keyOf(catId, matchId), { catId, matchId, text: el.value });
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = null;
    flushNotes();
  }, DELAY_MS);
}

/** Notes waiting for a bout's result (the supervisor's screen checks them on every refresh). */
export function notesWaiting(): boolean {
  return pending.size > 0 && timer === null;
}
