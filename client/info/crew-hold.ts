// The head judge edits the crews while the panels of every mat keep writing: a rebuild caused by
// their writes must never throw away an edit in progress. While the crew block holds the focus,
// or a crew change of this device has not come back from the hall yet, the block is left as it
// is (`data-v`, which the morph skips); the rest of the screen follows the mats as always.
import { state } from '../foundation';

const BLOCK_ID = 'crewHold';
/** A write that never comes back (refused) holds the block no longer than this. */
const PENDING_MAX_MS = 5_000;

let token: string | null = null;
let seq = 0;
let pending: { settings: unknown; at: number } | null = null;

const inBlock = (el: EventTarget | null): boolean => el instanceof Node && !!document.getElementById(BLOCK_ID)?.contains(el);

/** The `data-v` of the block now: null while it follows the data. `hot` is the touched selector. */
export function crewHoldToken(hot: string | null): string | null {
  return token === null ? null : `${token}|${hot ?? ''}`;
}

export const CREW_HOLD_ID = BLOCK_ID;

function hold(hot: string | null): void {
  if (token === null) token = `h${++seq}`;
  // Set on the element at once: a rebuild before the next render keeps what the user sees.
  document.getElementById(BLOCK_ID)?.setAttribute('data-v', crewHoldToken(hot)!);
}

/** Installs the listeners; `hot` reads the judges' touched selector. */
export function installCrewHold(hot: () => string | null): void {
  document.addEventListener('focusin', (ev) => {
    if (inBlock(ev.target)) hold(hot());
  }, true);
  document.addEventListener('change', (ev) => {
    // Before the change is handled: the settings it will replace.
    if (inBlock(ev.target)) pending = { settings: state.settings, at: Date.now() };
  }, true);
}

/**
 * Every refresh of the screen: whether the hold has just ended (focus gone and the change come
 * back), so that the screen redraws the block with everything that arrived meanwhile.
 */
export function crewHoldReleased(): boolean {
  if (token === null) return false;
  if (inBlock(document.activeElement)) return false;
  if (pending && state.settings === pending.settings && Date.now() - pending.at < PENDING_MAX_MS) return false;
  pending = null;
  token = null;
  return true;
}
