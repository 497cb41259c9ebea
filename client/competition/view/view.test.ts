import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { drawn, randomPicker, runToEnd, settingsFor } from '../../engine/competition/test-helpers';
import type { Athlete, BoutResult, Category, EffectiveSettings } from '../../foundation';
import { exchangeScreen } from '../exchange';
import { protocolBody } from './body';
import { BOX_H } from './bout-box';
import { mainLayout, treeLayouts, type Layout } from './bracket';
import { viewCtx, type CategoryEntry } from './context';
import { originText, scoreText, timeText } from './texts';

beforeAll(() => {
  (globalThis as { JE?: unknown }).JE = engine;
});

const EVIL = '<img src=x onerror=alert(1)> "Клуб"';

function athletesOf(cat: Category): Record<string, Athlete> {
  const out: Record<string, Athlete> = {};
  for (const id of (cat.slots ?? []).filter((x): x is string => typeof x === 'string')) {
    out[id] = {
      id, name: `${EVIL} ${id} Иванович`, dob: '', by: 2014, g: 'm', decl: '', club: `${EVIL} ${id}`, region: '', coach: '', rank: '1 юн.', ias: '', level: '',
      age: 'u13', kg: 40, cat: '50', status: 'ok',
    };
  }
  return out;
}

function entry(cat: Category): CategoryEntry {
  const roster = (cat.slots ?? []).filter((x): x is string => typeof x === 'string');
  return { ...cat, roster, stale: false, title: 'до 50 кг' } as CategoryEntry;
}

function render(cat: Category, settings: EffectiveSettings, opts: { print?: boolean; blank?: boolean } = {}): string {
  const e = entry(cat);
  const v = viewCtx(e, settings, { athletes: athletesOf(cat), tatami: {} }, { ...opts, displayName: (n) => n.split(/\s+/).slice(0, 2).join(' ') });
  return protocolBody(v).text;
}

const res = (win: 'a' | 'b', a: Record<string, number>, b: Record<string, number>, more: Partial<BoutResult> = {}): BoutResult =>
  ({ aId: 'x', bId: 'y', win, type: 'ippon', a, b, sec: 75, gs: false, at: 0, tatami: 1, ...more }) as BoutResult;

describe('texts of a bout', () => {
  it.each([
    ['judo ippon over a waza-ari, the winner first', res('a', { i: 1, w: 0 }, { w: 1 }), 'judo', undefined, 'I : W'],
    ['judo counts above one', res('b', { y: 1 }, { w: 2, y: 3 }), 'judo', undefined, '2W 3Y : Y'],
    ['judo from the loser side', res('a', { i: 1 }, {}), 'judo', 'b', '0 : I'],
    ['sambo points with the warning bonus', res('a', { p4: 1, p2: 1, w: 0 }, { p1: 1, w: 2 }), 'sambo', undefined, '7 : 1'],
    ['games points and penalties', res('b', { p: 1, w: 0 }, { p: 2, w: 0 }), 'games', undefined, '2 : 1'],
    ['a result entered by hand with nothing scored', res('a', { i: 0 }, { i: 0 }, { manual: true }), 'judo', undefined, ''],
    ['no score objects', { aId: 'x', bId: 'y', win: 'a', type: 'ippon' } as unknown as BoutResult, 'judo', undefined, ''],
  ] as const)('%s', (_name, r, sport, side, want) => {
    expect(scoreText(r, sport, side)).toBe(want);
  });

  it('writes times as m:ss and names where an unknown participant comes from', () => {
    expect([timeText(0), timeText(5), timeText(75), timeText(600)]).toEqual(['', '0:05', '1:15', '10:00']);
    expect(originText({ t: 'w', m: 'm12' })).toBe('Победитель №12');
    expect(originText({ t: 'l', m: 'm3' })).toBe('Проигравший №3');
    expect(originText({ t: 'ld', qf: 'm9', k: 1 })).toBe('Утешительная');
    expect(originText({ t: 'g', g: 'B', p: 1 })).toBe('Группа Б, 1-е');
    expect(originText({ t: 'g', g: 'all', p: 2 })).toBe('2-е');
    expect(originText({ t: 's', i: 0 })).toBe('');
  });
});

function overlaps(lay: Layout): string[] {
  const out: string[] = [];
  for (const p of lay.placed)
    for (const q of lay.placed) {
      if (p === q || p.x !== q.x) continue;
      if (Math.abs(p.y - q.y) < BOX_H) out.push(`${p.bout.id}/${q.bout.id}`);
    }
  return out;
}

