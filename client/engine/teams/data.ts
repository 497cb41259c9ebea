// The team data of the settings as every screen reads it, and the weights of a team match.
// Memoised by the identity of the settings' `teams` member.
import type { AgeGroup, Settings } from '../../model/documents';
import { randomBase36 } from '../../model/ids';
import { normWeight, weightLabel, weightList } from '../athletes';
import type { Team, TeamDraw, TeamSettings, TeamSystem } from './types';

const SYSTEMS: readonly TeamSystem[] = ['ko', 'repf', 'repfin'];
const EMPTY_TEAMS: Readonly<Record<string, unknown>> = Object.freeze({});

const obj = (v: unknown): Record<string, unknown> | null => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : null);

function readTeams(list: unknown): Team[] {
  const out: Team[] = [];
  const seen = new Set<string>();
  for (const t of Array.isArray(list) ? list : []) {
    const o = obj(t);
    if (!o || typeof o.id !== 'string' || !o.id || seen.has(o.id)) continue;
    seen.add(o.id);
    const name = typeof o.name === 'string' ? o.name : '';
    out.push({ id: o.id, name, club: typeof o.club === 'string' ? o.club : name });
  }
  return out;
}

function readDraw(d: unknown): TeamDraw | null {
  const o = obj(d);
  if (!o || !Array.isArray(o.slots) || !Array.isArray(o.matches)) return null;
  const drawnAt = Number(o.drawnAt);
  return { ...(o as unknown as TeamDraw), drawnAt: Number.isFinite(drawnAt) && drawnAt > 0 ? drawnAt : 1 };
}

function readTat(t: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  for (const [k, v] of Object.entries(obj(t) ?? {})) {
    const m = Math.floor(Number(v));
    if (Number.isFinite(m) && m > 0) out[k] = m;
  }
  return out;
}

const cache = new WeakMap<object, { ages: unknown; value: TeamSettings }>();

/** The stored `teams` member (or {}), for editors that write it back whole. */
export function storedTeams(settings: Pick<Settings, 'teams'> | null | undefined): Record<string, unknown> {
  return obj(settings?.teams) ?? EMPTY_TEAMS;
}

/** The team data with its defaults: system "ko", the first age group, boys. */
export function teamData(settings: Pick<Settings, 'teams' | 'ages'> | null | undefined): TeamSettings {
  const raw = storedTeams(settings);
  const ages = settings?.ages;
  const hit = cache.get(raw);
  if (hit && hit.ages === ages) return hit.value;
  const list = Array.isArray(ages) ? ages : [];
  const sys = SYSTEMS.includes(raw.sys as TeamSystem) ? (raw.sys as TeamSystem) : 'ko';
  const age = typeof raw.age === 'string' && list.some((a) => a?.id === raw.age) ? raw.age : (list[0]?.id ?? '');
  const value: TeamSettings = Object.freeze({
    sys,
    age,
    g: raw.g === 'f' ? 'f' : 'm',
    w: Array.isArray(raw.w) ? raw.w.map((x) => normWeight(x)).filter(Boolean) : [],
    list: readTeams(raw.list),
    draw: readDraw(raw.draw),
    tat: readTat(raw.tat),
  }) as TeamSettings;
  cache.set(raw, { ages, value });
  return value;
}

/** Weight text → number for sorting: "+" weights half a kilogram above their number. */
export function weightKey(w: string): number {
  const n = parseFloat(w.replace(',', '.'));
  return (Number.isFinite(n) ? n : 0) + (w.endsWith('+') ? 0.5 : 0);
}

export function teamAgeGroup(settings: Pick<Settings, 'teams' | 'ages'>): AgeGroup | null {
  const id = teamData(settings).age;
  return (Array.isArray(settings.ages) ? settings.ages : []).find((a) => a?.id === id) ?? null;
}

/** Every weight of the age group and gender, lightest first. */
export function allTeamWeights(settings: Pick<Settings, 'teams' | 'ages'>, g?: 'm' | 'f', ageId?: string): string[] {
  const t = teamData(settings);
  const id = ageId ?? t.age;
  const group = (Array.isArray(settings.ages) ? settings.ages : []).find((a) => a?.id === id);
  if (!group) return [];
  const out: string[] = [];
  for (const w of weightList(group, (g ?? t.g) === 'f' ? 'f' : 'm')) {
    const n = normWeight(w);
    if (n && !out.includes(n)) out.push(n);
  }
  return out.sort((x, y) => weightKey(x) - weightKey(y));
}

const weightsCache = new WeakMap<object, { teams: unknown; value: readonly string[] }>();

/** The weights of a team match: the chosen ones (all when none is chosen), lightest first. */
export function teamWeights(settings: Pick<Settings, 'teams' | 'ages'>): readonly string[] {
  const ages = Array.isArray(settings.ages) ? settings.ages : null;
  const key = ages ?? EMPTY_TEAMS;
  const hit = weightsCache.get(key);
  if (hit && hit.teams === settings.teams) return hit.value;
  const t = teamData(settings);
  const all = allTeamWeights(settings);
  const value = Object.freeze(t.w.length ? all.filter((w) => t.w.includes(w)) : all);
  weightsCache.set(key, { teams: settings.teams, value });
  return value;
}

export { weightLabel };

/** The name of a team, or "" for an unknown id. */
export function teamName(settings: Pick<Settings, 'teams' | 'ages'>, id: unknown): string {
  return teamData(settings).list.find((t) => t.id === id)?.name ?? '';
}

/** Team id for a new team: "k" and 7 random base-36 characters. */
export function newTeamId(): string {
  return `k${randomBase36(7)}`;
}

/** The id of the stored document of a team match of the draw made at `drawnAt`. */
export function teamMatchDocId(drawnAt: number, matchId: string): string {
  return `komv-${Math.floor(drawnAt).toString(36)}-${matchId}`;
}
