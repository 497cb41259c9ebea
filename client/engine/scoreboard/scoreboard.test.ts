// What the mat's screens compute from a bout state: the screen to show by the hall clock, the
// figures of the 150 ms refresh, the sides, the head row and the judge's bout record.
import { describe, expect, it } from 'vitest';
import { drive, T0 } from '../board/testing/driver';
import type { BoutState } from '../board/types';
import { boardChoice, END_SHOW_MS, READY_SPLASH_MS } from './choice';
import { boardFigures } from './figures';
import { boardHead, categoryHeading } from './heading';
import { gamesStageNote, type MatCategory } from './mat-lists';
import { boutRecord } from './record';
import { leaderMark, nameWords, sideCards, sidePoints } from './sides';

const at = (s: BoutState, fields: Partial<BoutState>): BoutState => ({ ...s, ...fields });

describe('which screen the scoreboard shows', () => {
  const ready = at(drive('judo').s, { readyAt: T0 });
  const live = at(drive('judo').hajime().s, { readyAt: T0 });
  const ended = at(drive('judo').hajime().score('a', 'i', 1).s, { endAt: T0 + 60_000 });
  it.each<[string, BoutState | null, number, string, number | null]>([
    ['no bout', null, T0, 'waiting', null],
    ['a document without time', { tatami: 1 } as unknown as BoutState, T0, 'waiting', null],
    ['the called pair, just called', ready, T0 + 1000, 'ready', T0 + READY_SPLASH_MS],
    ['the called pair after 5 s', ready, T0 + READY_SPLASH_MS, 'board', null],
    // Once the bout has started the splash gives way at once, whatever the time since the call.
    ['started within 5 s of the call', live, T0 + 1000, 'board', null],
    ['ended: its final scoreboard', ended, T0 + 65_000, 'board', T0 + 60_000 + END_SHOW_MS],
    ['ended 10 s ago', ended, T0 + 60_000 + END_SHOW_MS, 'waiting', null],
  ])('%s', (_name, s, hall, screen, until) => {
    expect(boardChoice(s, hall)).toEqual({ screen, until });
  });

  it('an ended state without endAt counts from when the page first saw it', () => {
    const s = { ...ended, endAt: undefined };
    expect(boardChoice(s, T0 + 5000, T0).screen).toBe('board');
    expect(boardChoice(s, T0 + END_SHOW_MS, T0).screen).toBe('waiting');
  });
});

describe('figures of the refresh', () => {
  it('a running clock counts down; golden score counts up from 0:00 with a plus', () => {
    const d = drive('judo', { time: 60 }).hajime().to(10);
    expect(boardFigures(d.s, d.now).clock).toBe('0:50');
    d.to(60).hajime().to(61.2);
    expect(d.s.gs).toBe(true);
    const f = boardFigures(d.s, d.now);
    expect(f).toMatchObject({ gs: true, clock: '+0:02' });
    expect(boardFigures(d.s, d.now - 1200).clock).toBe('+0:00');
  });

  it('a hold shows whole seconds and a bar at 5 % a second, never beyond 20 s and full', () => {
    const d = drive('judo').hajime().to(1).osae('b').to(4.9);
    expect(boardFigures(d.s, d.now).hold).toEqual({ a: null, b: { sec: 3, pct: expect.closeTo(19.5, 1) } });
    // A board whose panel has not yet ended the hold shows it full, not more.
    expect(boardFigures(d.s, d.now + 60_000).hold.b).toEqual({ sec: 20, pct: 100 });
  });

  it('a pain hold fills its bar in 60 s; the stopwatches show only while they run', () => {
    const d = drive('sambo').noShow('a').to(31.5);
    let f = boardFigures(d.s, d.now);
    expect(f.noShow).toEqual({ a: '0:31', b: null });
    d.noShow('a').hajime().to(40).pain('b').to(70);
    f = boardFigures(d.s, d.now);
    expect(f.noShow.a).toBeNull();
    expect(f.pain.b).toEqual({ sec: 30, pct: 50 });
  });
});

describe('sides', () => {
  it('names: surname and given name in capitals, a long word set smaller', () => {
    expect(nameWords('  Константинопольский   Иван Петрович ')).toEqual([
      { text: 'КОНСТАНТИНОПОЛЬСКИЙ', scale: 10 / 19 },
      { text: 'ИВАН', scale: 1 },
    ]);
  });

  it.each<[string, (d: ReturnType<typeof drive>) => unknown, object]>([
    ['judo, one shido', (d) => d.add('a', 's'), { sport: 'judo', yellow: 1, red: false }],
    ['judo, three shido: one red card', (d) => d.score('a', 's', 3), { sport: 'judo', yellow: 0, red: true }],
    ['judo, hansoku-make', (d) => d.add('a', 'h'), { sport: 'judo', yellow: 0, red: true }],
  ])('%s', (_n, act, cards) => {
    const d = drive('judo').hajime();
    act(d);
    expect(sideCards(d.s, 'a')).toEqual(cards);
  });

  it('sambo: a bar per warning, at four warnings the red card and no bars; activity', () => {
    const d = drive('sambo').hajime().add('a', 'act').score('b', 'w', 2);
    expect(sideCards(d.s, 'a')).toEqual({ sport: 'sambo', bars: 0, red: false, activity: true });
    expect(sideCards(d.s, 'b')).toEqual({ sport: 'sambo', bars: 2, red: false, activity: false });
    d.score('b', 'w', 2);
    expect(sideCards(d.s, 'b')).toEqual({ sport: 'sambo', bars: 0, red: true, activity: false });
  });

  it('points by sport, and the leader tag only while the bout is not ended', () => {
    const j = drive('judo').hajime().add('b', 'w').add('b', 'y');
    expect(sidePoints(j.s, 'b')).toEqual([0, 1, 1]);
    expect(leaderMark(j.s)).toBe('b');
    j.add('b', 'w');
    expect(j.s.phase).toBe('end');
    expect(leaderMark(j.s)).toBeNull();
    const s = drive('sambo').hajime().add('a', 'p2').add('b', 'w').add('b', 'w');
    expect(sidePoints(s.s, 'a')).toEqual([3]);
    expect(sidePoints(drive('games').hajime().add('a', 'p').s, 'a')).toEqual([1]);
  });
});