describe('bracket geometry', () => {
  it.each([
    ['ko', 5], ['ko', 2], ['repfin', 3], ['repfin', 8], ['repf', 3], ['repf', 8], ['repf', 16], ['repf', 40], ['repf', 64],
  ] as const)('%s with %i athletes: every bout once, no two boxes on each other, each between its feeders', (system, n) => {
    const cat = drawn(system, n, 7);
    const bouts = cat.matches!;
    const main = mainLayout(bouts.filter((b) => typeof b.round === 'number'));
    const trees = treeLayouts(bouts.filter((b) => typeof b.round !== 'number'));
    const ids = [...main.placed, ...trees.flatMap((t) => t.placed)].map((p) => p.bout.id).sort();
    expect(ids).toEqual(bouts.map((b) => b.id).sort());
    expect(overlaps(main)).toEqual([]);
    for (const t of trees) expect(overlaps(t)).toEqual([]);
    for (const l of main.links) expect(l.to.x).toBeGreaterThan(l.from.x);
    const at = new Map(main.placed.map((p) => [p.bout.id, p]));
    for (const p of main.placed.filter((q) => q.x > 0)) {
      const feeders = [p.bout.a, p.bout.b].flatMap((r) => (r.t === 'w' ? [at.get(r.m)!] : []));
      expect(p.y).toBeCloseTo((feeders[0]!.y + feeders[1]!.y) / 2);
    }
  });

  it('a bracket of 64 takes six columns and stays within 3,000 px', () => {
    const lay = mainLayout(drawn('repf', 64, 1).matches!.filter((b) => typeof b.round === 'number'));
    expect(new Set(lay.placed.map((p) => p.x)).size).toBe(6);
    expect(lay.height).toBeLessThan(3000);
  });
});

describe('the protocol body of every system', () => {
  const judo = engine.effectiveSettingsOf(settingsFor('judo'));
  const sambo = engine.effectiveSettingsOf(settingsFor('sambo'));
  const cases: [string, number, EffectiveSettings][] = [
    ['ko', 5, judo], ['repf', 16, judo], ['repfin', 8, judo], ['groups', 7, judo], ['fours', 9, judo], ['rr', 4, judo],
    ['pen6', 7, sambo], ['lose2', 6, sambo], ['bo3', 2, judo],
  ];

  it.each(cases)('%s with %i athletes: names escaped, results and places on screen, none in the start protocol', (system, n, s) => {
    const fought = runToEnd(drawn(system, n, 3, { settings: s }), s, randomPicker(engine.seededRandom(5), s.sport)).cat;
    const screen = render(fought, s);
    expect(screen).not.toContain('<img');
    expect(screen).toContain('&lt;img src=x onerror=alert(1)&gt;');
    expect(screen).toContain('data-act="openMatch"');
    expect(screen).toContain('class="places"');
    const print = render(fought, s, { print: true });
    expect(print).not.toMatch(/data-act=/);
    const blank = render(fought, s, { print: true, blank: true });
    expect(blank).not.toMatch(/class="[^"]*\bwin\b/);
    expect(blank).not.toContain('class="res"');
    expect(blank).not.toContain('class="places"');
  });

  it('shows where a participant comes from on screen, and nothing in print', () => {
    const cat = drawn('repf', 8, 2);
    expect(render(cat, judo)).toContain('Победитель №');
    expect(render(cat, judo, { print: true })).not.toContain('Победитель №');
  });

  it('the exchange screen marks club-mates who meet in the first bout', () => {
    const cat = drawn('ko', 4, 1);
    const e = entry(cat);
    const athletes = athletesOf(cat);
    const [a, b] = [cat.slots![0]!, cat.slots![1]!];
    athletes[a] = { ...athletes[a]!, club: 'Север' };
    athletes[b] = { ...athletes[b]!, club: 'Север' };
    const v = viewCtx(e, judo, { athletes, tatami: {} }, { displayName: (x) => x });
    const html = exchangeScreen(v, null).text;
    expect(html.match(/sw-chip clash/g)).toHaveLength(2);
    expect(html).toContain('Красным отмечены одноклубники, которые встречаются в первой схватке.');
    expect(html).toContain('верх 2 · низ 0');
    expect(html).not.toContain('<img');
  });
});
