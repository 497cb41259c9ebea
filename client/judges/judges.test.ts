// The judges' panel's rules: the list and its ids, crews, the automatic draw of crews and of
// finals' referees, and the import of a list.
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../engine/index';
import { drawn, settingsFor } from '../engine/competition/test-helpers';
import type { EffectiveSettings, JudgeRecord, Settings } from '../model/documents';
import { drawCrews } from './draw';
import { autoFinals, finalBouts, finalsEligible, setFinalRef } from './finals';
import { judgesFromRows, mergeJudges, readCategory, readPositionText, templateText } from './import';
import { crewPlace, crewsOf, documentRole, freeJudges, judgesOf, matCrewList, setCrewPlace, withJudges, crewsForSave, resolveJudge } from './model';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const J = (id: string, name: string, role = '', org = '', extra: Partial<JudgeRecord> = {}): JudgeRecord => ({ id, name, role, cat: '', city: '', org, ...extra });
const S = (judges: JudgeRecord[], extra: Partial<Settings> = {}): EffectiveSettings => ({ ...settingsFor('judo'), tatami: 2, judges, ...extra }) as EffectiveSettings;
let seed = 7;
const rnd = () => ((seed = (seed * 9301 + 49297) % 233280), seed / 233280);

describe('crews', () => {
  it('keeps namesakes apart and follows a renamed judge', () => {
    const s = S([J('j1', 'Иванов Иван'), J('j2', 'Иванов Иван', '', 'Тула')]);
    const a = setCrewPlace(s, 1, 'side', 0, 'j2').crews;
    const s2 = { ...s, matCrew: crewsForSave(a) } as EffectiveSettings;
    expect(crewPlace(s2, 'j2')).toMatchObject({ mat: 1, key: 'side' });
    expect(crewPlace(s2, 'j1')).toBeNull();
    const renamed = { ...s2, judges: [J('j1', 'Иванов Иван'), J('j2', 'Иванов-Петров Иван', '', 'Тула')] } as EffectiveSettings;
    expect(matCrewList(renamed, 1).find((r) => r.key === 'side')!.judges.map((j) => j.name)).toEqual(['Иванов-Петров Иван']);
  });

  it('moves a judge picked for mat 2 off mat 1 and says where he came from', () => {
    const s = S([J('j1', 'А'), J('j2', 'Б')], { matCrew: { '1': { chief: [], ref: ['j1', ''], side: [], sec: [] } } });
    const r = setCrewPlace(s, 2, 'side', 1, 'j1');
    expect(r.from).toBe(1);
    expect(r.crews[1]!.ref).toEqual(['', '']);
    expect(r.crews[2]!.side).toEqual(['', 'j1']);
  });

  it('reads older lists: names in crews, `mat` marks, officials from the settings', () => {
    const old = S([{ name: 'Руков Р', role: 'Руководитель ковра', cat: '', city: '', org: '', mat: 2 }, { name: 'Боков Б', role: 'Судья', cat: '', city: '', org: '', mat: 2 }]);
    expect(crewsOf(old)[2]).toMatchObject({ chief: ['Руков Р'], side: ['Боков Б', ''] });
    expect(judgesOf(S(undefined as never, { judges: undefined, judge: 'Главный Г', secretary: 'Секретарь С' })).map((j) => [j.name, j.role])).toEqual([
      ['Главный Г', 'Главный судья соревнований'],
      ['Секретарь С', 'Главный секретарь'],
    ]);
    // Saving the list gives ids and turns the name references into them; officials are derived.
    let n = 0;
    const saved = withJudges(old, [...(old.judges as JudgeRecord[]).map((j, i) => ({ ...j, id: `~${i}` })), J('', 'Глав Г', 'Главный судья соревнований')], () => `jx${++n}`);
    expect(saved.matCrew!['2']).toMatchObject({ chief: ['jx1'], side: ['jx2', ''] });
    expect(saved.judge).toBe('Глав Г');
    expect(crewPlace(saved, 'jx2')).toMatchObject({ mat: 2, key: 'side' });
  });

  it('shows a judge in documents by position, else crew title and mat, else "Судья"', () => {
    const s = S([J('j1', 'А', 'Арбитр'), J('j2', 'Б'), J('j3', 'В')], { matCrew: { '1': { ref: ['j1'], side: ['j2'] } } });
    const by = (id: string) => documentRole(s, resolveJudge(s, id)!);
    expect([by('j1'), by('j2'), by('j3')]).toEqual(['Арбитр', 'Судья, татами №1', 'Судья']);
  });
});

describe('automatic crews', () => {
  it('puts two judges of one club on different mats, never a chief official', () => {
    for (let i = 0; i < 20; i++) {
      const s = S([J('j1', 'А', '', 'Динамо'), J('j2', 'Б', '', 'Динамо'), J('j3', 'Г', 'Главный судья соревнований')]);
      const c = drawCrews(s, rnd)!;
      const s2 = { ...s, matCrew: crewsForSave(c) } as EffectiveSettings;
      expect(crewPlace(s2, 'j1')!.mat).not.toBe(crewPlace(s2, 'j2')!.mat);
      expect(crewPlace(s2, 'j3')).toBeNull();
      expect(freeJudges(s2)).toEqual([]);
    }
  });

  it('fills positions into their roles, spreads the rest evenly and appends when the places run out', () => {
    const list = [J('h1', 'Р1', 'Руководитель ковра'), J('h2', 'Р2', 'Руководитель ковра'), J('t1', 'С1', 'Судья-секундометрист')];
    for (let i = 0; i < 14; i++) list.push(J(`s${i}`, `Судья ${i}`, '', `Клуб ${i % 5}`));
    const s = S(list);
    const c = drawCrews(s, rnd)!;
    expect([c[1]!.chief, c[2]!.chief].flat().sort()).toEqual(['h1', 'h2']);
    expect([...c[1]!.sec, ...c[2]!.sec]).toContain('t1');
    const sizes = [1, 2].map((m) => Object.values(c[m]!).flat().filter(Boolean).length);
    expect(sizes[0]! + sizes[1]!).toBe(17);
    expect(Math.abs(sizes[0]! - sizes[1]!)).toBeLessThanOrEqual(1);
    expect(drawCrews({ ...s, matCrew: crewsForSave(c) } as EffectiveSettings, rnd)).toBeNull();
  });
});

