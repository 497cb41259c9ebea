// The award group's reading of the tournament and the diploma template. Pure: categories ready to
// be awarded, awarded and still running; the template with its defaults, its numbers kept within
// the page; the values and texts of the diploma fields.
import { JE, type Athlete, type Category, type EffectiveSettings, type Settings } from '../foundation';

type Entry = ReturnType<ReturnType<typeof JE>['categoryList']>[number];
type PlaceRow = ReturnType<ReturnType<typeof JE>['computePlaces']>['rows'][number];

export interface CatState {
  cat: Entry;
  rows: PlaceRow[];
  finished: boolean;
  done: number;
  total: number;
}

export interface AwardStates {
  ready: CatState[];
  awarded: CatState[];
  running: CatState[];
  /** Categories with place rows (the diploma list), in list order. */
  withPlaces: CatState[];
}

const memo = new WeakMap<object, { s: object; athletes: object; v: AwardStates }>();

export function awardStates(athletes: Readonly<Record<string, Athlete>>, cats: Readonly<Record<string, Category>>, s: EffectiveSettings): AwardStates {
  const hit = memo.get(cats);
  if (hit && hit.s === s && hit.athletes === athletes) return hit.v;
  const J = JE();
  const v: AwardStates = { ready: [], awarded: [], running: [], withPlaces: [] };
  for (const cat of J.categoryList(athletes, cats, s)) {
    if (!J.isDrawn(cat) || J.isTeamCategory(cat)) continue;
    const p = J.computePlaces(cat, s);
    const prog = J.categoryProgress(cat, s);
    const st: CatState = { cat, rows: p.rows, finished: p.finished, done: prog.done, total: prog.total };
    if (p.rows.length) v.withPlaces.push(st);
    if (p.finished && typeof cat.awarded === 'number') v.awarded.push(st);
    else if (p.finished && p.rows.length) v.ready.push(st);
    else v.running.push(st);
  }
  v.awarded.sort((a, b) => Number(b.cat.awarded) - Number(a.cat.awarded));
  memo.set(cats, { s, athletes, v });
  return v;
}

export const byPlace = (a: PlaceRow, b: PlaceRow): number => a.place - b.place || (a.sub ?? 0) - (b.sub ?? 0);

/** Places 1–3 ordered by place and sub-place. */
export const podium = (rows: readonly PlaceRow[]): PlaceRow[] => rows.filter((r) => r.place >= 1 && r.place <= 3).sort(byPlace);

// ---------------------------------------------------------------- the diploma template

export const FIELD_KEYS = ['tour', 'place', 'name', 'age', 'weight', 'team', 'coach', 'city', 'date', 'free'] as const;
export type FieldKey = (typeof FIELD_KEYS)[number];
export type Align = 'c' | 'l' | 'r';

export interface DipField {
  on: boolean;
  x: number;
  y: number;
  size: number;
  bold: boolean;
  align: Align;
  pre: string;
  suf: string;
  text: string;
}

export interface DipTemplate {
  rev: boolean;
  orient: 'port' | 'land';
  font: 'times' | 'golos' | 'arial';
  dx: number;
  dy: number;
  upper: boolean;
  fields: Record<FieldKey, DipField>;
}

export const FIELD_LABELS: Readonly<Record<FieldKey, string>> = {
  tour: 'Название соревнования',
  place: 'Место',
  name: 'Фамилия Имя',
  age: 'Возрастная группа',
  weight: 'Весовая категория',
  team: 'Команда',
  coach: 'Тренер',
  city: 'Место проведения',
  date: 'Дата',
  free: 'Свой текст',
};

const f = (on: boolean, x: number, y: number, size: number, bold: boolean, align: Align, pre = '', suf = ''): DipField => ({ on, x, y, size, bold, align, pre, suf, text: '' });

export const FIELD_DEFAULTS: Readonly<Record<FieldKey, DipField>> = {
  tour: f(false, 105, 88, 16, false, 'c'),
  place: f(true, 105, 112, 40, true, 'c', '', ' место'),
  name: f(true, 105, 138, 28, true, 'c'),
  age: f(true, 105, 158, 16, false, 'c'),
  weight: f(true, 105, 168, 16, false, 'c', 'весовая категория '),
  team: f(true, 105, 180, 14, false, 'c'),
  coach: f(false, 105, 190, 14, false, 'c', 'Тренер: '),
  city: f(false, 105, 255, 12, false, 'c'),
  date: f(false, 30, 270, 12, false, 'l'),
  free: f(false, 105, 230, 14, false, 'c'),
};

export const FONTS: Readonly<Record<DipTemplate['font'], { label: string; css: string }>> = {
  times: { label: 'Times New Roman', css: '"Times New Roman", Times, "Liberation Serif", serif' },
  golos: { label: 'Golos Text (как в программе)', css: '"Golos Text", "Segoe UI", Arial, sans-serif' },
  arial: { label: 'Arial', css: 'Arial, "Liberation Sans", Helvetica, sans-serif' },
};

export const pageSize = (orient: DipTemplate['orient']): { w: number; h: number } => (orient === 'land' ? { w: 297, h: 210 } : { w: 210, h: 297 });

/** A number from input: commas read as points, anything unreadable is `fallback`. */
export function num(v: unknown, fallback = 0): number {
  if (typeof v === 'number') return Number.isFinite(v) ? v : fallback;
  const t = String(v ?? '').trim().replace(',', '.');
  const n = t ? Number(t) : NaN;
  return Number.isFinite(n) ? n : fallback;
}

