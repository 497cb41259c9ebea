// The judge's bout record of a bout on the mat, as a table: per side the marks of the bout on a
// time scale, the sum and the result. Pure: the screens only draw it.
import type { BoutState, Side } from '../../model/bout-state';
import type { Settings } from '../../model/documents';
import { samboCirclePts } from '../board/circle';
import { boutTime } from '../board/clock';
import { boutMarks } from '../board/marks';
import { cnt, gamesPts, samboPts } from '../board/points';
import { Board } from '../board/operations';
import { medMs } from '../board/stopwatches';
import type { BoutMark } from '../board/types';
import { fmtWatch } from './figures';

/** What the result column says of each way a bout is won. */
export const WIN_DESCRIPTIONS: Readonly<Record<string, string>> = Object.freeze({
  ippon: 'чистая победа (иппон)',
  awasete: 'два вадза-ари',
  waza: 'по вадза-ари',
  yuko: 'по юко',
  hansoku: 'хансоку-маке',
  chist: 'чистая победа',
  sub: 'болевой приём',
  adv: 'явное преимущество (8 баллов)',
  snyat: 'снятие соперника',
  points: 'по баллам',
  warn: 'по предупреждениям',
  act: 'по активности',
  early: 'досрочная победа',
  decision: 'решение судей',
  hantei: 'решение судей',
  fusen: 'неявка соперника',
  kiken: 'отказ соперника',
});

const MED_NOTE = ' ✚ — вызов врача (под фамилией — общее время помощи).';

export const RECORD_LEGENDS: Readonly<Record<'judo' | 'sambo' | 'games', string>> = Object.freeze({
  judo:
    'Б — белый, С — синий. I — иппон, W — вадза-ари, Y — юко; оценка за удержание — в кружке; оценки стоят на шкале времени схватки, под оценкой — время; SH1, SH2, SH3 — шидо, H — хансоку-маке. Сумма: иппон–вадза-ари–юко (I–W–Y).' +
    MED_NOTE,
  sambo:
    'К — красный, С — синий. Броски — 4, 2, 1; удержание — в кружке (2, 4); оценки стоят на шкале времени схватки, под оценкой — время; зачёркнутая оценка за удержание отменена последующим удержанием на 4 балла; предупреждения — П-1 (без оценки), П-2 (+1 балл сопернику), П-3 (+1 балл сопернику), П-4 — снятие со схватки; А — активность.' +
    MED_NOTE,
  games:
    'К — красный, С — синий. Баллы — 1; оценки стоят на шкале времени схватки, под оценкой — время; О — замечание; баллы за предупреждения соперника — в квадрате (1, 2) в строке получившего.' +
    MED_NOTE,
});

export interface PlacedMark extends BoutMark {
  /** Position on the scale, per cent of the width (1–98). */
  left: number;
  /** Row 0–3: marks too close to the one before move down. */
  row: number;
  /** "1:05": the bout time of the mark. */
  time: string;
}

export interface RecordRow {
  side: Side;
  /** "Б", "К" or "С". */
  letter: string;
  /** The side's total medical time "m:ss", null when none. */
  med: string | null;
  marks: PlacedMark[];
  /** Rows the marks take (1–4). */
  rows: number;
  sum: string;
  /** Empty until there is a winner. */
  result: { word: 'Победа' | 'Поражение'; score: string; desc: string; circle: string } | null;
}

export interface BoutRecordTable {
  sport: 'judo' | 'sambo' | 'games';
  sumHead: string;
  /** The scale, ms. */
  scaleMs: number;
  ruler: { left: number; label: string }[];
  rows: [RecordRow, RecordRow];
  legend: string;
}

const STEP_MS = 30_000;
const MIN_GAP = 9;

const sportOf = (s: BoutState): 'judo' | 'sambo' | 'games' => (s.sport === 'sambo' || s.sport === 'games' ? s.sport : 'judo');

