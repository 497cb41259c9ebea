import { describe, expect, it } from 'vitest';
import type { Athlete, BoutResult, Category, Settings } from '../../model/documents';
import { DEFAULT_SETTINGS } from '../presets';
import { seededRandom } from '../competition/seeding';
import {
  WHY_CLEAN, WHY_HEAVIEST, WHY_QUALITY, WHY_TECH, WHY_TIME, chooseAthlete, clubCount, decide, eligible, drawTeams, fromPseudoCategory, kindOfWin, lineViews, manualDraw,
  reopenMatch, spreadMatches, teamEvent, teamMatchDocId, teamWeights, toggleWin, type LineView, type TeamSettings,
} from './index';

const WEIGHTS = ['50', '55', '60', '66', '66+'];

function settingsOf(teams: Record<string, unknown>, sport: 'judo' | 'sambo' = 'judo'): Settings {
  const base = DEFAULT_SETTINGS(2026, sport);
  return { ...base, ages: [{ id: 'u18', name: 'Юноши', time: 180, gs: 0, m: WEIGHTS, f: ['44'] }], mode: 'kom', teams };
}

let seq = 0;
function ath(club: string, w: string, extra: Partial<Athlete> = {}): Athlete {
  seq++;
  return {
    id: `a${seq}`, name: `Спортсмен${seq} Имя`, dob: '', by: 2009, g: 'm', decl: w, club, region: '', coach: '', rank: '', ias: '', level: '',
    age: 'u18', kg: Number.parseFloat(w) - 1, cat: w, status: 'ok', ...extra,
  };
}
const byId = (list: Athlete[]) => Object.fromEntries(list.map((a) => [a.id, a]));

/** A line view with only what the decision reads. */
function line(win: 'a' | 'b' | null, kind: LineView['kind'] = 'pts', extra: Partial<LineView> = {}): LineView {
  return {
    index: 0, w: '50', label: '', aId: 'x', bId: 'y', eligA: [], eligB: [], auto: null, win, kind: win ? kind : null, res: null,
    quality: win ? ({ clean: 10, sub: 10, fusen: 10, adv: 7, pts: 5, pen: 1 } as const)[kind!] : 0, techA: 0, techB: 0, sec: 0, byHand: false, ...extra,
  };
}

describe('deciding a team match', () => {
  it.each([
    ['more bout wins', [line('a'), line('a'), line('b')], 'a', null],
    ['2 : 2, two ippon against two yuko: quality 20 against 10', [line('a', 'clean'), line('a', 'clean'), line('b', 'pts'), line('b', 'pts')], 'a', WHY_QUALITY],
    ['quality equal, more clean wins', [line('a', 'clean'), line('a', 'pen'), line('b', 'adv'), line('b', 'pen', { quality: 4 })], 'a', WHY_CLEAN],
    ['clean wins equal, less time on them', [line('a', 'clean', { sec: 100 }), line('b', 'clean', { sec: 40 })], 'b', WHY_TIME],
    ['a walk-over counts 0 s', [line('a', 'fusen', { auto: 'a' }), line('b', 'clean', { sec: 5 })], 'a', WHY_TIME],
    ['no clean wins, more technical points', [line('a', 'pts', { techA: 3 }), line('b', 'pts', { techB: 2, techA: 2 })], 'a', WHY_TECH],
    ['all equal: the heaviest weight with a winner', [line('a', 'pts'), line('b', 'pts'), line(null, 'pts', { auto: 'none' })], 'b', WHY_HEAVIEST],
    ['no won bout: no winner', [line(null), line(null, 'pts', { auto: 'none' })], null, null],
  ] as const)('%s', (_name, lines, win, why) => {
    expect(decide(lines as unknown as LineView[])).toEqual({ win, why });
  });

  it.each([
    ['ippon', 'clean'], ['awasete', 'clean'], ['chist', 'clean'], ['sub', 'sub'], ['waza', 'adv'], ['adv', 'adv'], ['yuko', 'pts'], ['hantei', 'pts'],
    ['warn', 'pts'], ['hansoku', 'pen'], ['snyat', 'pen'], ['kiken', 'fusen'], ['fusen', 'fusen'], ['early', 'pts'], [undefined, 'pts'],
  ])('win type %s is the kind %s', (type, kind) => expect(kindOfWin(type)).toBe(kind));
});

