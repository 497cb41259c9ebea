// What is painted into every frame of a bout recording: a small scoreboard in the top right and
// the bout record in the bottom right. `overlayView` decides the texts (pure, tested); `paintOverlay`
// draws them onto the frame.
import { JE, type BoutState, type Side } from '../../foundation';
import { ruler, timelineScale } from '../panel/timeline';
import { cut, overlayTitle } from './names';

type Sport = 'judo' | 'sambo' | 'games';

export interface OverlayRow {
  side: Side;
  name: string;
  club: string;
  pts: string;
  pen: string;
  win: boolean;
}

export interface OverlayMark {
  text: string;
  kind: 'plain' | 'circle' | 'square' | 'penalty' | 'med';
  /** Place on the time scale, 0–1. */
  at: number;
  crossed?: boolean;
}

export interface OverlayView {
  sport: Sport;
  header: string;
  rows: OverlayRow[];
  clock: string;
  live: boolean;
  status: string;
  time: string;
  ruler: Array<{ at: number; label: string }>;
  record: Array<{ side: Side; letter: string; marks: OverlayMark[]; sum: string }>;
  sumHead: string;
}

const sportOf = (s: BoutState, fallback: unknown): Sport => {
  const x = s.sport ?? fallback;
  return x === 'sambo' || x === 'games' ? x : 'judo';
};
const cnt = (s: BoutState, side: Side, k: string): number => Number(s.score?.[side]?.[k]) || 0;

function statusText(s: BoutState, sport: Sport): string {
  if (s.phase === 'end') {
    if (s.winner === 'a') return sport === 'judo' ? 'ПОБЕДА БЕЛОГО' : 'ПОБЕДА КРАСНОГО';
    if (s.winner === 'b') return 'ПОБЕДА СИНЕГО';
    return 'КОНЕЦ';
  }
  if (s.phase === 'decision') return 'РЕШЕНИЕ СУДЕЙ';
  if (s.phase === 'ready' || s.phase === 'paused') return 'ПАУЗА';
  return '';
}

/** The texts of the frame's scoreboard and bout record at mat clock `now`. */
export function overlayView(s: BoutState, now: number, o: { tournamentSport: unknown; mat: number; matWord: string; timeOfDay: string }): OverlayView {
  const E = JE();
  const sport = sportOf(s, o.tournamentSport);
  const points = (side: Side): string => {
    if (sport === 'judo') return `${cnt(s, side, 'i') > 0 ? 'I ' : ''}${cnt(s, side, 'w')} ${cnt(s, side, 'y')}`;
    return String(sport === 'sambo' ? E.samboPts(s, side) : E.gamesPts(s, side));
  };
  const penalty = (side: Side): string => {
    if (sport === 'judo') return `ш ${cnt(s, side, 's')}`;
    if (sport === 'sambo') return `П-${cnt(s, side, 'w')}`;
    return E.penLabel(cnt(s, side, 'w'));
  };
  const rows = (['a', 'b'] as const).map((side) => ({
    side,
    name: cut(E.shortName(s[side]?.name).toLocaleUpperCase('ru-RU'), 26),
    club: cut(s[side]?.club, 40),
    pts: points(side),
    pen: penalty(side),
    win: s.phase === 'end' && s.winner === side,
  }));
  const clock = s.gs ? `+${E.fmtClock(E.gsMs(s, now))}` : E.fmtClock(E.remainMs(s, now));

  const marks = E.boutMarks(s);
  const limit = Number(s.time?.limit) || 0;
  const boutMs = Math.max(0, limit - E.remainMs(s, now)) + E.gsMs(s, now);
  const latest = Math.max(0, ...[...marks.a, ...marks.b].map((m) => (Number.isFinite(m.at) ? m.at : 0)));
  const scale = timelineScale(limit, boutMs, latest);
  const sum = (side: Side): string =>
    sport === 'judo' ? `${cnt(s, side, 'i')}–${cnt(s, side, 'w')}–${cnt(s, side, 'y')}` : points(side);
  return {
    sport,
    header: `${o.matWord} ${o.mat}  ·  ${overlayTitle(s.catName || '', sport === 'games')}`,
    rows,
    clock,
    live: s.phase === 'live',
    status: statusText(s, sport),
    time: o.timeOfDay,
    ruler: ruler(scale).map((t) => ({ at: t.pos / 100, label: t.label })),
    record: (['a', 'b'] as const).map((side) => ({
      side,
      letter: side === 'b' ? 'С' : sport === 'judo' ? 'Б' : 'К',
      marks: marks[side].map((m) => ({ text: m.text, kind: m.kind, at: Math.min(1, Math.max(0, (Number(m.at) || 0) / scale)), crossed: m.crossed })),
      sum: sum(side),
    })),
    sumHead: sport === 'judo' ? 'I–W–Y' : 'Баллы',
  };
}

