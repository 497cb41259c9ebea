// The automatic copies kept in this browser: every 10 minutes, when the tournament changed since
// this page's last copy, a record is put first and the list is cut to three; when the storage
// refuses the list, the oldest records are dropped until it fits. The PIN hash is never kept.
import { buildSport, confirmDialog, JE, localKeys, saveFile, state, toast, type Athlete, type Category, type Settings } from '../foundation';
import { replaceTournament, type Data } from './save';

export const AUTO_KEEP = 3;
export const FILE_AUTO = 'avtokopiya-turnira.json';

export interface AutoCopy {
  name: string;
  date: string;
  place: string;
  sport: string;
  n: number;
  cats: number;
  bouts: number;
  at: number;
  data: { settings: Settings; athletes: Record<string, Athlete>; cats: Record<string, Category> };
}

const key = (): string => localKeys(buildSport()).autoCopies;

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

let cache: { raw: string | null; list: AutoCopy[] } | null = null;

/** The stored copies, newest first (read again only when the stored text changed). */
export function autoCopies(): AutoCopy[] {
  const raw = storage()?.getItem(key()) ?? null;
  if (cache && cache.raw === raw) return cache.list;
  let list: AutoCopy[] = [];
  try {
    const v: unknown = raw ? JSON.parse(raw) : [];
    if (Array.isArray(v)) list = v.filter((x): x is AutoCopy => !!x && typeof x === 'object' && typeof x.at === 'number' && !!x.data);
  } catch {
    list = [];
  }
  cache = { raw, list };
  return list;
}

/** Writes the list, dropping the oldest records while the storage refuses it. */
export function storeCopies(list: AutoCopy[]): AutoCopy[] {
  const s = storage();
  if (!s) return [];
  let kept = list.slice(0, AUTO_KEEP);
  for (;;) {
    try {
      if (kept.length) s.setItem(key(), JSON.stringify(kept));
      else s.removeItem(key());
      return kept;
    } catch {
      if (!kept.length) return kept;
      kept = kept.slice(0, -1);
    }
  }
}

let lastCopied: { settings: unknown; athletes: unknown; cats: unknown } | null = null;

/** One run of the 10-minute timer; true when a copy was made. */
export function autoCopyNow(now = Date.now()): boolean {
  const s = state.settings;
  if (!s || Object.keys(state.athletes).length === 0) return false;
  if (lastCopied && lastCopied.settings === s && lastCopied.athletes === state.athletes && lastCopied.cats === state.cats) return false;
  const J = JE();
  const data = { settings: J.withoutPin(s), athletes: state.athletes as Record<string, Athlete>, cats: state.cats as Record<string, Category> };
  storeCopies([{ ...J.tournamentSummary(data), at: now, data }, ...autoCopies()]);
  lastCopied = { settings: s, athletes: state.athletes, cats: state.cats };
  return true;
}

const p2 = (n: number): string => String(n).padStart(2, '0');
export function copyTime(at: number): string {
  const d = new Date(at);
  return `${p2(d.getDate())}.${p2(d.getMonth() + 1)} ${p2(d.getHours())}:${p2(d.getMinutes())}`;
}

function findCopy(at: unknown): AutoCopy | undefined {
  return autoCopies().find((c) => String(c.at) === String(at));
}

/** "Восстановить" of an automatic copy. */
export async function autoLoad(at: unknown): Promise<void> {
  const c = findCopy(at);
  if (!c) return;
  const time = copyTime(c.at);
  const done = Object.values(state.cats).reduce((n, cat) => n + (Array.isArray(cat?.matches) ? cat.matches.filter((m) => m && m.res).length : 0), 0);
  const q = `Вернуться к копии от ${time}? Нынешние данные турнира будут заменены: ${Object.keys(state.athletes).length} участников, ${done} проведённых схваток.`;
  if (!(await confirmDialog(q, 'Восстановить'))) return;
  const r = JE().readCopy(JSON.stringify(c.data), buildSport());
  if (!r.ok) {
    toast(r.error, 8000);
    return;
  }
  await replaceTournament(r.data as Data, 'Восстанавливаем');
  toast(`Турнир восстановлен из копии ${time}`);
}

/** "Скачать" of an automatic copy. */
export async function autoDl(at: unknown): Promise<void> {
  const c = findCopy(at);
  if (c) await saveFile(FILE_AUTO, JE().copyText(c.data));
}