function res(aId: string, bId: string, win: 'a' | 'b', type: string, a: Record<string, number> = {}, b: Record<string, number> = {}, sec = 60): BoutResult {
  return { aId, bId, win, type, a, b, sec, gs: false, at: 1, tatami: 1 };
}

describe('a team match of two teams', () => {
  // Team A has nobody at 66+, team B nobody at 50; nobody at 66 at all; two of A at 60 (one main).
  const list = [
    ath('Клуб А', '55'), ath('Клуб А', '60', { dub: 'main' }), ath('Клуб А', '60'), ath('Клуб А', '66+', { status: 'out' }),
    ath('Клуб Б', '55'), ath('Клуб Б', '60'), ath('Клуб Б', '66+'), ath('Клуб А', '50'), ath('Клуб Б', '50', { g: 'f' }),
  ];
  const athletes = byId(list);
  const teams = { list: [{ id: 'ka', name: 'Команда А', club: 'Клуб А' }, { id: 'kb', name: 'Команда Б', club: 'Клуб Б' }], sys: 'ko' };
  const s0 = settingsOf(teams);
  const plan = drawTeams(s0, {}, seededRandom(3), 1000);
  if ('error' in plan) throw new Error(plan.error);
  const s = settingsOf(plan.teams);
  const ev = teamEvent(s, athletes, {});
  const m = ev.order[0]!;
  const side = (team: string) => (m.a === team ? 'a' : 'b');

  it('reads walk-overs and the line-up from the athletes', () => {
    expect(ev.weights).toEqual(['50', '55', '60', '66', '66+']);
    const [l50, l55, l60, l66, l66p] = m.lines;
    // 50: only A has a man of the age and gender there; 66+: B's only, A's is out.
    expect(l50!.auto).toBe(side('ka'));
    expect(l50!.kind).toBe('fusen');
    expect(l66p!.auto).toBe(side('kb'));
    expect(l66!.auto).toBe('none');
    expect(l55!.auto).toBeNull();
    expect(l55!.aId && l55!.bId).toBeTruthy();
    // The main athlete stands in at 60 for A.
    expect([l60!.aId, l60!.bId]).toContain(list[1]!.id);
    expect(m.complete).toBe(false);
    expect(m.totals.a.wins + m.totals.b.wins).toBe(2);
  });

  it('offers the bouts with two athletes to its mat, and a result from the mat finishes the match', () => {
    const spread = spreadMatches(s, ev, 2);
    const s2 = settingsOf(spread);
    const ev2 = teamEvent(s2, athletes, {});
    const pseudo = ev2.pseudo[0]!;
    expect(pseudo).toMatchObject({ id: `kom-${m.id}`, kom: m.id, tatami: 1, order: 1, w: '0', system: 'rr' });
    expect(pseudo.matches!.map((b) => b.id)).toEqual(['b2', 'b3']);
    // Both bouts won by team A's side on the mat.
    const aSide = side('ka');
    const fought = (c: Category, id: string, type: string): Category => ({
      ...c,
      matches: c.matches!.map((b) => {
        if (b.id !== id) return b;
        const ai = c.slots![(b.a as { i: number }).i]!;
        const bi = c.slots![(b.b as { i: number }).i]!;
        return { ...b, res: res(ai, bi, aSide, type, aSide === 'a' ? { i: 1 } : {}, aSide === 'b' ? { i: 1 } : {}, 30) };
      }),
    });
    const w1 = fromPseudoCategory(ev2, s2, athletes, fought(pseudo, 'b2', 'ippon'), 5);
    expect(w1!.finished).toBeUndefined();
    expect(w1!.doc.id).toBe(teamMatchDocId(1000, m.id));
    const cats1 = { [w1!.doc.id]: w1!.doc as unknown as Category };
    const ev3 = teamEvent(s2, athletes, cats1);
    expect(ev3.byId.get(m.id)!.lines[1]!.res?.type).toBe('ippon');
    const w2 = fromPseudoCategory(ev3, s2, athletes, fought(ev3.pseudo[0]!, 'b3', 'yuko'), 6);
    // A: 50 (walk-over), 55, 60; B: 66+ (walk-over) → 3 : 1.
    expect(w2!.finished).toBe('Встречу выиграла команда Команда А');
    expect(w2!.doc.res).toMatchObject({ win: aSide, type: 'pts', score: { [aSide]: { p4: 3 } } });
    const ev4 = teamEvent(s2, athletes, { [w2!.doc.id]: w2!.doc as unknown as Category });
    expect(ev4.places.finished).toBe(true);
    expect(ev4.placeRows.map((r) => [r.place, r.team.name, r.matchWins, r.boutWins, r.quality])).toEqual([
      [1, 'Команда А', 1, 3, 10 + 10 + 5],
      [2, 'Команда Б', 0, 1, 10],
    ]);
    // The decided match leaves no bout on the mat but the fought ones.
    expect(ev4.pseudo[0]!.matches!.every((b) => b.res)).toBe(true);
    // Cancelling the result and writing the result again from the mat finishes it again.
    const reopened = reopenMatch(ev4, m.id)!;
    const ev5 = teamEvent(s2, athletes, { [reopened.doc.id]: reopened.doc as unknown as Category });
    expect(ev5.byId.get(m.id)!.res).toBeNull();
    expect(ev5.places.finished).toBe(false);
    const again = fromPseudoCategory(ev5, s2, athletes, ev5.pseudo[0]!, 7);
    expect(again!.finished).toMatch(/^Встречу выиграла команда Команда А/);
  });

  it('a win by hand toggles and a changed athlete makes the bout unfought', () => {
    const w = toggleWin(ev, s, athletes, m.id, 1, 'b', 9)!;
    const e1 = teamEvent(s, athletes, { [w.doc.id]: w.doc as unknown as Category });
    expect(e1.byId.get(m.id)!.lines[1]).toMatchObject({ win: 'b', kind: 'pts', byHand: true });
    const off = toggleWin(e1, s, athletes, m.id, 1, 'b', 9)!;
    expect(off.doc.lines[1]!.win).toBeUndefined();
    const other = m.lines[2]!.eligA.length > 1 ? 'a' : 'b';
    const alt = (other === 'a' ? m.lines[2]!.eligA : m.lines[2]!.eligB).find((x) => x.id !== (other === 'a' ? m.lines[2]!.aId : m.lines[2]!.bId))!;
    const ch = chooseAthlete(e1, s, athletes, m.id, 2, other, alt.id, 9)!;
    expect(ch.doc.lines[2]).toEqual({ [other === 'a' ? 'aId' : 'bId']: alt.id });
  });
});

