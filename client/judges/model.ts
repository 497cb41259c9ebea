// The panel of judges as the screens read it: positions, categories, the crews of the mats and
// the referees of finals. Pure functions of the settings document (no DOM, no store).
//
// Crews and final assignments refer to a judge by the judge's `id`, so that two judges of one name
// stay two and a renamed judge keeps his places. Older documents refer by name and carry judges
// without ids: such a reference is resolved by name, and every save of the list gives ids and turns
// name references into ids. A crew write alone (the head judge may change only the crews) refers to
// an id-less judge by his name, so it never has to touch the list.
import type { JudgeRecord, MatCrew, Settings } from '../foundation';

export const ROLE_CHIEF = 'Главный судья соревнований';
export const ROLE_DEPUTY = 'Зам. главного судьи';
export const ROLE_SECRETARY = 'Главный секретарь';
export const ROLE_DEPUTY_SECRETARY = 'Зам. главного секретаря';
export const ROLE_MAT_HEAD = 'Руководитель ковра';
export const ROLE_ARBITER = 'Арбитр';
export const ROLE_TIMER = 'Судья-секундометрист';
export const ROLE_DOCTOR = 'Врач соревнований';

/** The positions in the order of seniority. */
export const POSITIONS = [
  ROLE_CHIEF,
  ROLE_DEPUTY,
  ROLE_SECRETARY,
  ROLE_DEPUTY_SECRETARY,
  'Судья на взвешивании',
  ROLE_MAT_HEAD,
  ROLE_ARBITER,
  ROLE_TIMER,
  'Судья-информатор',
  ROLE_DOCTOR,
] as const;

/** Older position texts and what they are read as. */
export const OLD_POSITIONS: Readonly<Record<string, string>> = { Судья: '', 'Судья-секретарь': ROLE_TIMER };

/** Referee categories in rank order ("" is none, shown "—"). */
export const CATEGORIES = ['', 'ВК', '1К', '2К', '3К', 'ЮС'] as const;

export const CHIEF_OFFICIALS: ReadonlySet<string> = new Set([ROLE_CHIEF, ROLE_DEPUTY, ROLE_SECRETARY, ROLE_DEPUTY_SECRETARY, ROLE_DOCTOR]);
export const NOT_FOR_FINALS: ReadonlySet<string> = new Set([ROLE_SECRETARY, ROLE_DEPUTY_SECRETARY, ROLE_TIMER, 'Судья-информатор', ROLE_DOCTOR]);

export const CREW_KEYS = ['chief', 'ref', 'side', 'sec'] as const;
export type CrewKey = (typeof CREW_KEYS)[number];
export const CREW_MIN: Readonly<Record<CrewKey, number>> = { chief: 1, ref: 2, side: 2, sec: 1 };

export function crewTitles(sport: string): Record<CrewKey, string> {
  const judo = sport === 'judo';
  return {
    chief: judo ? 'Руководитель татами' : 'Руководитель ковра',
    ref: judo ? 'Рефери' : 'Арбитр',
    side: judo ? 'Судья' : 'Боковой судья',
    sec: 'Судья-секундометрист',
  };
}

/** A judge as the screens use him: `id` is stored, or for an older record without one "~" + index. */
export interface Judge {
  id: string;
  /** The stored id, or "" for an older record. */
  stored: string;
  name: string;
  role: string;
  cat: string;
  city: string;
  org: string;
  index: number;
}

/** Mat number → crew role → the references in its places ("" for an empty place). */
export type Crews = Record<number, Record<CrewKey, string[]>>;

const str = (v: unknown): string => (typeof v === 'string' ? v : v === null || v === undefined ? '' : String(v)).trim();

/** A position as stored, older texts read as today's. */
export function readPosition(role: unknown): string {
  const r = str(role);
  return Object.prototype.hasOwnProperty.call(OLD_POSITIONS, r) ? OLD_POSITIONS[r]! : r;
}

/** Names compared as the same person: case ignored, "ё" read as "е", white space collapsed. */
export function nameKey(name: unknown): string {
  return str(name).toLowerCase().replace(/ё/g, 'е').replace(/\s+/g, ' ');
}

