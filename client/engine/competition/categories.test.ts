import { describe, expect, it } from 'vitest';
import type { Athlete, Category } from '../../model/documents';
import { categoryForSave, categoryList, categoryProgress, changeSystem, drawCategory, drawOne, planDrawAll } from './categories';
import { cyrGroups, groupLetter } from './labels';
import { canEnterResult, checkSeeds, clearResult, manualResult, slotClashes, swapSlots } from './overrides';
import { resolver } from './resolver';
import { seededRandom } from './seeding';
import { teamStandings, tournamentStandings } from './team-standings';
import { drawn, result, runToEnd, settingsFor } from './test-helpers';
import type { CategoryEntry } from './types';
import { winKeys, winLabel, winShort, winTypes } from './win-types';

const S = settingsFor('judo');

function athlete(id: string, fields: Partial<Athlete>): Athlete {
  return {
    id, name: id, dob: '', by: 2014, g: 'm', decl: '', club: '', region: '', coach: '', rank: '', ias: '', level: '',
    age: 'u13', kg: 40, cat: '42', status: 'ok', ...fields,
  };
}
const byId = (list: Athlete[]) => Object.fromEntries(list.map((a) => [a.id, a]));

describe('category list', () => {
  const athletes = byId([
    athlete('a1', { name: 'Борисов', cat: '42' }),
    athlete('a2', { name: 'Андреев', cat: '42' }),
    athlete('a3', { cat: '66+', g: 'f' }),
    athlete('a4', { cat: '66+', g: 'f', age: 'u15' }),
    athlete('a5', { status: 'reg' }),
    athlete('a6', { cat: null }),
  ]);

  it('derives rosters, titles and the order of age group, gender and weight', () => {
    const none = {};
    const list = categoryList(athletes, none, S);
    expect(list.map((c) => [c.id, c.roster, c.title])).toEqual([
      ['u13_m_42', ['a2', 'a1'], `${S.ages!.find((g) => g.id === 'u13')!.name}, М, до 42 кг`],
      ['u13_f_66p', ['a3'], `${S.ages!.find((g) => g.id === 'u13')!.name}, Ж, св. 66 кг`],
      ['u15_f_66p', ['a4'], `${S.ages!.find((g) => g.id === 'u15')!.name}, Ж, св. 66 кг`],
    ]);
    expect(list[0]).toMatchObject({ system: 'auto', tatami: 0, order: 999, matches: [], slots: [], stale: false });
    expect(categoryList(athletes, none, S)).toBe(list);
    // A stored category keeps its entry (and so its memoised resolution) while neither it nor its roster changes.
    const stored = { u13_m_42: { id: 'u13_m_42', system: 'rr' } };
    const first = categoryList(athletes, stored, S)[0];
    expect(categoryList({ ...athletes }, { ...stored }, S)[0]).toBe(first);
  });

  it('keeps emptied stored categories, marks a changed roster stale and sorts weights with + above', () => {
    const cats: Record<string, Category> = {
      u13_m_42: { id: 'u13_m_42', age: 'u13', g: 'm', w: '42', system: 'rr', drawnAt: 5, ath: ['a1'], tatami: 2 },
      u13_m_38: { id: 'u13_m_38', drawnAt: 3, ath: ['gone'] },
      u13_m_42p: { id: 'u13_m_42p', age: 'u13', g: 'm', w: '42+' },
    };
    const list = categoryList(athletes, cats, S);
    const m = list.filter((c) => c.g === 'm').map((c) => [c.id, c.stale, c.roster.length]);
    expect(m).toEqual([['u13_m_38', true, 0], ['u13_m_42', true, 2], ['u13_m_42p', false, 0]]);
    expect(list.find((c) => c.id === 'u13_m_38')).toMatchObject({ age: 'u13', g: 'm', w: '38' });
    expect(list.find((c) => c.id === 'u13_m_42')!.tatami).toBe(2);
  });

  it('makes one category per stage in the games and appends team pseudo-categories', () => {
    const games = settingsFor('games');
    const kids = byId([athlete('k1', { g: 'x', age: 'u7', cat: '20' })]);
    const team = { id: 'kom-m1', kom: 'm1', title: 'А — Б · Финал', system: 'rr', matches: [] } as Category;
    const list = categoryList(kids, {}, games, [team]);
    expect(list.map((c) => c.id)).toEqual(['kom-m1', 'u7_x_20-s1', 'u7_x_20-s2']);
    expect(list[1]).toMatchObject({ base: 'u7_x_20', stage: 's1' });
    expect(list[1]!.title.startsWith('Игра «Борьба за поясок»: ')).toBe(true);
    expect(categoryForSave(list[0]!)).toBeNull();
  });
});