describe('the draw of teams', () => {
  const three = { list: ['Альфа', 'Бета', 'Гамма'].map((n, i) => ({ id: `k${i}`, name: n, club: n })), sys: 'ko' };

  it('three teams in "ko": four positions, the bye match is not playable and gets no mat', () => {
    const plan = drawTeams(settingsOf(three), {}, seededRandom(1), 5);
    if ('error' in plan) throw new Error(plan.error);
    expect(plan.message).toBe('Жребий команд: 3 встреч, система «Олимпийская (без утешения)»');
    const s = settingsOf(plan.teams);
    const ev = teamEvent(s, {}, {});
    expect((ev.data.draw as TeamSettings['draw'])!.slots).toHaveLength(4);
    const bye = ev.matches.find((m) => m.st.status === 'bye')!;
    expect(bye.playable).toBe(false);
    const tat = spreadMatches(s, ev, 3).tat as Record<string, number>;
    expect(tat[bye.id]).toBeUndefined();
    expect(Object.keys(tat)).toHaveLength(2);
    // The final waits for both semi-finals: pending, its mat is there but no category yet.
    const ev2 = teamEvent(settingsOf({ ...plan.teams, tat }), {}, {});
    expect(ev2.pseudo.map((c) => c.kom)).toEqual([ev2.order[0]!.id]);
  });

  it('manual draw puts the teams in list order on the positions in lot-number order; a redraw drops the old documents', () => {
    const plan = manualDraw(settingsOf(three), { 'komv-x-m1': { id: 'komv-x-m1', kom: 'm1' } as Category, u18_m_50: { id: 'u18_m_50' } as Category }, 5);
    if ('error' in plan) throw new Error(plan.error);
    expect((plan.teams.draw as { slots: unknown[] }).slots).toEqual(['k0', 'k2', 'k1', null]);
    expect(plan.stale).toEqual(['komv-x-m1']);
    expect(drawTeams(settingsOf({ list: [three.list[0]] }), {})).toEqual({ error: 'Нужно хотя бы две команды' });
  });

  it('reads the lines and results older tournaments kept in the settings', () => {
    const plan = manualDraw(settingsOf({ ...three, list: three.list.slice(0, 2) }), {}, 5);
    if ('error' in plan) throw new Error(plan.error);
    const draw = plan.teams.draw as { matches: { id: string; res?: unknown }[] };
    const id = draw.matches[0]!.id;
    const old = settingsOf({
      ...plan.teams,
      lines: { [id]: [{ win: 'a', kind: 'clean' }, { win: 'b', kind: 'pts' }, { win: 'a', kind: 'pts' }] },
      draw: { ...draw, matches: [{ ...draw.matches[0], res: { aId: 'k0', bId: 'k1', win: 'a', type: 'pts', at: 1, score: { a: { p4: 2 }, b: { p4: 1 } } } }] },
    });
    const ev = teamEvent(old, {}, {});
    expect(ev.byId.get(id)!.lines.slice(0, 3).map((l) => l.win)).toEqual(['a', 'b', 'a']);
    expect(ev.places.rows.map((r) => [r.id, r.place])).toEqual([['k0', 1], ['k1', 2]]);
    expect(teamWeights(old)).toEqual(WEIGHTS);
  });
});

