import { describe, expect, it } from 'vitest';
import {
  AD_MOMENTS, NO_INTERLUDE, adSizeText, infoAdShown, infoPageTurn, momentEntry, pictureMs, pictureSecEntry, readAds, slideLayout, slideLines,
  tabloAdShown, wrapRows, type AdMatSituation, type Interlude,
} from './index';

const pic = { id: 'm1', name: 'a.jpg', type: 'image', ext: '.jpg', size: 10 };
const vid = { id: 'm2', name: 'b.mp4', type: 'video', ext: '.mp4', size: 10 };

describe('reading the list and the moments', () => {
  it('keeps the order, leaves broken items out, shows items unless switched off', () => {
    const r = readAds({ items: [pic, { id: '', type: 'image' }, { ...vid, on: false }, { id: 'x', type: 'audio' }, { ...pic, id: 'm3', on: true }] });
    expect(r.items.map((i) => i.id)).toEqual(['m1', 'm2', 'm3']);
    expect(r.shown.map((i) => i.id)).toEqual(['m1', 'm3']);
    expect(r.breakOn).toBe(false);
    expect(readAds(undefined).shown).toEqual([]);
  });

  it('is the same reading for the same stored object', () => {
    const ads = { items: [pic] };
    expect(readAds(ads)).toBe(readAds(ads));
  });

  it.each([
    ['missing', {}, AD_MOMENTS],
    ['zeros read as the defaults', { afterSec: 0, showSec: 0, infoEvery: 0, imgSec: 0 }, AD_MOMENTS],
    ['negative and unreadable', { afterSec: -5, showSec: 'x', infoEvery: null }, AD_MOMENTS],
    ['set values', { idle: false, after: false, info: false, afterSec: 1, showSec: 4, infoEvery: 2, imgSec: 3 },
      { idle: false, after: false, info: false, afterSec: 1, showSec: 4, infoEvery: 2, imgSec: 3 }],
    ['numbers stored as text', { afterSec: '2', showSec: '5' }, { ...AD_MOMENTS, afterSec: 2, showSec: 5 }],
  ])('moments: %s', (_what, when, expected) => {
    expect(readAds({ items: [], when }).when).toEqual(expected);
  });

  it.each([
    [{ sec: 5 }, {}, 5000],
    [{}, { imgSec: 3 }, 3000],
    [{ sec: 0 }, {}, 8000],
    [{ sec: 1 }, {}, 2000],
  ])('a picture with %j and moments %j stays %i ms', (own, when, ms) => {
    const r = readAds({ items: [{ ...pic, ...own }], when });
    expect(pictureMs(r.items[0]!, r.when)).toBe(ms);
  });

  it.each([
    ['', 0, 8], ['0', 0, 8], ['1', 1, 2], ['7', 7, 7], ['500', 500, 120], ['-3', 0, 8], ['abc', 0, 8], ['2,5', 2.5, 2.5],
  ])('typed %j stores %s as a moment and %s as a picture\'s seconds', (typed, moment, secs) => {
    expect(momentEntry(typed)).toBe(moment);
    expect(pictureSecEntry(typed)).toBe(secs);
  });
});

describe('a mat scoreboard', () => {
  const on = (extra: Record<string, unknown> = {}, items: unknown[] = [pic]) => readAds({ items, when: { afterSec: 6, showSec: 12 }, ...extra });
  const T = 1_000_000;
  const at = (situation: AdMatSituation, sinceEnd: number | null = null) => ({ situation, hall: T, endAt: sinceEnd === null ? null : T - sinceEnd * 1000 });

  it.each([
    ['a free mat', at('free'), {}, true],
    ['a free mat without the idle moment', at('free'), { when: { idle: false } }, false],
    ['a free mat without idle but with the break', at('free'), { when: { idle: false }, breakOn: true }, true],
    ['a called pair', at('ready'), {}, false],
    ['a called pair with the break', at('ready'), { breakOn: true }, true],
    ['a bout on', at('on'), {}, false],
    ['a bout on with the break', at('on'), { breakOn: true }, false],
    ['ended 5.9 s ago', at('end', 5.9), {}, false],
    ['ended 6 s ago', at('end', 6), {}, true],
    ['ended 17.9 s ago', at('end', 17.9), {}, true],
    ['ended 18 s ago', at('end', 18), {}, false],
    ['ended 18 s ago with the break', at('end', 18), { breakOn: true }, true],
    ['ended 7 s ago without the after moment', at('end', 7), { when: { after: false } }, false],
    ['ended with no end time known', at('end'), {}, false],
  ])('%s', (_what, m, extra, shown) => {
    const base = on();
    const r = Object.keys(extra).length ? readAds({ items: [pic], ...extra, when: { afterSec: 6, showSec: 12, ...(extra as { when?: object }).when } }) : base;
    expect(tabloAdShown(r, m)).toBe(shown);
  });

  it('with every item switched off nothing is shown at any moment', () => {
    const r = readAds({ items: [{ ...pic, on: false }, { ...vid, on: false }], breakOn: true });
    for (const m of [at('free'), at('ready'), at('end', 7), at('on')]) expect(tabloAdShown(r, m)).toBe(false);
  });

  it('zero windows read as 6 s after the end for 12 s', () => {
    const r = readAds({ items: [pic], when: { afterSec: 0, showSec: 0 } });
    expect([1, 5.9, 6, 17.9, 18].map((s) => tabloAdShown(r, at('end', s)))).toEqual([false, false, true, true, false]);
  });
});

