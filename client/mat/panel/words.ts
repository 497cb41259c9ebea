// The panel's words by sport: the scoring kinds of the keyboard and the buttons, the labels of
// the main button, the help line and the win descriptions of the bout record.
import { JE, type BoutState, type SportId } from '../../foundation';

export type PanelSport = 'judo' | 'sambo' | 'games';

export const panelSport = (s: unknown): PanelSport => (s === 'sambo' || s === 'games' ? s : 'judo');

/** Score kinds of positions 1 to 4 of the keyboard (Z X C V / N M , .; digits 1–4 / 7–0). */
export const KEY_KINDS: Readonly<Record<PanelSport, readonly [string, string, string, string]>> = {
  judo: ['i', 'w', 'y', 's'],
  sambo: ['p4', 'p2', 'p1', 'w'],
  games: ['p', 'p', 'p', 'p'],
};

/** The main button: [not live, live]. */
export function toggleLabels(sport: PanelSport): [string, string] {
  if (sport === 'judo') return ['Hajime', 'Matte'];
  if (sport === 'sambo') return ['Борьба', 'Стоп'];
  return ['Старт', 'Стоп'];
}

export const HELP: Readonly<Record<PanelSport, string>> = {
  judo: 'Пробел: хаджимэ и матэ. Белый: Z — иппон, X — вадза-ари, C — юко, V — шидо. Синий: N, M, «,», «.» Цифры 1–4 и 7–0 тоже работают.',
  sambo:
    'Пробел: борьба и стоп. Красный: Z — 4 балла, X — 2 балла, C — 1 балл, V — предупреждение. Синий: N, M, «,», «.» Цифры 1–4 и 7–0 тоже работают.',
  games:
    'Пробел: старт и стоп. Клавиша Z — балл красному, N — балл синему (цифры 1 и 7 тоже работают). В «Борьбе за поясок» 3 балла — досрочная победа, схватка останавливается сама. Наказания: 1-е — замечание (З), 2-е — 1П, 3-е — 2П; за 1П сопернику +1 балл, за 2П ещё +2. Когда время закончится, побеждает тот, у кого больше баллов; при равенстве — у кого меньше наказаний, затем решение судей.',
};

/** How the bout was won, as the bout record's result column says it (the engine holds the table). */
export const winDescription = (type: unknown): string => (typeof type === 'string' && JE().WIN_DESCRIPTIONS[type]) || '';

/** The colour letter of a side in the bout record: "Б"/"К" for side a, "С" for side b. */
export const sideLetter = (sport: PanelSport, side: 'a' | 'b'): string => (side === 'b' ? 'С' : sport === 'judo' ? 'Б' : 'К');

/** The sport of a bout: its own rule set, else the tournament's. */
export const boutSport = (s: Pick<BoutState, 'sport'> | null, tournament: SportId | string | undefined): PanelSport =>
  panelSport(s?.sport ?? tournament);

/** m:ss of whole seconds rounded down (stopwatches, hold seconds). */
export function fmtDown(ms: number): string {
  const sec = Math.max(0, Math.floor((Number.isFinite(ms) ? ms : 0) / 1000));
  return `${Math.floor(sec / 60)}:${String(sec % 60).padStart(2, '0')}`;
}

/** m:ss of whole seconds rounded to the nearest (the marks of the bout record). */
export function fmtNearest(ms: number): string {
  const sec = Math.max(0, Math.round((Number.isFinite(ms) ? ms : 0) / 1000));
  return `${Math.floor(sec / 60)}:${String(sec % 60).padStart(2, '0')}`;
}
