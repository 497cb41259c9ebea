// The team event as every screen reads it: the draw of teams with the stored team-match results,
// every team match with its lines and decision, the order of play, the team matches offered to
// the mats as pseudo-categories, and the places of teams. A pure function of the settings, the
// athletes and the `cats` collection, memoised by their identity.
import type { Athlete, Category, Settings } from '../../model/documents';
import type { Bout } from '../../model/category';
import { teamMatchCategoryId } from '../../model/ids';
import { computePlaces, type Places } from '../competition/places';
import { isAthlete, resolver } from '../competition/resolver';
import { teamData, teamMatchDocId, teamWeights } from './data';
import { decide, isComplete, lineViews, totalsOf } from './decide';
import type { LineRecord, Team, TeamMatchDoc, TeamMatchView, TeamResult, TeamSettings } from './types';
import { sameRules } from '../same-rules';

type Athletes = Readonly<Record<string, Athlete | undefined>>;
type Cats = Readonly<Record<string, Category | undefined>>;

export interface TeamPlaceRow {
  place: number;
  team: Team;
  /** Team matches won, bout wins and quality points over all its matches. */
  matchWins: number;
  boutWins: number;
  quality: number;
}

export interface TeamEvent {
  data: TeamSettings;
  weights: readonly string[];
  teams: ReadonlyMap<string, Team>;
  /** The draw of teams as a category, with the results of the team matches; null before the draw. */
  cat: Category | null;
  /** Every team match of the draw, in draw order. */
  matches: readonly TeamMatchView[];
  byId: ReadonlyMap<string, TeamMatchView>;
  /** Playable matches (neither bye nor void) in the order of play. */
  order: readonly TeamMatchView[];
  /** The team matches with a mat and both teams, as categories for the list and the mat queues. */
  pseudo: readonly Category[];
  places: Places;
  placeRows: readonly TeamPlaceRow[];
  /** Some team match has a result or a fought bout. */
  anyResults: boolean;
}

const obj = (v: unknown): Record<string, unknown> | null => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : null);

/** Order of play of the rounds: numbered rounds by number, repechage 0.5, bronze 1.7, the rest 9. */
export function roundKey(b: Bout): number {
  if (typeof b.round === 'number' && Number.isFinite(b.round)) return b.round;
  if (b.stage === 'rep') return 0.5;
  if (b.stage === 'bronze') return 1.7;
  return 9;
}

const boutNumber = (b: Bout, i: number): number => {
  const m = /^m(\d+)$/.exec(b.id);
  return m ? Number(m[1]) : i + 1;
};

/** The stored document of a team match of the current draw, when it is one. */
export function matchDoc(cats: Cats, data: TeamSettings, matchId: string): TeamMatchDoc | null {
  if (!data.draw) return null;
  const d = obj(cats?.[teamMatchDocId(data.draw.drawnAt, matchId)]);
  if (!d || d.kom !== matchId || d.teamDraw !== data.draw.drawnAt) return null;
  return d as unknown as TeamMatchDoc;
}

/** Lines and result of a match: its document, else what older tournaments kept in the settings. */
function storedOf(doc: TeamMatchDoc | null, legacy: Record<string, unknown>, bout: Bout): { lines: (LineRecord | null)[]; res: TeamResult | null } {
  if (doc) return { lines: Array.isArray(doc.lines) ? doc.lines : [], res: obj(doc.res) ? doc.res : null };
  const lines = obj(legacy.lines)?.[bout.id];
  return { lines: Array.isArray(lines) ? (lines as (LineRecord | null)[]) : [], res: (obj(bout.res) as TeamResult | null) ?? null };
}