const memo = new WeakMap<object, View>();

interface View {
  judges: Judge[];
  byId: Map<string, Judge>;
  byName: Map<string, Judge>;
  crews: Crews;
  place: Map<string, { mat: number; key: CrewKey }>;
}

/** The judges' list: the stored one, or the tournament's chief judge and secretary before any list exists. */
function readJudges(s: Settings): Judge[] {
  if (Array.isArray(s.judges)) {
    return s.judges
      .filter((j): j is JudgeRecord => !!j && typeof j === 'object')
      .map((j, index) => {
        const stored = str(j.id);
        return { id: stored || `~${index}`, stored, name: str(j.name), role: readPosition(j.role), cat: str(j.cat), city: str(j.city), org: str(j.org), index };
      });
  }
  const out: Judge[] = [];
  const add = (name: string, role: string) => {
    if (name) out.push({ id: `~${out.length}`, stored: '', name, role, cat: '', city: '', org: '', index: out.length });
  };
  add(str(s.judge), ROLE_CHIEF);
  add(str(s.secretary), ROLE_SECRETARY);
  return out;
}

function view(s: Settings): View {
  const hit = memo.get(s);
  if (hit) return hit;
  const judges = readJudges(s);
  const byId = new Map(judges.map((j) => [j.id, j] as const));
  const byName = new Map<string, Judge>();
  for (const j of judges) if (j.name && !byName.has(j.name)) byName.set(j.name, j);
  const v: View = { judges, byId, byName, crews: {}, place: new Map() };
  v.crews = readCrews(s, v);
  for (const [mat, crew] of Object.entries(v.crews))
    for (const k of CREW_KEYS)
      for (const ref of crew[k]) {
        const j = resolveIn(v, ref);
        if (j && !v.place.has(j.id)) v.place.set(j.id, { mat: Number(mat), key: k });
      }
  memo.set(s, v);
  return v;
}

function resolveIn(v: View, ref: unknown): Judge | null {
  const r = str(ref);
  if (!r) return null;
  return v.byId.get(r) ?? v.byName.get(r) ?? null;
}

export function judgesOf(s: Settings): Judge[] {
  return view(s).judges;
}

/** The judge a stored reference (id, or a name in older documents) stands for. */
export function resolveJudge(s: Settings, ref: unknown): Judge | null {
  return resolveIn(view(s), ref);
}

/** What a crew or final place stores for a judge (his id; an older record's name). */
export const refOf = (j: Judge): string => j.stored || j.name;

/** The name shown for a reference: the judge's name, or an unknown reference as written. */
export function refName(s: Settings, ref: unknown): string {
  const j = resolveJudge(s, ref);
  if (j) return j.name;
  const r = str(ref);
  return r.startsWith('~') || /^j[0-9a-z]{8,}$/.test(r) ? '' : r;
}

export function matCount(s: Settings): number {
  const n = Math.floor(Number(s.tatami));
  return n >= 1 ? Math.min(n, 20) : 1;
}

function padded(list: unknown, min: number): string[] {
  const out = Array.isArray(list) ? list.map(str) : [];
  while (out.length < min) out.push('');
  return out;
}

function emptyCrew(): Record<CrewKey, string[]> {
  return { chief: padded(null, 1), ref: padded(null, 2), side: padded(null, 2), sec: padded(null, 1) };
}

/** Every mat's crew padded to the minimum places: the stored crews, else those of older `mat` marks. */
function readCrews(s: Settings, v: View): Crews {
  const out: Crews = {};
  const mats = matCount(s);
  for (let m = 1; m <= mats; m++) out[m] = emptyCrew();
  const stored = s.matCrew && typeof s.matCrew === 'object' ? s.matCrew : null;
  if (stored) {
    for (const [key, crew] of Object.entries(stored)) {
      const m = Number(key);
      if (!Number.isInteger(m) || m < 1 || !crew || typeof crew !== 'object') continue;
      const c = crew as MatCrew;
      out[m] = { chief: padded(c.chief, 1), ref: padded(c.ref, 2), side: padded(c.side, 2), sec: padded(c.sec, 1) };
    }
    return out;
  }
  // Older lists marked a judge's mat on the record itself.
  const raw = Array.isArray(s.judges) ? s.judges : [];
  for (const j of v.judges) {
    const m = Math.floor(Number((raw[j.index] as JudgeRecord | undefined)?.mat));
    if (!j.name || !(m >= 1) || CHIEF_OFFICIALS.has(j.role)) continue;
    out[m] ??= emptyCrew();
    const key: CrewKey = j.role === ROLE_MAT_HEAD ? 'chief' : 'side';
    const list = out[m]![key];
    const free = list.indexOf('');
    if (free >= 0) list[free] = refOf(j);
    else list.push(refOf(j));
  }
  return out;
}