const clamp = (n: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, n));
const half = (n: number): number => Math.round(n * 2) / 2;
const text = (v: unknown, fallback: string): string => (typeof v === 'string' ? v : fallback);

/** The printer shift is at most this many millimetres either way. */
export const SHIFT_MAX = 50;

/** The template as stored, with the defaults filled in and every number kept within the page. */
export function readTemplate(raw: unknown): DipTemplate {
  const d = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  const orient = d.orient === 'land' ? 'land' : 'port';
  const font = d.font === 'golos' || d.font === 'arial' ? d.font : 'times';
  const page = pageSize(orient);
  const stored = (d.fields && typeof d.fields === 'object' ? d.fields : {}) as Record<string, Record<string, unknown> | undefined>;
  const fields = {} as Record<FieldKey, DipField>;
  for (const k of FIELD_KEYS) {
    const def = FIELD_DEFAULTS[k];
    const o = stored[k] && typeof stored[k] === 'object' ? stored[k]! : {};
    const align = o.align === 'l' || o.align === 'r' || o.align === 'c' ? o.align : def.align;
    fields[k] = {
      on: typeof o.on === 'boolean' ? o.on : def.on,
      x: clamp(num(o.x, def.x), 0, page.w),
      y: clamp(num(o.y, def.y), 0, page.h),
      size: clamp(num(o.size, def.size), 4, 120),
      bold: typeof o.bold === 'boolean' ? o.bold : def.bold,
      align,
      pre: text(o.pre, def.pre),
      suf: text(o.suf, def.suf),
      text: text(o.text, def.text),
    };
  }
  return {
    rev: d.rev !== false,
    orient,
    font,
    dx: clamp(num(d.dx, 0), -SHIFT_MAX, SHIFT_MAX),
    dy: clamp(num(d.dy, 0), -SHIFT_MAX, SHIFT_MAX),
    upper: d.upper === true,
    fields,
  };
}

/** The stored template with one field's overrides changed (positions rounded to 0.5 mm and kept on the page). */
export function withField(raw: unknown, key: FieldKey, change: Partial<DipField>): Record<string, unknown> {
  const d = { ...((raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>) };
  const t = readTemplate(d);
  const page = pageSize(t.orient);
  const c: Partial<DipField> = { ...change };
  if (c.x !== undefined) c.x = clamp(half(num(c.x, t.fields[key].x)), 0, page.w);
  if (c.y !== undefined) c.y = clamp(half(num(c.y, t.fields[key].y)), 0, page.h);
  if (c.size !== undefined) c.size = clamp(num(c.size, t.fields[key].size), 4, 120);
  const fields = { ...((d.fields && typeof d.fields === 'object' ? d.fields : {}) as Record<string, unknown>) };
  fields[key] = { ...((fields[key] as object) ?? {}), ...c };
  d.fields = fields;
  return d;
}

// ---------------------------------------------------------------- values of the fields

const GENDER_PART = /^(м|ж|mix)$/i;

/** The age part of a category title: without its last part (the weight) and a gender part before it. */
export function agePart(title: string): string {
  const parts = title.split(',').map((p) => p.trim()).filter(Boolean);
  parts.pop();
  if (parts.length && GENDER_PART.test(parts[parts.length - 1]!)) parts.pop();
  return parts.join(', ');
}

/** The weight part of a category title without a trailing "кг" (with or without a full stop). */
export function weightPart(title: string): string {
  const parts = title.split(',').map((p) => p.trim()).filter(Boolean);
  return (parts[parts.length - 1] ?? '').replace(/\s*кг\.?$/i, '').trim();
}

function ddmmyyyy(date: unknown): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(date ?? '').trim());
  return m ? `${m[3]}.${m[2]}.${m[1]}` : '';
}

export type FieldValues = Record<FieldKey, string>;

export function fieldValues(s: Settings, title: string, row: { place: number } | null, a: Partial<Athlete> | null): FieldValues {
  return {
    tour: String(s.name ?? '').trim(),
    place: row ? String(row.place) : '',
    name: String(a?.name ?? '').trim().replace(/\s+/g, ' '),
    age: agePart(title),
    weight: weightPart(title),
    team: String(a?.club ?? '').trim(),
    coach: String(a?.coach ?? '').trim(),
    city: [s.place, s.address].map((x) => String(x ?? '').trim()).filter(Boolean).join(', '),
    date: ddmmyyyy(s.date),
    free: '',
  };
}

/** Sample values for the sheet and the test page before any category has places. */
export function sampleValues(s: Settings): FieldValues {
  return { ...fieldValues(s, '2012–2013 г.р., М, 46 кг', { place: 1 }, { name: 'Иванов Иван', club: 'СШ «Олимп»', coach: 'Петров П.П.' }) };
}

/** What a field prints: its own text for `free`, else text before + value (+ text after for the place); "" without a value. */
export function fieldText(key: FieldKey, fd: DipField, value: string, upper: boolean): string {
  if (key === 'free') return fd.text;
  if (!value) return '';
  let t = fd.pre + value + (key === 'place' ? fd.suf : '');
  if (upper && (key === 'place' || key === 'name')) t = t.toUpperCase();
  return t;
}

/** The place rows chosen for diplomas, ordered for printing (3, 3, 2, 1 with `rev`). */
export function printRows(rows: readonly PlaceRow[], chosen: (id: string, row: PlaceRow) => boolean, rev: boolean): PlaceRow[] {
  const out = [...rows].sort(byPlace).filter((r) => chosen(r.id, r));
  return rev ? out.reverse() : out;
}
