// Result files and copies: shared third places, birth years, defused formulas, the signature of
// every published field, and copies checked document by document.
import { describe, expect, it } from 'vitest';
import type { Athlete, Settings } from '../../model/documents';
import { categoryList, drawCategory, type Category } from '../competition';
import { randomPicker, runToEnd, settingsFor } from '../competition/test-helpers';
import { seededRandom } from '../competition/seeding';
import { effectiveSettingsOf } from '../settings';
import { cellText, plainCell, quotedCell } from './csv';
import { readCopy, tournamentSummary, withoutHallFields } from './copy';
import { resultsCsv, siteCsv, siteData, siteSignature } from './site';
import type { TournamentData } from './rows';

function athletes(n: number, sport: 'judo' | 'games', s: Settings, extra: Partial<Athlete> = {}): Record<string, Athlete> {
  const age = s.ages![0]!.id;
  const out: Record<string, Athlete> = {};
  for (let i = 1; i <= n; i++) {
    const id = `a${i}`;
    out[id] = {
      id, name: `Фамилия${i} Имя${i}`, dob: i === 1 ? '' : '2014-03-01', by: 2014, g: sport === 'games' ? 'x' : 'm', decl: '30', club: `Клуб ${i % 3}`,
      region: '', coach: 'Тренеров Т.', rank: '', ias: '', level: '', age, kg: 30, cat: '30', status: 'ok', ...extra,
    };
  }
  return out;
}

function fought(sport: 'judo' | 'games', n: number): TournamentData & { s: ReturnType<typeof effectiveSettingsOf> } {
  const doc = { ...settingsFor(sport), name: 'Турнир', date: '2026-05-30' };
  const s = effectiveSettingsOf(doc, null, new Date('2026-05-01'));
  const ath = athletes(n, sport, s);
  const cats: Record<string, Category> = {};
  for (const e of categoryList(ath, {}, s)) {
    const drawnCat = drawCategory(e, ath, s, seededRandom(3), 1);
    cats[e.id] = runToEnd(drawnCat, s, randomPicker(seededRandom(5), sport)).cat;
  }
  return { settings: doc, athletes: ath, cats, s };
}

const officials = { chief: 'Петров П.П.', secretary: 'Сидорова А.А.' };

describe('result files', () => {
  it('lists shared third places of the games as 3(1), 3(2) in every file, and a birth year alone as dob', () => {
    const t = fought('games', 8);
    const data = siteData(t, t.s, officials);
    const places = data.rows.map((r) => r.place);
    expect(places).toContain('3(1)');
    expect(places).toContain('3(2)');
    expect(siteCsv(data)).toContain(';3(1);');
    expect(resultsCsv(t, t.s)).toContain('"3(1)"');
    const first = data.rows.find((r) => r.name === 'Фамилия1 Имя1');
    expect(first?.dob).toBe('2014');
  });

  it('defuses cells that a spreadsheet would run as formulas, and quotes as each file needs', () => {
    const cases: Array<[unknown, string, string, string]> = [
      ['=HYPERLINK("x")', `'=HYPERLINK("x")`, `"'=HYPERLINK(""x"")"`, `"'=HYPERLINK(""x"")"`],
      ['+7', "'+7", `"'+7"`, "'+7"],
      ['-1', "'-1", `"'-1"`, "'-1"],
      ['@SUM', "'@SUM", `"'@SUM"`, "'@SUM"],
      ['Иванов; Пётр', 'Иванов; Пётр', '"Иванов; Пётр"', '"Иванов; Пётр"'],
      [3, '3', '"3"', '3'],
      [null, '', '""', ''],
    ];
    for (const [v, text, quoted, plain] of cases) {
      expect([cellText(v), quotedCell(v), plainCell(v)]).toEqual([text, quoted, plain]);
    }
  });

  it('changes the signature with any published field, and only then', () => {
    const t = fought('judo', 6);
    const base = siteSignature(siteData(t, t.s, officials));
    expect(base).toMatch(/^\d+-[0-9a-z]+$/);
    expect(siteSignature(siteData(t, t.s, officials))).toBe(base);
    const edits: Array<(a: Athlete) => Partial<Athlete>> = [(a) => ({ club: `${a.club}!` }), () => ({ by: 2013, dob: '2013-01-01' }), () => ({ rank: 'КМС' }), () => ({ coach: 'Другой' })];
    for (const edit of edits) {
      const a = t.athletes.a2!;
      const changed = { ...t, athletes: { ...t.athletes, a2: { ...a, ...edit(a) } } };
      expect(siteSignature(siteData(changed, t.s, officials))).not.toBe(base);
    }
    expect(siteSignature({ ...siteData(t, t.s, officials), rows: [] })).toBe('');
  });
});

describe('copies', () => {
  const good = () => {
    const t = fought('judo', 4);
    return { settings: { ...t.settings, adminPin: 'hash', adminId: 'd1', sound: { type: 'gong' } }, athletes: t.athletes, cats: t.cats };
  };

  it('reads a good copy without the PIN hash, and a history file of the server with its _archive', () => {
    const r = readCopy(JSON.stringify({ ...good(), _archive: { id: 'a1' } }), 'judo');
    expect(r.ok).toBe(true);
    if (!r.ok) return;
    expect(r.data.settings.adminPin).toBeUndefined();
    expect(r.data.settings.adminId).toBe('d1');
    expect(Object.keys(r.data.athletes)).toHaveLength(4);
    expect(withoutHallFields(good().settings as Settings)).not.toHaveProperty('sound');
    expect(tournamentSummary(r.data)).toMatchObject({ name: 'Турнир', n: 4, cats: 1 });
  });

  it('refuses broken, foreign and misshapen files with a message naming the fault', () => {
    const g = good();
    const text = JSON.stringify(g);
    const cases: Array<[string, RegExp]> = [
      [text.slice(0, text.length / 2), /^Файл копии повреждён$/],
      ['[1,2]', /^Это не копия турнира$/],
      [JSON.stringify({ settings: g.settings, athletes: g.athletes }), /^Это не копия турнира$/],
      [JSON.stringify({ ...g, settings: { ...g.settings, sport: 'sambo' } }), /^Это копия турнира по виду «Самбо»/],
      [JSON.stringify({ ...g, athletes: [] }), /участники записаны не как объект/],
      [JSON.stringify({ ...g, athletes: { 'bad id/..': { name: 'x' } } }), /недопустимый номер участника/],
      [JSON.stringify({ ...g, athletes: { a1: 'text' } }), /участник «a1» записан не как объект/],
      [JSON.stringify({ ...g, athletes: { a1: { id: 'a2' } } }), /другой номер/],
      [JSON.stringify({ ...g, cats: { c1: { matches: 'no' } } }), /схватки записаны не списком/],
      [JSON.stringify({ ...g, cats: { c1: { matches: [{ id: 'm1', res: 5 }] } } }), /результат схватки записан неверно/],
    ];
    for (const [t, msg] of cases) {
      const r = readCopy(t, 'judo');
      expect(r.ok, t.slice(0, 60)).toBe(false);
      if (!r.ok) expect(r.error).toMatch(msg);
    }
    expect(readCopy('x'.repeat(16 * 1024 * 1024 + 1), 'judo')).toMatchObject({ ok: false, error: expect.stringMatching(/слишком большой/) });
  });
});