function place(marks: readonly BoutMark[], scale: number): { marks: PlacedMark[]; rows: number } {
  const last: number[] = [];
  const out = marks.map((m) => {
    const left = Math.min(98, Math.max(1, (m.at / scale) * 100));
    let row = last.findIndex((p) => left - p >= MIN_GAP);
    if (row < 0) row = last.length < 4 ? last.length : 3;
    last[row] = left;
    return { ...m, left, row, time: fmtWatch(Math.round(m.at / 1000) * 1000) };
  });
  return { marks: out, rows: Math.max(1, last.length) };
}

function judoScore(s: BoutState, side: Side): string {
  const sc = s.score?.[side];
  const part = (n: number, t: string) => (n <= 0 ? '' : n === 1 ? t : `${n}${t}`);
  const parts = [cnt(sc, 'i') > 0 ? 'I' : '', part(cnt(sc, 'w'), 'W'), part(cnt(sc, 'y'), 'Y')].filter(Boolean);
  return parts.length ? parts.join(' ') : '0';
}

const comma = (n: number): string => String(n).replace('.', ',');

function resultOf(s: BoutState, side: Side, now: number, settings: Pick<Settings, 'circle'> | null): RecordRow['result'] {
  const win = s.winner === 'a' || s.winner === 'b' ? s.winner : null;
  if (!win) return null;
  const other: Side = side === 'a' ? 'b' : 'a';
  const word = side === win ? 'Победа' : 'Поражение';
  const desc = side === win ? (WIN_DESCRIPTIONS[s.winType ?? ''] ?? '') : '';
  const sport = sportOf(s);
  if (sport === 'sambo') {
    const [w, l] = samboCirclePts(Board.result(s, now), settings);
    const mine = side === win ? w : l;
    const theirs = side === win ? l : w;
    return { word, score: `${comma(mine)} : ${comma(theirs)}`, desc, circle: `Баллы в круге: ${comma(mine)}` };
  }
  if (sport === 'games') return { word, score: `${gamesPts(s, side)} : ${gamesPts(s, other)}`, desc, circle: '' };
  return { word, score: `${judoScore(s, side)} : ${judoScore(s, other)}`, desc, circle: '' };
}

function sumOf(s: BoutState, side: Side): string {
  const sport = sportOf(s);
  if (sport === 'sambo') return String(samboPts(s, side));
  if (sport === 'games') return String(gamesPts(s, side));
  const sc = s.score?.[side];
  return `${cnt(sc, 'i')}–${cnt(sc, 'w')}–${cnt(sc, 'y')}`;
}

/** The bout record of `s` at the clock reading `now`. */
export function boutRecord(s: BoutState, now: number, settings: Pick<Settings, 'circle'> | null = null): BoutRecordTable {
  const sport = sportOf(s);
  const all = boutMarks(s);
  const latest = Math.max(0, ...all.a.map((m) => m.at), ...all.b.map((m) => m.at));
  const limit = Math.max(0, Number(s.time?.limit) || 0);
  const wanted = Math.max(limit, boutTime(s, now), latest + 1000);
  const scaleMs = Math.max(STEP_MS, Math.ceil(wanted / STEP_MS) * STEP_MS);
  const step = scaleMs <= 240_000 ? 30_000 : 60_000;
  const ruler: BoutRecordTable['ruler'] = [];
  for (let t = 0; t <= scaleMs; t += step) ruler.push({ left: (t / scaleMs) * 100, label: fmtWatch(t) });
  const row = (side: Side): RecordRow => {
    const med = medMs(s, side, now);
    const placed = place(all[side], scaleMs);
    return {
      side,
      letter: side === 'b' ? 'С' : sport === 'judo' ? 'Б' : 'К',
      med: med > 0 ? fmtWatch(med) : null,
      marks: placed.marks,
      rows: placed.rows,
      sum: sumOf(s, side),
      result: resultOf(s, side, now, settings),
    };
  };
  return {
    sport,
    sumHead: sport === 'judo' ? 'Сумма (I–W–Y)' : 'Сумма баллов',
    scaleMs,
    ruler,
    rows: [row('a'), row('b')],
    legend: RECORD_LEGENDS[sport],
  };
}
