// The table of competition systems and the automatic choice among them.
import type { Settings, SportId } from '../../model/documents';
import type { DrawnSystem, SystemKey } from './types';

/** Key → label; the first nine are offered in the selector, in this order. */
export const SYSTEMS: Readonly<Record<SystemKey, string>> = Object.freeze({
  auto: 'Автовыбор по числу участников',
  rr: 'Круговая (2–6 участников)',
  groups: 'Смешанная система (6–8 участников)',
  fours: 'Круговая (по четвёркам)',
  pen6: 'С выбыванием после 6 штрафных очков',
  lose2: 'С выбыванием после 2 поражений',
  ko: 'Олимпийская (без утешения)',
  repf: 'Олимпийская (с утешением от полуфиналиста)',
  repfin: 'Олимпийская (с утешением от финалистов)',
  bo3: 'До двух побед',
  repq: 'Сетка с утешительными от 1/4 финала',
});

const OFFERED: readonly SystemKey[] = ['auto', 'rr', 'groups', 'fours', 'pen6', 'lose2', 'ko', 'repf', 'repfin'];
const SAMBO_ONLY = new Set<SystemKey>(['pen6', 'lose2']);

/** Games stages, in order. */
export const STAGES: readonly { key: string; name: string }[] = Object.freeze([
  { key: 's1', name: 'Игра «Борьба за поясок»' },
  { key: 's2', name: 'Игра «Перевёртыши»' },
]);

/** `rrMax` as the automatic choice reads it: missing or zero is 5, above 6 is 6. */
export function rrMaxOf(settings: Pick<Settings, 'rrMax'> | null | undefined): number {
  const v = Number(settings?.rrMax);
  if (!Number.isFinite(v) || v === 0) return 5;
  return Math.max(2, Math.min(6, Math.round(v)));
}

/** A stored choice as the draw reads it: older keys map to their successors, anything unknown to auto. */
export function normChoice(choice: unknown): SystemKey {
  if (choice === 'bo3') return 'auto';
  if (choice === 'repq') return 'repf';
  return typeof choice === 'string' && (OFFERED as readonly string[]).includes(choice) ? (choice as SystemKey) : 'auto';
}

/** The system a choice is drawn as for n athletes. */
export function resolveSystem(choice: unknown, n: number, settings?: Pick<Settings, 'rrMax'> | null): DrawnSystem {
  if (!(n > 1)) return 'solo';
  const c = normChoice(choice);
  switch (c) {
    case 'auto':
      return n <= Math.min(6, rrMaxOf(settings)) ? 'rr' : 'repf';
    case 'rr':
      return n > 6 ? 'repf' : 'rr';
    case 'groups':
      return n < 6 ? 'rr' : n > 8 ? 'repf' : 'groups';
    case 'fours':
      return n <= 5 ? 'rr' : 'fours';
    default:
      return c as DrawnSystem;
  }
}

export interface SystemOption {
  key: SystemKey;
  label: string;
  disabled: boolean;
}

/** The selector's rows for a category of n athletes in a sport. */
export function systemOptions(n: number, sport: SportId | string | undefined): SystemOption[] {
  return OFFERED.filter((k) => sport === 'sambo' || !SAMBO_ONLY.has(k)).map((key) => ({
    key,
    label: SYSTEMS[key],
    disabled: (key === 'rr' && n > 6) || (key === 'groups' && (n < 6 || n > 8)),
  }));
}

/** What the selector shows for a category: the choice (or the drawn system), older keys as their successors. */
export function shownChoice(cat: { sysChoice?: unknown; system?: unknown }): SystemKey {
  const c = typeof cat.sysChoice === 'string' && cat.sysChoice ? cat.sysChoice : cat.system;
  return normChoice(c === 'solo' ? 'auto' : c);
}

/** The label of a drawn system ("solo" has none of its own). */
export function systemLabel(system: unknown): string {
  if (system === 'solo') return '';
  return typeof system === 'string' && system in SYSTEMS ? SYSTEMS[system as SystemKey] : '';
}
