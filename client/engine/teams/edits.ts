// What the team screen and the mat panels write: pure functions returning the new `teams`
// member of the settings (main computer) or the new team-match document (any device that may
// write `cats`). Inputs are never modified.
import type { Athlete, Category, Settings } from '../../model/documents';
import { buildDraw } from '../competition/draw';
import { isAthlete } from '../competition/resolver';
import { lotNumber } from '../competition/seeding';
import { SYSTEMS } from '../competition/systems';
import type { RandomSource } from '../competition/types';
import { newTeamId, storedTeams, teamData, teamMatchDocId } from './data';
import { decide, isComplete, lineViews, totalsOf } from './decide';
import { kindOfWin } from './kinds';
import type { TeamEvent } from './event';
import type { LineRecord, Side, TeamMatchDoc, TeamMatchView, TeamResult, TeamSystem } from './types';
import { compareRu } from '../collate';

type Athletes = Readonly<Record<string, Athlete | undefined>>;
type Teams = Record<string, unknown>;

const cmp = compareRu;
const norm = (s: string) => s.trim().toLowerCase();

export const TEXT_NEED_NAME = 'Напишите название команды';
export const TEXT_NEED_TWO = 'Нужно хотя бы две команды';
export const TEXT_ADD_FIRST = 'Сначала добавьте команды';
export const TEXT_NEED_WEIGHT = 'Отметьте хотя бы одну весовую категорию';
export const TEXT_NO_WINNER = 'Победитель не определён: равны победы, очки качества, чистые победы, время и баллы.';

/** "Собрать из клубов заявки": one team per club of the athletes that is not a team yet. */
export function teamsFromClubs(settings: Settings, athletes: Athletes): { teams: Teams; added: number } {
  const t = teamData(settings);
  const have = new Set(t.list.map((x) => norm(x.name)));
  const clubs = new Map<string, string>();
  for (const a of Object.values(athletes ?? {})) {
    const c = typeof a?.club === 'string' ? a.club.trim() : '';
    if (c && !have.has(norm(c)) && !clubs.has(norm(c))) clubs.set(norm(c), c);
  }
  const names = [...clubs.values()].sort(cmp);
  const list = [...t.list, ...names.map((name) => ({ id: newTeamId(), name, club: name }))];
  return { teams: { ...storedTeams(settings), list }, added: names.length };
}

/** "Добавить": null with the reason when the name is empty. */
export function addTeam(settings: Settings, name: string): { teams: Teams } | { error: string } {
  const n = name.trim();
  if (!n) return { error: TEXT_NEED_NAME };
  const t = teamData(settings);
  return { teams: { ...storedTeams(settings), list: [...t.list, { id: newTeamId(), name: n, club: n }] } };
}

export function removeTeam(settings: Settings, id: string): Teams {
  return { ...storedTeams(settings), list: teamData(settings).list.filter((x) => x.id !== id) };
}

export interface TeamSetup {
  age: string;
  g: 'm' | 'f';
  w: string[];
  sys: TeamSystem;
}

/** "Сохранить" of the competition's settings; `sysChanged` when a draw exists and the system changed. */
export function saveSetup(settings: Settings, setup: TeamSetup): { teams: Teams; sysChanged: boolean } | { error: string } {
  if (!setup.w.length) return { error: TEXT_NEED_WEIGHT };
  const t = teamData(settings);
  return {
    teams: { ...storedTeams(settings), age: setup.age, g: setup.g, w: setup.w.slice(), sys: setup.sys },
    sysChanged: !!t.draw && t.sys !== setup.sys,
  };
}

function drawOf(settings: Settings, random: RandomSource, now: number) {
  const t = teamData(settings);
  const d = buildDraw(t.list.map((x) => ({ id: x.id, club: x.club })), t.sys, settings, random);
  return { ...d, drawnAt: now };
}

/** The `teams` member with a new draw: lines of older tournaments cleared, the mats kept by nobody. */
function withDraw(settings: Settings, draw: object): Teams {
  const out: Teams = { ...storedTeams(settings), draw, tat: {} };
  delete out.lines;
  delete out.open;
  delete out.sel;
  return out;
}

export interface DrawPlan {
  teams: Teams;
  /** Team-match documents of the earlier draw, to delete. */
  stale: string[];
  message: string;
}

/** Every stored team-match document: a new draw leaves none of the earlier ones. */
function staleDocs(cats: Readonly<Record<string, Category | undefined>>): string[] {
  const out: string[] = [];
  for (const [id, c] of Object.entries(cats ?? {})) if (c && id.startsWith('komv-') && typeof c.kom === 'string') out.push(id);
  return out;
}

/** "Жребий команд": at least two teams; all lines and results of the earlier draw go. */
export function drawTeams(settings: Settings, cats: Readonly<Record<string, Category | undefined>>, random: RandomSource = Math.random, now = Date.now()): DrawPlan | { error: string } {
  const t = teamData(settings);
  if (t.list.length < 2) return { error: TEXT_NEED_TWO };
  const d = drawOf(settings, random, now);
  const bouts = d.matches.length;
  return {
    teams: withDraw(settings, d),
    stale: staleDocs(cats),
    message: `Жребий команд: ${bouts} встреч, система «${SYSTEMS[t.sys]}»`,
  };
}