describe('referees of finals', () => {
  const cat = { ...drawn('repf', 8, 3), id: 'c1', tatami: 2 };
  it('lists the final and the bronze bouts, never places one judge twice in a bout, prefers the mat’s crew', () => {
    const s = S(
      [J('a', 'Чужой', 'Арбитр'), J('b', 'Свой1', 'Арбитр'), J('c', 'Свой2'), J('d', 'Свой3'), J('e', 'Секретарь', 'Главный секретарь'), J('f', 'Свободный')],
      { matCrew: { '1': { ref: ['a'] }, '2': { ref: ['b', 'c'], side: ['d'] } } },
    );
    const bouts = finalBouts({ c1: cat }, {}, s);
    expect(bouts.map((b) => b.place)).toEqual([...bouts.map((b) => b.place)].sort());
    expect(bouts.some((b) => b.place === 1) && bouts.some((b) => b.place === 3)).toBe(true);
    expect(finalsEligible(s).map((j) => j.id)).not.toContain('e');
    const refs = autoFinals(s, bouts)!;
    for (const b of bouts) {
      const r = refs[b.key]!;
      expect(new Set(r).size).toBe(3);
      expect(r).not.toContain('e');
    }
    // The first bout takes the mat's own crew.
    expect([...refs[bouts[0]!.key]!].sort()).toEqual(['b', 'c', 'd']);
    // Choosing a judge for one place clears him from the other two.
    const s2 = { ...s, finalRefs: refs } as EffectiveSettings;
    const again = setFinalRef(s2, bouts[0]!.key, 2, refs[bouts[0]!.key]![0]!);
    expect(again[bouts[0]!.key]).toEqual(['', refs[bouts[0]!.key]![1], refs[bouts[0]!.key]![0]]);
  });
});

describe('import', () => {
  it.each([
    ['арбитр', 'Арбитр'],
    ['Зам. главного судьи', 'Зам. главного судьи'],
    ['главный секретарь соревнований', 'Главный секретарь'],
    ['зам главного секретаря', 'Зам. главного секретаря'],
    ['руководитель татами', 'Руководитель ковра'],
    ['хронометрист', 'Судья-секундометрист'],
    ['медик', 'Врач соревнований'],
    ['Судья-секретарь', 'Судья-секундометрист'],
    ['Судья', ''],
    ['Массажист', 'Массажист'],
  ])('reads the position %s', (text, role) => expect(readPositionText(text)).toBe(role));

  it.each([
    ['всероссийская', 'ВК'],
    ['С.В.К.', 'ВК'],
    ['юный судья', 'ЮС'],
    ['II', '2К'],
    ['1 кат.', '1К'],
    ['3к', '3К'],
    ['город', ''],
  ])('reads the category %s', (text, cat) => expect(readCategory(text)).toBe(cat));

  it('reads a row without a header: name, арбитр and II', () => {
    expect(judgesFromRows([['Петров Пётр', 'арбитр', 'II', 'Тула']])).toEqual([{ name: 'Петров Пётр', role: 'Арбитр', cat: '2К', city: 'Тула', org: '' }]);
  });

  it('reads recognised columns in any order and skips the header', () => {
    const rows = [['Город', ' ФИО ', 'Разряд'], ['Тула', 'Петров   Пётр', 'ВК'], ['', '', '']];
    expect(judgesFromRows(rows)).toEqual([{ name: 'Петров Пётр', role: '', cat: 'ВК', city: 'Тула', org: '' }]);
    // Its own template reads back whole.
    const tpl = templateText();
    expect(tpl.startsWith('\uFEFF') && tpl.includes('\r\n')).toBe(true);
    const parsed = judgesFromRows(engine.parseDelimited(tpl.slice(1)));
    expect(parsed.map((j) => j.role)).toEqual(['Главный судья соревнований', 'Главный секретарь', 'Арбитр']);
  });

  it('fills fields of existing judges, keeps namesakes of other cities apart', () => {
    const list = [J('j1', 'Семёнов Иван', '', '', { city: 'Тула' })];
    const r = mergeJudges(list, [
      { name: 'семенов  иван', role: 'Арбитр', cat: '1К', city: '', org: '' },
      { name: 'Семёнов Иван', role: '', cat: '', city: 'Омск', org: '' },
    ]);
    expect(r).toMatchObject({ added: 1, filled: 1 });
    expect(r.list).toEqual([{ ...list[0], role: 'Арбитр', cat: '1К' }, { name: 'Семёнов Иван', role: '', cat: '', city: 'Омск', org: '' }]);
  });
});