describe('the information board', () => {
  const turns = (r: ReturnType<typeof readAds>, times: number[]) => {
    let st: Interlude = NO_INTERLUDE;
    return times.map((t) => {
      const a = infoPageTurn(r, st, t);
      st = a.state;
      return a.skip ? `skip${infoAdShown(r, st, t) ? '+ad' : ''}` : 'turn';
    });
  };
  const every12 = (n: number) => Array.from({ length: n }, (_, i) => (i + 1) * 12_000);

  it('every third page turn starts an interlude of showSec; turns are skipped while it runs', () => {
    const r = readAds({ items: [pic], when: { infoEvery: 3, showSec: 20 } });
    // Turn 3 starts 20 s: turn 4 (12 s later) is skipped, turn 5 (24 s) turns again.
    expect(turns(r, every12(9))).toEqual(['turn', 'turn', 'skip+ad', 'skip+ad', 'turn', 'turn', 'skip+ad', 'skip+ad', 'turn']);
  });

  it.each([
    ['zero pages read as 3', { infoEvery: 0, showSec: 5 }, ['turn', 'turn', 'skip+ad', 'turn', 'turn', 'skip+ad']],
    ['every page', { infoEvery: 1, showSec: 5 }, ['skip+ad', 'skip+ad', 'skip+ad', 'skip+ad', 'skip+ad', 'skip+ad']],
    ['interludes off', { info: false }, ['turn', 'turn', 'turn', 'turn', 'turn', 'turn']],
  ])('%s', (_what, when, expected) => {
    expect(turns(readAds({ items: [pic], when }), every12(6))).toEqual(expected);
  });

  it('counts nothing without a shown item, and the break shows at any time', () => {
    expect(turns(readAds({ items: [{ ...pic, on: false }] }), every12(4))).toEqual(['turn', 'turn', 'turn', 'turn']);
    expect(infoAdShown(readAds({ items: [pic], breakOn: true }), NO_INTERLUDE, 5)).toBe(true);
    expect(infoAdShown(readAds({ items: [], breakOn: true }), NO_INTERLUDE, 5)).toBe(false);
  });
});

describe('slides', () => {
  it.each([
    ['welcome', { name: 'Кубок города', date: '2026-05-16', place: 'Тула' }, ['Добро пожаловать!', 'Кубок города', '16.05.2026 · Тула']],
    ['welcome', { sport: 'sambo', disc: 'combat', date: '2026-05-16' }, ['Добро пожаловать!', 'Соревнования по боевому самбо', '16.05.2026']],
    ['welcome', { sport: 'judo', place: 'Тула' }, ['Добро пожаловать!', 'Соревнования по дзюдо', 'Тула']],
    ['thanks', { orgName: 'ФДР' }, ['Спасибо!', 'Организатор: ФДР', 'за подготовку соревнований']],
    ['thanks', {}, ['Спасибо!', 'Организаторам, судьям и тренерам', 'за подготовку соревнований']],
    ['pause', { name: 'Кубок', sport: 'games' }, ['Перерыв', 'Соревнования скоро продолжатся', 'Кубок']],
  ])('%s from %j', (key, facts, lines) => {
    expect(slideLines(key, facts)).toEqual(lines);
  });

  it('wraps words to the width, a long word on its own row, at most three rows', () => {
    const measure = (t: string) => t.length;
    expect(wrapRows('aa bb cc dd', 5, measure)).toEqual(['aa bb', 'cc dd']);
    expect(wrapRows('aaaaaaaa bb', 5, measure)).toEqual(['aaaaaaaa', 'bb']);
    expect(wrapRows('a b c d e f g h', 3, measure)).toEqual(['a b', 'c d', 'e f']);
    expect(wrapRows('', 3, measure)).toEqual([]);
  });

  it('lays the lines out from 330·c with their gaps and row steps', () => {
    const lay = slideLayout(['A', 'B', 'C'], 960, () => 1);
    expect(lay.map((l) => [l.size, l.ys[0], l.alpha, l.bold])).toEqual([
      [60, 165, 1, true],
      [32, 165 + 60 * 1.18 + 15, 0.95, false],
      [24, 165 + 60 * 1.18 + 15 + 32 * 1.18 + 10, 0.75, false],
    ]);
  });

  it.each([[0, '1 КБ'], [300, '1 КБ'], [1536, '2 КБ'], [1_048_575, '1024 КБ'], [1_048_576, '1.0 МБ'], [2_621_440, '2.5 МБ']])('%i bytes are %s', (b, t) => {
    expect(adSizeText(b)).toBe(t);
  });
});
