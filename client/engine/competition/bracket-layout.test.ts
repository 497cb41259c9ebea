// Bracket geometry and the score text of bout boxes.
import { describe, expect, it } from 'vitest';
import { BOX_H, BOX_STEP, BOX_W, BRACKET_COL, HEAD_H, QUARTER_GAP, bracketLayout } from './bracket-layout';
import { mmss, scoreText } from './score-text';
import { drawn, settingsFor } from './test-helpers';

const mid = (y: number) => y + BOX_H / 2;

describe('main bracket', () => {
  it('puts every round in its column, each box midway between the two that feed it, quarters apart', () => {
    const cat = drawn('repf', 16);
    const l = bracketLayout(cat);
    const main = l.main!;
    const at = new Map(main.boxes.map((b) => [b.id, b]));
    const byRound = (r: number) => cat.matches!.filter((b) => b.round === r);
    // 1/8: 8 boxes at steps of 92 with a gap of 16 after every quarter (two boxes).
    expect(byRound(0).map((b) => at.get(b.id)!.y)).toEqual([0, 1, 2, 3, 4, 5, 6, 7].map((i) => HEAD_H + i * BOX_STEP + Math.floor(i / 2) * QUARTER_GAP));
    for (const r of [1, 2, 3]) {
      for (const b of byRound(r)) {
        const p = at.get(b.id)!;
        expect(p.x).toBe(r * BRACKET_COL);
        const feeders = [b.a, b.b].map((ref) => at.get((ref as { m: string }).m)!);
        expect(mid(p.y)).toBeCloseTo((mid(feeders[0]!.y) + mid(feeders[1]!.y)) / 2);
      }
    }
    const final = cat.matches!.find((b) => b.stage === 'final')!;
    expect(l.finalId).toBe(final.id);
    expect(main.width).toBe(3 * BRACKET_COL + BOX_W);
    // Round headings over every column but the final's (its label stands above its box).
    expect(main.headings.map((h) => h.text)).toEqual(['1/8 финала', '1/4 финала', 'Полуфинал']);
    // A connector leaves each feeding box on the right and enters the fed box at its middle.
    const link = main.links.find((k) => k.to === final.id)!;
    expect(link.points[0]![0]).toBe(at.get(link.from)!.x + BOX_W);
    expect(link.points[3]).toEqual([at.get(final.id)!.x, mid(at.get(final.id)!.y)]);
  });

  it('lays a 64-bracket out in six columns without overlaps', () => {
    const l = bracketLayout(drawn('repf', 64));
    const boxes = l.main!.boxes;
    expect(new Set(boxes.map((b) => b.col)).size).toBe(6);
    for (const col of [0, 1, 2, 3, 4, 5]) {
      const ys = boxes.filter((b) => b.col === col).map((b) => b.y).sort((x, y) => x - y);
      for (let i = 1; i < ys.length; i++) expect(ys[i]! - ys[i - 1]!).toBeGreaterThanOrEqual(BOX_H);
    }
    expect(l.main!.height).toBe(HEAD_H + 31 * BOX_STEP + 3 * QUARTER_GAP + BOX_H);
  });
});

describe('repechage trees', () => {
  it('repf: two trees rooted in the bronze bouts, leaves 92 apart, inner bouts midway, headings without the consolation label', () => {
    const cat = drawn('repf', 16);
    const l = bracketLayout(cat);
    const bronze = cat.matches!.filter((b) => b.stage === 'bronze').map((b) => b.id);
    expect(l.rep).toHaveLength(2);
    for (const [i, t] of l.rep.entries()) {
      const root = t.boxes.find((b) => b.id === bronze[i])!;
      // Bronze ← repechage final ← two chains of one bout each: depth 2, the root on the right.
      expect(root.x).toBe(2 * BRACKET_COL);
      const leaves = t.boxes.filter((b) => b.x === 0).map((b) => b.y);
      expect(leaves).toEqual([HEAD_H, HEAD_H + BOX_STEP]);
      const repFinal = t.boxes.find((b) => b.x === BRACKET_COL)!;
      expect(repFinal.y).toBe(HEAD_H + BOX_STEP / 2);
      expect(t.headings.map((h) => h.text)).toEqual(['За 3-е место']);
      // Each connection runs 8 units right of the feeding box, then to the fed box's middle.
      for (const k of t.links) expect(k.points[1]![0] - k.points[0]![0]).toBe(8);
    }
  });

  it('repfin of 8 has two single bronze bouts; ko has no trees', () => {
    expect(bracketLayout(drawn('repfin', 8)).rep.map((t) => t.boxes.length)).toEqual([1, 1]);
    expect(bracketLayout(drawn('ko', 5)).rep).toEqual([]);
  });
});

describe('score text', () => {
  const judo = settingsFor('judo');
  it.each([
    ['judo ippon', judo, { win: 'a', a: { i: 1, w: 1 }, b: { y: 2 } }, undefined, 'I W : 2Y'],
    ['judo the loser side first', judo, { win: 'a', a: { w: 2 }, b: {} }, 'b', '0 : 2W'],
    ['judo winner b', judo, { win: 'b', a: { y: 1 }, b: { w: 1, y: 3 } }, undefined, 'W 3Y : Y'],
    ['sambo with the warning bonus', settingsFor('sambo'), { win: 'a', a: { p4: 1, p2: 1, w: 1 }, b: { p1: 1, w: 2 } }, undefined, '7 : 1'],
    ['games points and penalties', settingsFor('games'), { win: 'b', a: { p: 2, w: 3 }, b: { p: 1 } }, undefined, '4 : 2'],
  ] as const)('%s', (_n, s, res, side, want) => {
    expect(scoreText(res as never, s, side)).toBe(want);
  });
  it('a result without score objects has none; times as m:ss', () => {
    expect(scoreText({ win: 'a' } as never, judo)).toBe('');
    expect([mmss(0), mmss(5), mmss(75), mmss(600)]).toEqual(['', '0:05', '1:15', '10:00']);
  });
});