export function crewsOf(s: Settings): Crews {
  return view(s).crews;
}

/** The judges of one mat by crew role (empty places left out), with the sport's titles. */
export function matCrewList(s: Settings & { sport: string }, mat: number): Array<{ key: CrewKey; title: string; judges: Judge[] }> {
  const crew = crewsOf(s)[mat];
  if (!crew) return [];
  const titles = crewTitles(s.sport);
  return CREW_KEYS.map((key) => ({ key, title: titles[key], judges: crew[key].map((r) => resolveJudge(s, r)).filter((j): j is Judge => !!j && !!j.name) }));
}

/** Where a judge stands in the crews: the first place found, or null. */
export function crewPlace(s: Settings & { sport: string }, judgeId: string): { mat: number; key: CrewKey; title: string } | null {
  const p = view(s).place.get(judgeId);
  return p ? { ...p, title: crewTitles(s.sport)[p.key] } : null;
}

/** The role a document shows for a judge. */
export function documentRole(s: Settings & { sport: string }, j: Judge): string {
  const p = crewPlace(s, j.id);
  if (j.role && (!p || j.role !== p.title)) return j.role;
  if (p) return `${p.title}, татами №${p.mat}`;
  return 'Судья';
}

/** Judges with a name who are not chief officials and stand in no crew. */
export function freeJudges(s: Settings): Judge[] {
  const v = view(s);
  return v.judges.filter((j) => j.name && !CHIEF_OFFICIALS.has(j.role) && !v.place.has(j.id));
}

/** The crews as stored: mat → role → references (trailing empty places beyond the minimum dropped). */
export function crewsForSave(crews: Crews): Record<string, MatCrew> {
  const out: Record<string, MatCrew> = {};
  for (const [m, crew] of Object.entries(crews)) {
    const c: MatCrew = {};
    for (const k of CREW_KEYS) {
      const list = [...crew[k]];
      while (list.length > CREW_MIN[k] && list[list.length - 1] === '') list.pop();
      c[k] = list;
    }
    out[m] = c;
  }
  return out;
}

function cloneCrews(c: Crews): Crews {
  const out: Crews = {};
  for (const [m, crew] of Object.entries(c)) out[Number(m)] = { chief: [...crew.chief], ref: [...crew.ref], side: [...crew.side], sec: [...crew.sec] };
  return out;
}

/**
 * Puts a judge into one place of a mat's crew, clearing every other place that held him. Returns
 * the new crews and the mat he came from (null when he stood on this mat or nowhere).
 */
export function setCrewPlace(s: Settings, mat: number, key: CrewKey, index: number, judgeId: string): { crews: Crews; from: number | null } {
  const crews = cloneCrews(crewsOf(s));
  crews[mat] ??= emptyCrew();
  const j = judgeId ? resolveJudge(s, judgeId) : null;
  let from: number | null = null;
  if (j) {
    for (const [m, crew] of Object.entries(crews))
      for (const k of CREW_KEYS)
        crew[k] = crew[k].map((r, i) => {
          if (resolveJudge(s, r)?.id !== j.id || (Number(m) === mat && k === key && i === index)) return r;
          if (Number(m) !== mat) from = Number(m);
          return '';
        });
  }
  const list = crews[mat]![key];
  while (list.length <= index) list.push('');
  list[index] = j ? refOf(j) : '';
  return { crews, from };
}

export function addCrewPlace(s: Settings, mat: number, key: CrewKey): Crews {
  const crews = cloneCrews(crewsOf(s));
  (crews[mat] ??= emptyCrew())[key].push('');
  return crews;
}