function build(settings: Settings, athletes: Athletes, cats: Cats): TeamEvent {
  const data = teamData(settings);
  const weights = teamWeights(settings);
  const teams = new Map(data.list.map((t) => [t.id, t]));
  const legacy = obj(settings.teams) ?? {};
  const draw = data.draw;
  if (!draw) {
    return {
      data, weights, teams, cat: null, matches: [], byId: new Map(), order: [], pseudo: [], places: { finished: false, rows: [] }, placeRows: [], anyResults: false,
    };
  }
  const stored = new Map<string, { doc: TeamMatchDoc | null; lines: (LineRecord | null)[]; res: TeamResult | null }>();
  const bouts = (draw.matches ?? []).filter((b): b is Bout => !!b && typeof b.id === 'string');
  const withRes = bouts.map((b) => {
    const doc = matchDoc(cats, data, b.id);
    const s = storedOf(doc, legacy, b);
    stored.set(b.id, { doc, ...s });
    return { ...b, res: s.res } as Bout;
  });
  const cat: Category = {
    id: 'komandy', system: draw.system, slots: draw.slots, matches: withRes, groups: draw.groups ?? null, drawnAt: draw.drawnAt, age: data.age, g: data.g,
  };
  const r = resolver(cat, settings);
  const playable = withRes
    .map((b, i) => ({ b, i }))
    .filter(({ b }) => r.st[b.id] && r.st[b.id]!.status !== 'bye' && r.st[b.id]!.status !== 'void')
    .sort((x, y) => roundKey(x.b) - roundKey(y.b) || boutNumber(x.b, x.i) - boutNumber(y.b, y.i));
  const posOf = new Map(playable.map((p, k) => [p.b.id, k]));
  let anyResults = false;
  const matches: TeamMatchView[] = withRes.map((b, i) => {
    const st = r.st[b.id]!;
    const a = isAthlete(st.a) ? st.a : null;
    const bb = isAthlete(st.b) ? st.b : null;
    const s = stored.get(b.id)!;
    const lines = lineViews(weights, a ? (teams.get(a) ?? null) : null, bb ? (teams.get(bb) ?? null) : null, s.lines, athletes, settings);
    const ta = totalsOf(lines, 'a');
    const tb = totalsOf(lines, 'b');
    const res = st.status === 'done' ? s.res : null;
    if (res || s.lines.some((l) => l && (l.win || l.res))) anyResults = true;
    const pos = posOf.get(b.id) ?? -1;
    return {
      id: b.id, no: boutNumber(b, i), label: typeof b.label === 'string' ? b.label : '', bout: b, st, a, b: bb, playable: pos >= 0, pos,
      mat: pos >= 0 ? (data.tat[b.id] ?? 0) : 0, lines, totals: { a: ta, b: tb }, decision: decide(lines, ta, tb), res, complete: !!a && !!bb && isComplete(lines), doc: s.doc, stored: s.lines,
    };
  });
  const byId = new Map(matches.map((m) => [m.id, m]));
  const order = playable.map((p) => byId.get(p.b.id)!);
  const places = computePlaces(cat, settings);
  return { data, weights, teams, cat, matches, byId, order, pseudo: order.map((m) => pseudoOf(m, data, teams)).filter((c): c is Category => !!c), places, placeRows: placeRows(places, matches, teams), anyResults };
}

function placeRows(places: Places, matches: readonly TeamMatchView[], teams: ReadonlyMap<string, Team>): TeamPlaceRow[] {
  const out: TeamPlaceRow[] = [];
  for (const row of places.rows) {
    const team = teams.get(row.id);
    if (!team) continue;
    let matchWins = 0;
    let boutWins = 0;
    let quality = 0;
    for (const m of matches) {
      const side = m.a === row.id ? 'a' : m.b === row.id ? 'b' : null;
      if (!side || !m.a || !m.b) continue;
      if (m.res?.win === side) matchWins++;
      boutWins += m.totals[side].wins;
      quality += m.totals[side].quality;
    }
    out.push({ place: row.place, team, matchWins, boutWins, quality });
  }
  return out;
}

/** Pseudo-categories stay the same objects while they do not change, so the lists built on them stay memoised. */
const pseudoMemo = new Map<string, { sig: string; cat: Category }>();

function pseudoOf(m: TeamMatchView, data: TeamSettings, teams: ReadonlyMap<string, Team>): Category | null {
  if (!m.playable || !m.mat || !m.a || !m.b) return null;
  const slots: string[] = [];
  const matches: Bout[] = [];
  for (const l of m.lines) {
    // Walk-overs, weights without athletes and wins set by hand are no bouts on a mat; once the
    // match is decided, its bouts not fought leave the queue.
    if (!l.aId || !l.bId || l.byHand || l.auto || (m.res && !l.res)) continue;
    const k = slots.length;
    slots.push(l.aId, l.bId);
    matches.push({ id: `b${l.index + 1}`, stage: 'main', round: m.pos, label: l.label, a: { t: 's', i: k }, b: { t: 's', i: k + 1 }, res: l.res ?? null });
  }
  const cat: Category = {
    id: teamMatchCategoryId(m.id), kom: m.id,
    title: `${teams.get(m.a)?.name ?? ''} — ${teams.get(m.b)?.name ?? ''} · ${m.label}`,
    age: data.age, g: data.g, w: '0', system: 'rr', tatami: m.mat, order: m.pos + 1, drawnAt: data.draw?.drawnAt ?? 1, slots, matches,
  };
  const sig = JSON.stringify(cat);
  const hit = pseudoMemo.get(cat.id);
  if (hit && hit.sig === sig) return hit.cat;
  if (pseudoMemo.size > 500) pseudoMemo.clear();
  Object.freeze(cat);
  pseudoMemo.set(cat.id, { sig, cat });
  return cat;
}

const cache = new WeakMap<object, { settings: Settings; athletes: Athletes; value: TeamEvent }>();
const NO_CATS: Cats = Object.freeze({});

/** The team event; memoised by the identity of the `cats` collection, the athletes and the settings. */
export function teamEvent(settings: Settings, athletes: Athletes, cats: Cats | null | undefined): TeamEvent {
  const c = cats ?? NO_CATS;
  const hit = cache.get(c);
  if (hit && sameRules(hit.settings, settings) && hit.athletes === athletes) return hit.value;
  const value = build(settings, athletes ?? {}, c);
  cache.set(c, { settings, athletes, value });
  return value;
}

/** The team matches on the mats as categories (for `categoryList` and the mat queues). */
export function teamCategories(settings: Settings, athletes: Athletes, cats: Cats | null | undefined): readonly Category[] {
  return teamEvent(settings, athletes, cats).pseudo;
}