describe('sambo quality points', () => {
  it('a win on points with equal technical points gets the minimal value', () => {
    const s = settingsOf({}, 'sambo');
    const l = lineViews(['50'], { id: 'k1', name: 'A', club: 'A' }, { id: 'k2', name: 'B', club: 'B' }, [
      { aId: 'x', bId: 'y', win: 'a', res: res('x', 'y', 'a', 'points', { p2: 1 }, { p2: 1 }) },
    ], {}, s);
    expect(l[0]).toMatchObject({ kind: 'pts', techA: 2, techB: 2, quality: 2 });
    const clean = lineViews(['50'], null, null, [{ aId: 'x', bId: 'y', win: 'b', res: res('x', 'y', 'b', 'sub') }], {}, s);
    expect(clean[0]).toMatchObject({ kind: 'sub', quality: 4 });
  });
});

describe('readings kept per collection', () => {
  it('counts clubs and finds the eligible again for a new athletes collection, and alike for two equal settings objects', () => {
    const s = settingsOf({});
    const one = byId([ath('Альфа', '50'), ath(' альфа ', '55'), ath('Бета', '50')]);
    expect([clubCount(one, 'Альфа'), clubCount(one, 'Бета'), clubCount(one, 'Гамма')]).toEqual([2, 1, 0]);
    const added = ath('Альфа', '50');
    const two = { ...one, [added.id]: added };
    expect(clubCount(two, 'Альфа')).toBe(3);
    expect(clubCount(one, 'Альфа')).toBe(2);
    expect(eligible(one, s, 'Альфа', '50')).toHaveLength(1);
    expect(eligible(two, s, 'Альфа', '50')).toHaveLength(2);
    // Another settings object of the same content reads the same, and leaves the first one's index in place.
    const copy = { ...s };
    expect(eligible(two, copy, 'Альфа', '50').map((a) => a.id)).toEqual(eligible(two, s, 'Альфа', '50').map((a) => a.id));
    expect(eligible(two, s, 'Альфа', '50')).toBe(eligible(two, s, 'Альфа', '50'));
  });
});