describe('draw and save of a category', () => {
  const athletes = byId(Array.from({ length: 6 }, (_, i) => athlete(`a${i}`, { club: i < 2 ? 'Клуб' : `К${i}` })));
  const entry = () => categoryList(athletes, {}, S)[0]!;

  it('draws the roster with its leaders and strips derived fields on save', () => {
    const e = { ...entry(), seeds: { a3: 1 }, sysChoice: 'ko', placeFix: { a1: 2 }, manualOrder: { all: ['a1'] } };
    const d = drawCategory(e, athletes, S, seededRandom(1), 1234);
    expect(d).toMatchObject({ system: 'ko', sysChoice: 'ko', drawnAt: 1234, ath: e.roster, placeFix: {}, manualOrder: {} });
    expect(d.slots![0]).toBe('a3');
    const doc = categoryForSave(d)!;
    expect(['roster', 'stale', 'title'].filter((k) => k in doc)).toEqual([]);
    expect(doc.seeds).toEqual({ a3: 1 });
    expect(drawCategory(entry(), athletes, S, seededRandom(1)).system).toBe('repf');
  });

  it('gives a category drawn alone mat 1 and its list index', () => {
    const list = categoryList(athletes, {}, S);
    expect(drawOne(list, list[0]!.id, athletes, S, seededRandom(1), 9)).toMatchObject({ tatami: 1, order: 0, drawnAt: 9 });
  });

  it('draws everything due and deals mats by load', () => {
    const many = byId([
      ...Array.from({ length: 8 }, (_, i) => athlete(`x${i}`, { cat: '42' })),
      ...Array.from({ length: 3 }, (_, i) => athlete(`y${i}`, { cat: '46' })),
      ...Array.from({ length: 2 }, (_, i) => athlete(`z${i}`, { cat: '50' })),
    ]);
    const s = settingsFor('judo', { tatami: 2 });
    const plan = planDrawAll(categoryList(many, {}, s), many, s, seededRandom(2), 7)!;
    expect(plan.drawn).toBe(3);
    expect(plan.docs.map((d) => [d.id, d.tatami, d.order])).toEqual([['u13_m_42', 1, 0], ['u13_m_46', 2, 1], ['u13_m_50', 2, 2]]);
    const cats = Object.fromEntries(plan.docs.map((d) => [d.id, d]));
    expect(planDrawAll(categoryList(many, cats, s), many, s)).toBeNull();
  });

  it('discards the draw on a change of system unless results exist', () => {
    const d = categoryForSave(drawCategory(entry(), athletes, S, seededRandom(1)))!;
    expect(changeSystem(d, 'ko')).toMatchObject({ kept: false, doc: { sysChoice: 'ko', drawnAt: null, matches: [], slots: [] } });
    const r = resolver(d, S);
    const ready = r.bouts.find((b) => r.st[b.id]!.status === 'ready')!;
    const withRes = result(d, ready.id, { win: 'a' });
    const kept = changeSystem(withRes, 'ko');
    expect(kept.kept).toBe(true);
    expect(kept.doc.matches).toBe(withRes.matches);
    expect(categoryProgress(withRes, S)).toMatchObject({ done: 1, complete: false });
  });

  it('refuses one leader number twice and exchanges positions', () => {
    expect(checkSeeds({ a: 1, b: '5', c: 0 })).toEqual({ seeds: { a: 1, b: 5 } });
    expect(checkSeeds({ a: 6, b: 6 })).toEqual({ error: '«ПМ2» выбран у двух спортсменов. У каждого лидера свой номер.' });
    const c = drawn('ko', 4);
    const sw = swapSlots(c, 0, 3);
    expect([sw.slots![0], sw.slots![3]]).toEqual([c.slots![3], c.slots![0]]);
    expect(resolver(sw).st.m1!.a).toBe(c.slots![3]);
    const clubs = { a1: { club: 'K' }, a2: { club: 'k ' }, a3: { club: 'L' }, a4: { club: '' } };
    expect([...slotClashes({ ...c, slots: ['a1', 'a2', 'a3', 'a4'] }, clubs).positions]).toEqual([0, 1]);
  });

  it('lays the first round of a points system out again after an exchange, never once a bout is fought', () => {
    const sambo = settingsFor('sambo');
    const c = drawn('lose2', 5, 3, { settings: sambo });
    const pairs = (cat: Category) => resolver(cat, sambo).bouts.map((b) => [resolver(cat, sambo).st[b.id]!.a, resolver(cat, sambo).st[b.id]!.b]);
    // Positions 0 and 1 are in different subgroups (even and odd positions).
    const sw = swapSlots(c, 0, 1);
    const A = sw.pgroups!.A!.map((i) => sw.slots![i]);
    for (const [a, b] of pairs(sw)) expect(A.includes(a!)).toBe(A.includes(b!));
    expect(pairs(sw)).not.toEqual(pairs(c));
    // Everybody is in round 1 once: in a bout or free.
    expect([...pairs(sw).flat(), ...sw.byes!.map((b) => b.id)].sort()).toEqual(c.slots!.filter(Boolean).sort());
    const fought = result(c, c.matches![0]!.id, { win: 'a' }, sambo);
    expect(swapSlots(fought, 0, 1).matches).toBe(fought.matches);
  });
});