/** Removes a place beyond the minimum. */
export function removeCrewPlace(s: Settings, mat: number, key: CrewKey, index: number): Crews {
  const crews = cloneCrews(crewsOf(s));
  const list = crews[mat]?.[key];
  if (list && index >= CREW_MIN[key] && index < list.length) list.splice(index, 1);
  return crews;
}

/** The derived officials' fields of the settings, from a list of judges. */
export function derivedOfficials(list: readonly Pick<JudgeRecord, 'name' | 'role'>[]): { judge: string; deputy: string; secretary: string } {
  const named = list.filter((j) => str(j.name));
  const of = (role: string) => named.filter((j) => readPosition(j.role) === role).map((j) => str(j.name));
  return { judge: of(ROLE_CHIEF)[0] ?? '', deputy: of(ROLE_DEPUTY).join(', '), secretary: of(ROLE_SECRETARY)[0] ?? '' };
}

/**
 * The settings with a new judges' list: every judge given an id, the officials derived again, and
 * the crews and finals turned from older references (a name, or "~" + index of an id-less record
 * carried in `id` by the editor) into ids. A name no longer in the list stays as written.
 */
export function withJudges<T extends Settings>(s: T, list: readonly JudgeRecord[], newId: () => string): T {
  const before = view(s);
  const ids = new Map<string, string>();
  const records: JudgeRecord[] = list.map((j) => {
    const rec: JudgeRecord = { ...j, name: str(j.name), role: str(j.role), cat: str(j.cat), city: str(j.city), org: str(j.org) };
    const old = str(j.id);
    if (!old || old.startsWith('~')) {
      rec.id = newId();
      const was = old ? before.byId.get(old) : undefined;
      if (was) {
        ids.set(was.id, String(rec.id));
        if (was.name && !ids.has(was.name)) ids.set(was.name, String(rec.id));
      }
    }
    return rec;
  });
  const conv = (ref: unknown): string => {
    const r = str(ref);
    return ids.get(r) ?? r;
  };
  const next: T = { ...s, judges: records, ...derivedOfficials(records) };
  const source = s.matCrew && typeof s.matCrew === 'object' ? s.matCrew : before.judges.some((j) => j.name) ? crewsForSave(before.crews) : null;
  if (source) {
    const crews: Record<string, MatCrew> = {};
    for (const [m, c] of Object.entries(source)) {
      if (!c || typeof c !== 'object') continue;
      const out: MatCrew = { ...c };
      for (const k of CREW_KEYS) if (Array.isArray(c[k])) out[k] = (c[k] as unknown[]).map(conv);
      crews[m] = out;
    }
    // Crews read from older `mat` marks are stored once there are any.
    if (s.matCrew || Object.values(crews).some((c) => CREW_KEYS.some((k) => (c[k] ?? []).some(Boolean)))) next.matCrew = crews;
  }
  if (s.finalRefs && typeof s.finalRefs === 'object') {
    next.finalRefs = Object.fromEntries(Object.entries(s.finalRefs).map(([k, v]) => [k, Array.isArray(v) ? v.map(conv) : v]));
  }
  return next;
}

/** A judge's record for saving, from a shown judge. */
export function recordOf(j: Judge, raw?: JudgeRecord): JudgeRecord {
  return { ...(raw ?? {}), id: j.id, name: j.name, role: j.role, cat: j.cat, city: j.city, org: j.org };
}

/** The records in list order for an editor (an id-less record carries "~" + index until saved). */
export function recordsOf(s: Settings): JudgeRecord[] {
  const raw = Array.isArray(s.judges) ? s.judges : [];
  return judgesOf(s).map((j) => recordOf(j, raw[j.index]));
}

/** The position a new row gets: the chief judge while nobody is one, then the deputy, else none. */
export function newRowPosition(s: Settings): string {
  const js = judgesOf(s);
  if (!js.some((j) => j.role === ROLE_CHIEF)) return ROLE_CHIEF;
  if (!js.some((j) => j.role === ROLE_DEPUTY)) return ROLE_DEPUTY;
  return '';
}