describe('head row', () => {
  it.each([
    ['2012–2013 г.р., М, до 66 кг', 'М - до 66 кг'],
    ['До 13 лет, Ж, св. 63 кг', 'Ж - св. 63 кг'],
    ['Мужчины и женщины, М, до 100 кг', 'Мужчины и женщины М - до 100 кг'],
    // A title without age parts still shows its parts and the weight.
    ['Кадеты, Mix, до 30 кг', 'Кадеты Mix - до 30 кг'],
    ['Игра «Борьба за поясок»: 2018–2019 г.р., Mix, до 24 кг', 'Mix - до 24 кг'],
    ['', ''],
  ])('%s → %s', (title, text) => {
    expect(categoryHeading(title)).toBe(text);
  });

  it('the stage label stands beside the mat in sambo, after the category elsewhere; "Круговая" never', () => {
    const s = { ...drive('sambo').s, catName: '12–14 лет, М, до 50 кг', label: 'Полуфинал' };
    expect(boardHead(s)).toEqual({ matStage: 'Полуфинал', category: 'М - до 50 кг', catStage: '', game: '' });
    const j = { ...drive('judo').s, catName: 'До 13 лет, М, до 50 кг', label: 'Круговая' };
    expect(boardHead(j)).toEqual({ matStage: '', category: 'М - до 50 кг', catStage: '', game: '' });
    const g = { ...drive('games', { stage: 's2' }).s, catName: 'x, Mix, до 24 кг', label: 'Финал' };
    expect(boardHead(g)).toMatchObject({ catStage: 'Финал', game: 'Игра «Перевёртыши»' });
  });
});

describe('the judge\'s bout record', () => {
  it('marks on a scale of whole half-minutes; close marks move to the next row', () => {
    const d = drive('judo', { time: 120 }).hajime().to(10).add('a', 'y').to(12).add('a', 'w').to(13).add('a', 's').to(70).add('b', 's');
    const t = boutRecord(d.s, d.now);
    expect(t.scaleMs).toBe(120_000);
    expect(t.ruler.map((r) => r.label)).toEqual(['0:00', '0:30', '1:00', '1:30', '2:00']);
    const a = t.rows[0];
    expect(a.marks.map((m) => [m.text, m.row, m.time])).toEqual([
      ['Y', 0, '0:10'],
      ['W', 1, '0:12'],
      ['SH1', 2, '0:13'],
    ]);
    expect(t.rows[1].marks[0]).toMatchObject({ text: 'SH1', row: 0, left: expect.closeTo(58.3, 1) });
    expect(a.sum).toBe('0–1–1');
    expect(a.result).toBeNull();
  });

  it('the scale grows with golden score; the result column names winner and loser with the score', () => {
    const d = drive('judo', { time: 60 }).hajime().add('a', 's').to(60).hajime().to(100).add('b', 'y');
    expect(d.s.phase).toBe('end');
    const t = boutRecord(d.s, d.now);
    // 60 s of regular time and 40 s of golden score: two minutes on the scale.
    expect(t.scaleMs).toBe(120_000);
    expect(t.rows[1].result).toEqual({ word: 'Победа', score: 'Y : 0', desc: 'по юко', circle: '' });
    expect(t.rows[0].result).toMatchObject({ word: 'Поражение', score: '0 : Y', desc: '' });
  });

  it('sambo: round-robin points with a decimal comma', () => {
    const d = drive('sambo').hajime().add('a', 'p2').to(240);
    expect(d.s.winner).toBe('a');
    const t = boutRecord(d.s, d.now, { circle: { ptsNo: [3.5, 0] } });
    expect(t.rows[0].result).toMatchObject({ score: '3,5 : 0', circle: 'Баллы в круге: 3,5', desc: 'по баллам' });
    expect(t.sumHead).toBe('Сумма баллов');
  });
});

describe('games stage box', () => {
  const cat = (stage: string, done: number, finished: boolean): MatCategory =>
    ({ cat: { id: `c-${stage}-${done}`, stage }, weight: '', title: '', finished, left: finished ? 0 : 3, done }) as MatCategory;
  it.each<[string, MatCategory[], unknown, object | null]>([
    ['before the first stage', [cat('s1', 0, false), cat('s2', 0, false)], 's1', { title: 'Готовятся спортсмены', line: '1 этап «Борьба за поясок»' }],
    ['the first stage under way', [cat('s1', 2, false), cat('s2', 0, false)], 's1', { title: '', line: '1 этап «Борьба за поясок»' }],
    ['the pause between the stages', [cat('s1', 6, true), cat('s2', 0, false)], 's2', { title: 'Пауза — 1 этап завершён', line: 'Далее — 2 этап «Перевёртыши»' }],
    ['the second stage under way', [cat('s1', 6, true), cat('s2', 1, false)], 's2', { title: '', line: '2 этап «Перевёртыши»' }],
    ['everything fought', [cat('s1', 6, true), cat('s2', 6, true)], undefined, null],
    ['no games categories', [], undefined, null],
  ])('%s', (_n, cats, next, note) => {
    expect(gamesStageNote(cats, next)).toEqual(note);
  });
});
