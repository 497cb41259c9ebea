import { describe, expect, it } from 'vitest';
import type { BoutState } from '../../model/bout-state';
import type { ResultCategory } from '../results/rows';
import { boardMode, finalPages, matWeightText, medalCategories, newestResults, shownPage, sideScoreText } from './index';

const cat = (id: string, finished: boolean, matches: unknown[] = []): ResultCategory =>
  ({ id, title: `Категория ${id}`, finished, cat: { id, matches, title: `Категория ${id}`, roster: [] } }) as unknown as ResultCategory;
const res = (win: 'a' | 'b', at: number | undefined, type = 'ippon') => ({ aId: 'x1', bId: 'x2', win, type, at });
const athletes = { x1: { id: 'x1', name: 'Иванов Иван Петрович' }, x2: { id: 'x2', name: 'Петров Пётр' } } as never;

describe('the texts of a mat and a side', () => {
  it.each([
    [[{ w: '66', g: 'm' }, { w: '60', g: 'm' }, { w: '100+', g: 'm' }, { w: '100', g: 'm' }], '60, 66, 100, 100+ кг'],
    [[{ w: 'до 52 кг', g: 'f' }, { w: '60', g: 'm' }, { w: '48', g: 'f' }], 'Ж 48, 52 · М 60 кг'],
    [[], ''],
  ])('weights %j → %s', (cats, text) => expect(matWeightText(cats)).toBe(text));

  it.each([
    ['judo', { a: { i: 0, w: 1, y: 2, s: 2 } }, 'a', '0 1 2 ш2'],
    ['judo', { b: {} }, 'b', '0 0 0'],
    ['sambo', { a: { p4: 1, p2: 1 }, b: { w: 1 } }, 'b', '0 П-1'],
    ['games', { a: {} }, 'a', '0'],
  ])('%s score %j of %s → %s', (sport, score, side, text) => {
    expect(sideScoreText({ sport, score: { a: {}, b: {}, ...score } } as unknown as BoutState, side as 'a' | 'b')).toBe(text);
  });
});

describe('what the board shows', () => {
  const live = { time: { limit: 1, remain: 1 }, phase: 'live' } as unknown as BoutState;
  const ended = { ...live, phase: 'end' } as BoutState;
  it.each([
    ['nothing drawn', [], {}, 'live'],
    ['a category still running', [cat('1', true), cat('2', false)], {}, 'live'],
    ['all finished, a bout ended on a mat', [cat('1', true)], { t1: ended, t2: null }, 'final'],
    ['all finished, a bout still on a mat', [cat('1', true)], { t1: live }, 'live'],
  ])('%s', (_n, drawn, mats, mode) => expect(boardMode(drawn, mats as never)).toBe(mode));

  it('the newest results first, those without a time last; at most n', () => {
    const drawn = [cat('1', false, [{ id: 'm1', res: res('a', 100) }, { id: 'm2', res: res('b', undefined, 'yuko') }]), cat('2', false, [{ id: 'm1', res: res('b', 300) }, { id: 'm2', res: null }])];
    const r = newestResults(drawn, athletes, 'judo', 9);
    expect(r.map((x) => `${x.catId}${x.boutId}`)).toEqual(['2m1', '1m1', '1m2']);
    expect(r[0]).toMatchObject({ winner: 'Петров П.', loser: 'Иванов И.', win: 'иппон', at: 300 });
    expect(r[2]!.win).toBe('юко');
    expect(newestResults(drawn, athletes, 'judo', 2)).toHaveLength(2);
  });

  it('the medal winners: the last finished categories, the last first', () => {
    const drawn = ['1', '2', '3', '4', '5', '6', '7'].map((id) => cat(id, id !== '6'));
    expect(medalCategories(drawn, 5).map((c) => c.id)).toEqual(['7', '5', '4', '3', '2']);
  });

  it('fifteen categories: two pages of categories, then the team standings that have clubs; the counter turns round', () => {
    const drawn = Array.from({ length: 15 }, (_, i) => cat(String(i), true));
    const rows = Array.from({ length: 20 }, (_, i) => ({ club: `Клуб ${i}`, g: 0, s: 0, b: 0, f: 0, pts: 20 - i }));
    const pages = finalPages(drawn, [{ title: 'Командный зачёт', rows }, { title: 'Пусто', rows: [] }]);
    expect(pages.map((p) => (p.kind === 'cats' ? p.cats.length : p.rows.length))).toEqual([8, 7, 12]);
    expect(pages[2]).toMatchObject({ kind: 'team', title: 'Командный зачёт' });
    expect([0, 1, 2, 3, 7, -1].map((c) => shownPage(c, 3))).toEqual([0, 1, 2, 0, 1, 2]);
    expect(shownPage(5, 0)).toBe(0);
  });
});