describe('team standings', () => {
  it('ranks by points, then medals, then club name', () => {
    const athletes = { g: { club: 'Юность' }, b1: { club: 'Арбат' }, b2: { club: 'Арбат' }, x: { club: 'Бор' }, y: { club: 'Ведь' }, n: { club: ' ' } };
    const rows = teamStandings([[{ id: 'g', place: 1 }, { id: 'b1', place: 3 }], [{ id: 'b2', place: 3 }, { id: 'y', place: 5 }, { id: 'x', place: 5 }, { id: 'n', place: 7 }]], athletes);
    expect(rows.map((r) => [r.club, r.pts, r.g, r.b, r.f])).toEqual([
      ['Юность', 7, 1, 0, 0], ['Арбат', 6, 0, 2, 0], ['Бор', 1, 0, 0, 1], ['Ведь', 1, 0, 0, 1], ['Без клуба', 0, 0, 0, 0],
    ]);
    expect(teamStandings([[{ id: 'g', place: 1 }]], athletes, '1:10,2:7,3:5,5:3')[0]!.pts).toBe(7);
    expect(teamStandings([[{ id: 'g', place: 4 }]], athletes, '4:2, x:9, 1')[0]!.pts).toBe(2);
  });

  it('takes every drawn category but no team match, one standing per games stage', () => {
    const judo = drawn('ko', 2);
    const { cat } = runToEnd({ ...judo, slots: ['g', 'b1'] }, S, () => ({ win: 'a' }));
    const team = { ...cat, id: 'kom-1', kom: '1' };
    const athletes = { g: { club: 'Юность' }, b1: { club: 'Арбат' } };
    expect(tournamentStandings([cat, team, { id: 'u', drawnAt: null }], athletes, S)).toEqual([
      { title: 'Командный зачёт', rows: [{ club: 'Юность', g: 1, s: 0, b: 0, f: 0, pts: 7 }, { club: 'Арбат', g: 0, s: 1, b: 0, f: 0, pts: 5 }] },
    ]);
    const games = settingsFor('games');
    const st = tournamentStandings([{ ...cat, stage: 's2' } as CategoryEntry], athletes, games);
    expect(st.map((x) => [x.title, x.rows.length])).toEqual([['Командный зачёт: «Борьба за поясок»', 0], ['Командный зачёт: «Перевёртыши»', 2]]);
  });
});

describe('labels and results by hand', () => {
  it('names win types per sport and shows group letters in Cyrillic', () => {
    expect(winKeys('games')).toEqual(['early', 'points', 'warn', 'hantei', 'hansoku', 'fusen', 'kiken']);
    expect(winTypes(undefined)[0]).toEqual(['ippon', 'Иппон']);
    expect([winLabel('fusen', 'judo'), winLabel('fusen', 'sambo'), winShort('fusen', 'games'), winShort('kiken', 'sambo'), winShort('hansoku', 'sambo')]).toEqual(['Фусен-гачи', 'Неявка соперника', 'НЯ', 'О', 'Х']);
    expect([winLabel('nope'), winShort('nope')]).toEqual(['', '']);
    expect([groupLetter('C'), groupLetter('J'), groupLetter('all')]).toEqual(['В', 'J', 'all']);
    expect(cyrGroups('Группа K · гр. D · Группа G27')).toBe('Группа К · гр. Г · Группа G27');
  });

  it('enters a result only on a ready or done bout, with the sport’s zero scores', () => {
    const c = { ...drawn('ko', 3), slots: ['x', null, 'y', 'z'] };
    expect(canEnterResult(c, 'm1', S)).toBe(false);
    expect(manualResult(c, 'm1', 'a', 'ippon', S)).toBeNull();
    const games = settingsFor('games');
    const done = manualResult(c, 'm2', 'b', 'early', games, 42)!;
    expect(done.matches![1]!.res).toEqual({ aId: 'y', bId: 'z', win: 'b', type: 'early', a: { p: 0, w: 0 }, b: { p: 0, w: 0 }, sec: 0, gs: false, at: 42, tatami: 1, manual: true });
    expect(c.matches![1]!.res).toBeNull();
    expect(resolver(clearResult(done, 'm2')).st.m2!.status).toBe('ready');
  });
});