/** "Ручная жеребьёвка" without a draw: the teams in list order on the positions in lot-number order. */
export function manualDraw(settings: Settings, cats: Readonly<Record<string, Category | undefined>>, now = Date.now()): DrawPlan | { error: string } {
  const t = teamData(settings);
  if (t.list.length < 2) return { error: TEXT_ADD_FIRST };
  const d = drawOf(settings, () => 0, now);
  const byLot = d.slots.map((_, i) => i).sort((x, y) => lotNumber(d.slots, x) - lotNumber(d.slots, y));
  const slots: (string | null)[] = d.slots.map(() => null);
  byLot.forEach((p, k) => {
    slots[p] = t.list[k]?.id ?? null;
  });
  return {
    teams: withDraw(settings, { ...d, slots }),
    stale: staleDocs(cats),
    message: 'Команды расставлены по порядку списка — поменяйте местами, как нужно',
  };
}

/** Exchanges two positions of the draw of teams. */
export function swapTeamSlots(settings: Settings, i: number, j: number): { teams: Teams; message: string } | null {
  const t = teamData(settings);
  if (!t.draw || i === j || !(i >= 0 && j >= 0 && i < t.draw.slots.length && j < t.draw.slots.length)) return null;
  const slots = t.draw.slots.slice();
  [slots[i], slots[j]] = [slots[j] ?? null, slots[i] ?? null];
  const raw = storedTeams(settings);
  return {
    teams: { ...raw, draw: { ...(raw.draw as object), slots } },
    message: `Жребий ${lotNumber(slots, i)} и ${lotNumber(slots, j)} поменялись местами`,
  };
}

/** "Распределить по коврам": match i of the order of play to mat (i mod mats) + 1. */
export function spreadMatches(settings: Settings, ev: TeamEvent, mats: number): Teams {
  const n = Math.max(1, Math.min(8, Math.floor(mats) || 1));
  const tat: Record<string, number> = {};
  ev.order.forEach((m, i) => {
    tat[m.id] = (i % n) + 1;
  });
  return { ...storedTeams(settings), tat };
}

/** The mat of one match by hand; 0 takes it off every mat. */
export function setMatchMat(settings: Settings, matchId: string, mat: number): Teams {
  const tat = { ...teamData(settings).tat };
  if (mat > 0) tat[matchId] = Math.floor(mat);
  else delete tat[matchId];
  return { ...storedTeams(settings), tat };
}

// ---------------------------------------------------------------------------------------------
// Team-match documents.

export interface MatchWrite {
  doc: TeamMatchDoc;
  /** Set when this write finished the match automatically: the text to show. */
  finished?: string;
}

/** The document of a match to write: its own, or a first one taking over what older tournaments kept in the settings. */
function baseDoc(ev: TeamEvent, m: TeamMatchView): TeamMatchDoc {
  const drawnAt = ev.data.draw!.drawnAt;
  const lines = ev.weights.map((_, i) => (m.stored[i] && typeof m.stored[i] === 'object' ? { ...m.stored[i] } : null) as LineRecord | null);
  return { ...(m.doc ?? {}), id: teamMatchDocId(drawnAt, m.id), kom: m.id, teamDraw: drawnAt, lines, res: m.doc ? (m.doc.res ?? null) : (m.res ?? null) };
}

export function teamResult(m: Pick<TeamMatchView, 'a' | 'b'>, win: Side, winsA: number, winsB: number, now: number, why?: string | null): TeamResult {
  const score = (p4: number) => ({ p4, p2: 0 as const, p1: 0 as const, w: 0 as const, s: 0 as const, act: 0 as const });
  const res: TeamResult = { aId: m.a!, bId: m.b!, win, type: 'pts', at: now, score: { a: score(winsA), b: score(winsB) } };
  if (why) res.why = why;
  return res;
}

/** After a change of lines: a match without a result whose every line is decided gets one. */
function finishIfDue(ev: TeamEvent, settings: Settings, athletes: Athletes, m: TeamMatchView, doc: TeamMatchDoc, now: number): MatchWrite {
  if (doc.res || !m.a || !m.b) return { doc };
  const lines = lineViews(ev.weights, ev.teams.get(m.a) ?? null, ev.teams.get(m.b) ?? null, doc.lines, athletes, settings);
  if (!isComplete(lines)) return { doc };
  const ta = totalsOf(lines, 'a');
  const tb = totalsOf(lines, 'b');
  const d = decide(lines, ta, tb);
  if (!d.win) return { doc };
  const winner = ev.teams.get(d.win === 'a' ? m.a : m.b)?.name ?? '';
  return {
    doc: { ...doc, res: teamResult(m, d.win, ta.wins, tb.wins, now, d.why) },
    finished: `Встречу выиграла команда ${winner}${d.why ? ` — ${d.why}` : ''}`,
  };
}