const COLOURS = {
  white: '#f4f4f4',
  red: '#c62828',
  blue: '#1565c0',
  yellow: '#ffd400',
  green: '#2e7d32',
  dark: 'rgba(15,18,24,0.88)',
  amber: '#ffb300',
};

function rowFill(sport: Sport, side: Side): { bg: string; fg: string } {
  if (side === 'b') return { bg: COLOURS.blue, fg: '#fff' };
  return sport === 'judo' ? { bg: COLOURS.white, fg: '#111' } : { bg: COLOURS.red, fg: '#fff' };
}

function fitText(g: CanvasRenderingContext2D, text: string, maxW: number): string {
  if (g.measureText(text).width <= maxW) return text;
  let t = Array.from(text);
  while (t.length > 1 && g.measureText(`${t.join('')}…`).width > maxW) t = t.slice(0, -1);
  return `${t.join('')}…`;
}

/** Paints the scoreboard and the bout record onto a frame of W × H pixels. */
export function paintOverlay(g: CanvasRenderingContext2D, W: number, H: number, v: OverlayView): void {
  // Sizes below are in pixels of a 720-line frame, shrunk a little so the picture stays visible.
  const k = (H / 720) * 0.85;
  const font = (px: number, bold = true) => `${bold ? '700 ' : ''}${Math.round(px * k)}px Arial, sans-serif`;
  g.save();
  g.textBaseline = 'middle';

  // The scoreboard: header strip, a row per side, the clock box beside the rows.
  const rowH = 44 * k;
  const headH = 26 * k;
  const rowsW = 430 * k;
  const clockW = 150 * k;
  const pad = 14 * k;
  const x0 = W - pad - rowsW - clockW;
  const y0 = pad;
  g.fillStyle = COLOURS.dark;
  g.fillRect(x0, y0, rowsW + clockW, headH);
  g.fillStyle = '#fff';
  g.font = font(14, false);
  g.textAlign = 'left';
  g.fillText(fitText(g, v.header, rowsW + clockW - 12 * k), x0 + 6 * k, y0 + headH / 2);
  v.rows.forEach((r, i) => {
    const y = y0 + headH + i * rowH;
    const c = rowFill(v.sport, r.side);
    g.fillStyle = c.bg;
    g.fillRect(x0, y, rowsW, rowH);
    if (r.win) {
      g.fillStyle = COLOURS.yellow;
      g.fillRect(x0, y, 8 * k, rowH);
    }
    g.fillStyle = c.fg;
    g.textAlign = 'left';
    g.font = font(17);
    g.fillText(fitText(g, r.name, 230 * k), x0 + 14 * k, y + rowH * 0.36);
    g.font = font(11, false);
    g.fillText(fitText(g, r.club, 230 * k), x0 + 14 * k, y + rowH * 0.76);
    g.textAlign = 'right';
    g.font = font(24);
    g.fillText(r.pts, x0 + rowsW - 74 * k, y + rowH / 2);
    g.fillStyle = v.sport === 'judo' && r.side === 'a' ? '#b8860b' : COLOURS.yellow;
    g.font = font(16);
    g.fillText(r.pen, x0 + rowsW - 8 * k, y + rowH / 2);
  });
  const cx = x0 + rowsW;
  const cy = y0 + headH;
  g.fillStyle = '#000';
  g.fillRect(cx, cy, clockW, rowH * 2);
  g.textAlign = 'center';
  g.fillStyle = v.live ? '#fff' : COLOURS.amber;
  g.font = font(34);
  g.fillText(v.clock, cx + clockW / 2, cy + rowH * 0.7);
  g.fillStyle = COLOURS.yellow;
  g.font = font(11);
  g.fillText(fitText(g, v.status, clockW - 6 * k), cx + clockW / 2, cy + rowH * 1.35);
  g.fillStyle = '#ccc';
  g.font = font(11, false);
  g.fillText(v.time, cx + clockW / 2, cy + rowH * 1.75);

  // The bout record: caption, time ruler, a row of marks per side, the sum at the right.
  const rw = 560 * k;
  const lineH = 30 * k;
  const capH = 18 * k;
  const rulerH = 14 * k;
  const rh = capH + rulerH + lineH * 2 + 6 * k;
  const rx = W - pad - rw;
  const ry = H - pad - rh;
  g.fillStyle = COLOURS.dark;
  g.fillRect(rx, ry, rw, rh);
  g.fillStyle = '#fff';
  g.textAlign = 'left';
  g.font = font(11);
  g.fillText('СУДЕЙСКАЯ ЗАПИСКА', rx + 6 * k, ry + capH / 2);
  const letterW = 26 * k;
  const sumW = 70 * k;
  const tx = rx + 6 * k + letterW + 6 * k;
  const tw = rw - (tx - rx) - sumW - 10 * k;
  g.textAlign = 'right';
  g.fillText(v.sumHead, rx + rw - 6 * k, ry + capH / 2);
  g.textAlign = 'center';
  g.font = font(9, false);
  g.fillStyle = '#aaa';
  for (const t of v.ruler) {
    const x = tx + t.at * tw;
    g.fillRect(x, ry + capH + rulerH - 3 * k, Math.max(1, k), 3 * k);
    g.fillText(t.label, x, ry + capH + rulerH / 2 - 1 * k);
  }
  v.record.forEach((r, i) => {
    const y = ry + capH + rulerH + i * lineH + 3 * k;
    const c = rowFill(v.sport, r.side);
    g.fillStyle = c.bg;
    g.fillRect(rx + 6 * k, y + 2 * k, letterW, lineH - 4 * k);
    g.fillStyle = c.fg;
    g.font = font(14);
    g.fillText(r.letter, rx + 6 * k + letterW / 2, y + lineH / 2);
    let prev = -Infinity;
    const minGap = 24 * k;
    for (const m of r.marks) {
      const x = Math.min(tx + tw, Math.max(tx + t0(k), Math.max(tx + m.at * tw, prev + minGap)));
      prev = x;
      paintMark(g, m, x, y + lineH / 2, k);
    }
    g.fillStyle = '#fff';
    g.textAlign = 'right';
    g.font = font(15);
    g.fillText(r.sum, rx + rw - 6 * k, y + lineH / 2);
    g.textAlign = 'center';
  });
  g.restore();
}

const t0 = (k: number) => 10 * k;

function paintMark(g: CanvasRenderingContext2D, m: OverlayMark, x: number, y: number, k: number): void {
  const r = 10 * k;
  g.font = `700 ${Math.round(13 * k)}px Arial, sans-serif`;
  g.textAlign = 'center';
  if (m.kind === 'circle') {
    g.fillStyle = '#fff';
    g.beginPath();
    g.arc(x, y, r, 0, Math.PI * 2);
    g.fill();
    g.fillStyle = '#111';
  } else if (m.kind === 'square') {
    g.fillStyle = COLOURS.yellow;
    g.fillRect(x - r, y - r, r * 2, r * 2);
    g.fillStyle = '#111';
  } else if (m.kind === 'penalty') {
    g.fillStyle = COLOURS.yellow;
  } else if (m.kind === 'med') {
    g.fillStyle = '#4caf50';
  } else {
    g.fillStyle = '#fff';
  }
  g.fillText(m.text, x, y + 1 * k);
  if (m.crossed) {
    g.strokeStyle = COLOURS.red;
    g.lineWidth = 2 * k;
    g.beginPath();
    g.moveTo(x - r, y + r);
    g.lineTo(x + r, y - r);
    g.stroke();
  }
}
