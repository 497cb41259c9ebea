// The schedule settings as the queue and the estimates read them: every value checked, every
// missing one the sport's default, so a damaged settings document never stalls a mat.
import type { AgeGroup, Settings } from '../../model/documents';

export type Reglament = 'during' | 'bronze_during' | 'end_both';
export type MatOrder = 'rounds' | 'cats';

/** The final-block regulations with the labels the settings form shows. */
export const REGLAMENTS: readonly { key: Reglament; label: string }[] = Object.freeze([
  { key: 'during', label: 'Схватки за 3-е место и за 1-е место — по ходу соревнования' },
  { key: 'bronze_during', label: 'Схватки за 3-е место — по ходу соревнования, за 1-е место — отдельно в конце соревнований' },
  { key: 'end_both', label: 'Схватки за 3-е место и за 1-е место — отдельно в конце соревнований' },
]);

export const MAT_ORDERS: readonly { key: MatOrder; label: string }[] = Object.freeze([
  { key: 'rounds', label: 'Круг за кругом во всех категориях: 1/32 во всех, потом 1/16 и дальше' },
  { key: 'cats', label: 'Категория за категорией: одна весовая целиком, потом следующая' },
]);

/** Bout time of an age group without a usable one, s. */
export const DEFAULT_BOUT_S = 240;
export const DEFAULT_GAP_MIN = 0.5;
/** Rest is counted in started half-minutes. */
export const HALF_MINUTE_MS = 30_000;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function reglamentOf(settings: Pick<Settings, 'reglament'> | null | undefined): Reglament {
  const r = settings?.reglament;
  return r === 'bronze_during' || r === 'end_both' ? r : 'during';
}

export function reglamentLabel(settings: Pick<Settings, 'reglament'> | null | undefined): string {
  const key = reglamentOf(settings);
  return REGLAMENTS.find((r) => r.key === key)!.label;
}

/** The games have no choice of order: their stages already run one after the other. */
export function matOrderOf(settings: Pick<Settings, 'matOrder' | 'sport'> | null | undefined): MatOrder {
  return settings?.matOrder === 'cats' && settings?.sport !== 'games' ? 'cats' : 'rounds';
}

/** The number of mats, 1..8. */
export function matCount(settings: Pick<Settings, 'tatami'> | null | undefined): number {
  const n = Math.floor(Number(settings?.tatami));
  return Number.isFinite(n) ? Math.max(1, Math.min(8, n)) : 1;
}

/** Minimum rest in ms; 0 = no rule. */
export function minRestMs(settings: Pick<Settings, 'minRest' | 'sport'> | null | undefined): number {
  const v = settings?.minRest;
  const min = finite(v) ? v : settings?.sport === 'games' ? 3 : 10;
  return min > 0 ? Math.round(min * 60_000) : 0;
}

/** Minutes added to every bout for calling and changing pairs. */
export function gapMin(settings: Pick<Settings, 'gap'> | null | undefined): number {
  const v = settings?.gap;
  return finite(v) && v >= 0 ? v : DEFAULT_GAP_MIN;
}

export function ageGroupOf(settings: Pick<Settings, 'ages'> | null | undefined, age: unknown): AgeGroup | undefined {
  const ages = Array.isArray(settings?.ages) ? settings.ages : [];
  return ages.find((g) => !!g && g.id === age);
}

/** Bout time of a category's age group, s (never zero: a zero would make every estimate empty). */
export function boutSeconds(settings: Pick<Settings, 'ages'> | null | undefined, age: unknown): number {
  const t = ageGroupOf(settings, age)?.time;
  return finite(t) && t > 0 ? t : DEFAULT_BOUT_S;
}

/** Minutes one bout of the age group takes in estimates: bout time plus the gap. */
export function boutMinutes(settings: Pick<Settings, 'ages' | 'gap'> | null | undefined, age: unknown): number {
  return boutSeconds(settings, age) / 60 + gapMin(settings);
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/**
 * The start of an age group's bouts as a time (ms): its "HH:MM" on the tournament date, or on
 * the local date of `now` when the date is not set. Null when the group has no start.
 */
export function groupStartAt(settings: Pick<Settings, 'ages' | 'date'> | null | undefined, age: unknown, now: number): number | null {
  const m = /^\s*(\d{1,2})[:.](\d{2})/.exec(String(ageGroupOf(settings, age)?.start ?? ''));
  if (!m) return null;
  const h = Number(m[1]);
  const min = Number(m[2]);
  if (h > 23 || min > 59) return null;
  let d = /^\s*(\d{4})-(\d{2})-(\d{2})/.exec(typeof settings?.date === 'string' ? settings.date : '');
  if (!d) {
    const t = new Date(now);
    d = /^(\d{4})-(\d{2})-(\d{2})$/.exec(`${t.getFullYear()}-${pad2(t.getMonth() + 1)}-${pad2(t.getDate())}`);
  }
  return new Date(Number(d![1]), Number(d![2]) - 1, Number(d![3]), h, min).getTime();
}

/** True when some age group has a start time: only then are start times expected. */
export function anyGroupStart(settings: Pick<Settings, 'ages'> | null | undefined): boolean {
  const ages = Array.isArray(settings?.ages) ? settings.ages : [];
  return ages.some((g) => !!g && /^\s*\d{1,2}[:.]\d{2}/.test(String(g.start ?? '')));
}

/** "25 мин", "1 ч 05 мин". */
export function fmtDuration(minutes: number): string {
  const total = Number.isFinite(minutes) && minutes > 0 ? Math.round(minutes) : 0;
  if (total < 60) return `${total} мин`;
  return `${Math.floor(total / 60)} ч ${pad2(total % 60)} мин`;
}