function lineOf(doc: TeamMatchDoc, i: number): LineRecord {
  return { ...(doc.lines[i] ?? {}) };
}

function withLine(doc: TeamMatchDoc, i: number, line: LineRecord): TeamMatchDoc {
  const lines = doc.lines.slice();
  while (lines.length <= i) lines.push(null);
  lines[i] = Object.keys(line).length ? line : null;
  return { ...doc, lines };
}

/** The athlete chosen for one side of a weight; a different athlete makes the bout unfought. */
export function chooseAthlete(ev: TeamEvent, settings: Settings, athletes: Athletes, matchId: string, index: number, side: Side, athleteId: string, now = Date.now()): MatchWrite | null {
  const m = ev.byId.get(matchId);
  if (!m || index < 0 || index >= ev.weights.length) return null;
  const doc = baseDoc(ev, m);
  const line = lineOf(doc, index);
  const key = side === 'a' ? 'aId' : 'bId';
  if ((line[key] ?? '') === athleteId) return null;
  if (athleteId) line[key] = athleteId;
  else delete line[key];
  delete line.win;
  delete line.kind;
  delete line.res;
  return finishIfDue(ev, settings, athletes, m, withLine(doc, index, line), now);
}

/** The win button of a side in a weight: toggles that side's win (kind "по баллам" when none is set). */
export function toggleWin(ev: TeamEvent, settings: Settings, athletes: Athletes, matchId: string, index: number, side: Side, now = Date.now()): MatchWrite | null {
  const m = ev.byId.get(matchId);
  const view = m?.lines[index];
  if (!m || !view || !m.a || !m.b) return null;
  const doc = baseDoc(ev, m);
  const line = lineOf(doc, index);
  if (view.aId && !line.aId) line.aId = view.aId;
  if (view.bId && !line.bId) line.bId = view.bId;
  if (line.win === side) {
    delete line.win;
    delete line.kind;
    delete line.res;
  } else {
    if (line.res && line.res.win !== side) delete line.res;
    line.win = side;
    line.kind = line.res ? kindOfWin(line.res.type) : 'pts';
  }
  return finishIfDue(ev, settings, athletes, m, withLine(doc, index, line), now);
}

/** "Завершить встречу": decided as automatically, stored without the criterion. */
export function finishMatch(ev: TeamEvent, matchId: string, now = Date.now()): MatchWrite | { error: string } | null {
  const m = ev.byId.get(matchId);
  if (!m || !m.a || !m.b) return null;
  if (!m.decision.win) return { error: TEXT_NO_WINNER };
  const doc = baseDoc(ev, m);
  const winner = ev.teams.get(m.decision.win === 'a' ? m.a : m.b)?.name ?? '';
  return {
    doc: { ...doc, res: teamResult(m, m.decision.win, m.totals.a.wins, m.totals.b.wins, now) },
    finished: `Встречу выиграла команда ${winner}`,
  };
}

/** "Отменить результат". */
export function reopenMatch(ev: TeamEvent, matchId: string): MatchWrite | null {
  const m = ev.byId.get(matchId);
  if (!m) return null;
  return { doc: { ...baseDoc(ev, m), res: null } };
}

/**
 * A team-match pseudo-category stored by a mat panel: every bout goes back to its line (the
 * athletes, and the win side, kind and result, or for a bout without result none of them); then
 * the match is finished when due. Null when the category is no team match of this draw.
 */
export function fromPseudoCategory(ev: TeamEvent, settings: Settings, athletes: Athletes, pseudo: Category, now = Date.now()): MatchWrite | null {
  const matchId = typeof pseudo?.kom === 'string' ? pseudo.kom : '';
  const m = ev.byId.get(matchId);
  if (!m || !m.a || !m.b) return null;
  let doc = baseDoc(ev, m);
  const slots = Array.isArray(pseudo.slots) ? pseudo.slots : [];
  for (const b of Array.isArray(pseudo.matches) ? pseudo.matches : []) {
    const mm = /^b(\d+)$/.exec(typeof b?.id === 'string' ? b.id : '');
    const index = mm ? Number(mm[1]) - 1 : -1;
    if (index < 0 || index >= ev.weights.length) continue;
    const at = (ref: unknown) => {
      const r = ref as { t?: string; i?: number } | null;
      const v = r && r.t === 's' && typeof r.i === 'number' ? slots[r.i] : null;
      return isAthlete(v) ? v : null;
    };
    const line = lineOf(doc, index);
    const aId = at(b.a);
    const bId = at(b.b);
    if (aId) line.aId = aId;
    if (bId) line.bId = bId;
    const res = b.res && typeof b.res === 'object' && (b.res.win === 'a' || b.res.win === 'b') ? b.res : null;
    if (res) {
      line.win = res.win;
      line.kind = kindOfWin(res.type);
      line.res = res;
    } else if (line.res || !line.win) {
      delete line.win;
      delete line.kind;
      delete line.res;
    }
    doc = withLine(doc, index, line);
  }
  return finishIfDue(ev, settings, athletes, m, doc, now);
}
