// The keyboard of the panel: letters by key position (any layout), digits by the character typed,
// Space for the clock. A held key repeats nothing: one press, one action.
import type { Side } from '../../foundation';
import { KEY_KINDS, type PanelSport } from './words';

export interface KeyInput {
  code: string;
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  repeat: boolean;
}

export type KeyCommand = { do: 'toggle' } | { do: 'add'; side: Side; kind: string };

/** Key positions: side a then side b, positions 1 to 4. */
const POSITIONS: Readonly<Record<string, [Side, number]>> = {
  KeyZ: ['a', 0], KeyX: ['a', 1], KeyC: ['a', 2], KeyV: ['a', 3],
  KeyN: ['b', 0], KeyM: ['b', 1], Comma: ['b', 2], Period: ['b', 3],
};

/**
 * Virtual keyboards of some tablets send no key position; their characters stand for it then, in
 * the Latin and the Russian layout alike.
 */
const CHAR_POSITIONS: Readonly<Record<string, string>> = {
  z: 'KeyZ', x: 'KeyX', c: 'KeyC', v: 'KeyV', n: 'KeyN', m: 'KeyM', ',': 'Comma', '.': 'Period',
  я: 'KeyZ', ч: 'KeyX', с: 'KeyC', м: 'KeyV', т: 'KeyN', ь: 'KeyM', б: 'Comma', ю: 'Period',
};

const DIGITS: Readonly<Record<string, [Side, number]>> = {
  '1': ['a', 0], '2': ['a', 1], '3': ['a', 2], '4': ['a', 3],
  '7': ['b', 0], '8': ['b', 1], '9': ['b', 2], '0': ['b', 3],
};

/** What a key press does on the panel, and whether the browser's own action is suppressed. */
export function keyCommand(ev: KeyInput, sport: PanelSport): { cmd: KeyCommand | null; prevent: boolean } {
  const noCode = !ev.code || ev.code === 'Unidentified';
  if (ev.code === 'Space' || (noCode && ev.key === ' ')) return { cmd: ev.repeat ? null : { do: 'toggle' }, prevent: true };
  if (ev.ctrlKey || ev.metaKey || ev.altKey) return { cmd: null, prevent: false };
  const code = noCode ? CHAR_POSITIONS[String(ev.key).toLowerCase()] : ev.code;
  const pos = code ? POSITIONS[code] : undefined;
  const hit = pos ?? DIGITS[ev.key];
  if (!hit) return { cmd: null, prevent: false };
  const [side, k] = hit;
  return { cmd: ev.repeat ? null : { do: 'add', side, kind: KEY_KINDS[sport][k]! }, prevent: !!pos };
}
