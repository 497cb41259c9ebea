// The bout record: per side, the marks of scores, holds, penalties, activity and medical calls,
// each at the bout time of its log entry.
import { medMs } from './stopwatches';
import type { BoutMark, BoutResultLog, BoutState, Side } from './types';

const PLAIN: Record<string, Record<string, string>> = {
  judo: { i: 'I', w: 'W', y: 'Y', h: 'H' },
  sambo: { p4: '4', p2: '2', p1: '1' },
  games: { p: '1' },
};

function penaltyKind(sport: string): string {
  return sport === 'judo' ? 's' : 'w';
}

function penaltyText(sport: string, m: number): string {
  if (sport === 'judo') return m >= 4 ? 'H' : `SH${m}`;
  if (sport === 'sambo') return `П-${Math.min(4, m)}`;
  return 'О';
}

export function boutMarks(s: BoutState): Record<Side, BoutMark[]> {
  const out: Record<Side, BoutMark[]> = { a: [], b: [] };
  const penalties: Record<Side, number> = { a: 0, b: 0 };
  // What each penalty step put where, so that taking a penalty back removes exactly that mark.
  const steps: Record<Side, Array<{ list: Side; mark: BoutMark }>> = { a: [], b: [] };
  const sport = s.sport;
  const plain = PLAIN[sport] ?? {};
  const removeLast = (side: Side, pred: (m: BoutMark) => boolean): void => {
    const list = out[side];
    for (let j = list.length - 1; j >= 0; j--) {
      if (pred(list[j]!)) {
        list.splice(j, 1);
        return;
      }
    }
  };
  for (const e of s.log ?? []) {
    const side = e?.side;
    if (side !== 'a' && side !== 'b') continue;
    const opp: Side = side === 'a' ? 'b' : 'a';
    const at = typeof e.at === 'number' ? e.at : 0;
    const delta = typeof e.delta === 'number' ? e.delta : 0;
    if (e.e === 'score' && e.kind === penaltyKind(sport)) {
      for (let k = 0; k < Math.abs(delta); k++) {
        if (delta > 0) {
          const m = ++penalties[side];
          const square = sport === 'games' && (m === 2 || m === 3);
          const mark: BoutMark = square
            ? { text: m === 2 ? '1' : '2', kind: 'square', at }
            : { text: penaltyText(sport, m), kind: 'penalty', at };
          const list = square ? opp : side;
          out[list].push(mark);
          steps[side].push({ list, mark });
        } else if (penalties[side] > 0) {
          penalties[side]--;
          const step = steps[side].pop();
          if (step) removeLast(step.list, (x) => x === step.mark);
        }
      }
    } else if (e.e === 'score' && typeof e.kind === 'string' && plain[e.kind]) {
      const t = plain[e.kind]!;
      const kind: BoutMark['kind'] = sport === 'judo' && e.kind === 'h' ? 'penalty' : 'plain';
      for (let k = 0; k < Math.abs(delta); k++) {
        if (delta > 0) out[side].push({ text: t, kind, at });
        else removeLast(side, (x) => x.kind === kind && x.text === t);
      }
    } else if (e.e === 'osae') {
      if (sport === 'judo') {
        const t = e.kind === 'i' ? 'I' : e.kind === 'w' ? 'W' : e.kind === 'y' ? 'Y' : '';
        if (t) out[side].push({ text: t, kind: 'circle', at });
      } else if (sport === 'sambo') {
        const four = typeof e.ms === 'number' && e.ms >= 20_000;
        if (four) for (const x of out[side]) if (x.kind === 'circle' && x.text === '2') x.crossed = true;
        out[side].push({ text: four ? '4' : '2', kind: 'circle', at });
      }
    } else if (e.e === 'med') {
      out[side].push({ text: '✚', kind: 'med', at });
    } else if (e.e === 'act') {
      if (delta > 0) out[side].push({ text: 'А', kind: 'plain', at });
      else if (delta < 0) removeLast(side, (x) => x.kind === 'plain' && x.text === 'А');
    }
  }
  return out;
}

/** The text form of a mark in the result record. */
export function markText(m: BoutMark): string {
  const t = m.kind === 'square' ? `[${m.text}]` : m.kind === 'circle' ? `(${m.text})` : m.text;
  return m.crossed ? `${t}✗` : t;
}

/** The result record's `log`: marks as pairs of bout time and text, and the medical time per side. */
export function resultLog(s: BoutState, now: number): BoutResultLog {
  const marks = boutMarks(s);
  const pairs = (side: Side): Array<[number, string]> => marks[side].map((m) => [m.at, markText(m)]);
  return { a: pairs('a'), b: pairs('b'), medA: medMs(s, 'a', now), medB: medMs(s, 'b', now) };
}
