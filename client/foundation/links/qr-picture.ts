// The QR picture to print and hang up: an A4 page at 150 dpi with the tournament, the screen,
// the code and its link.
import { qrModules } from './qr-access';
import { QUIET_ZONE } from './qr-geometry';

export const PAGE_W = 1240;
export const PAGE_H = 1754;
export const QR_PX = 900;
const TEXT_W = 1080;
const LINK_W = 1120;
const LINE = 1.25;
const INK = '#16233a';
const LINK_COLOUR = '#4f6b8f';

export type Measure = (text: string) => number;

/** Lines of at most `max` pixels: broken at blanks, and inside a word (a link) when it alone is wider. */
export function wrapLines(text: string, max: number, measure: Measure): string[] {
  const lines: string[] = [];
  let line = '';
  const pushWord = (word: string): void => {
    const joined = line ? `${line} ${word}` : word;
    if (measure(joined) <= max) {
      line = joined;
      return;
    }
    if (line) lines.push(line);
    line = '';
    let part = '';
    for (const ch of word) {
      if (part && measure(part + ch) > max) {
        lines.push(part);
        part = '';
      }
      part += ch;
    }
    line = part;
  };
  for (const word of text.split(/\s+/).filter(Boolean)) pushWord(word);
  if (line) lines.push(line);
  return lines;
}

/** "qr-" + the title without the characters file systems refuse, blanks as "_", at most 40 characters. */
export function qrFileName(title: string): string {
  const clean = title.replace(/[\\/:*?"<>|]/g, '').trim().replace(/\s+/g, '_');
  return `qr-${[...clean].slice(0, 40).join('')}.png`;
}

export interface QrPicture {
  heading: string;
  title: string;
  url: string;
}

function drawLines(ctx: CanvasRenderingContext2D, text: string, font: string, px: number, max: number, y: number): number {
  ctx.font = font;
  for (const l of wrapLines(text, max, (t) => ctx.measureText(t).width)) {
    ctx.fillText(l, PAGE_W / 2, y);
    y += px * LINE;
  }
  return y;
}

export function drawQrPicture(canvas: HTMLCanvasElement, p: QrPicture): void {
  const modules = qrModules(p.url);
  canvas.width = PAGE_W;
  canvas.height = PAGE_H;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('no 2d canvas');
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, PAGE_W, PAGE_H);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  ctx.fillStyle = INK;
  let y = drawLines(ctx, p.heading, '600 52px Arial', 52, TEXT_W, 150);
  y = drawLines(ctx, p.title, 'bold 84px Arial', 84, TEXT_W, y + 30);
  y += 30;
  const n = modules.length + 2 * QUIET_ZONE;
  const left = (PAGE_W - QR_PX) / 2;
  const at = (i: number, origin: number): number => Math.round(origin + (i * QR_PX) / n);
  ctx.fillStyle = '#000';
  modules.forEach((row, r) =>
    row.forEach((dark, c) => {
      if (!dark) return;
      const x0 = at(c + QUIET_ZONE, left);
      const y0 = at(r + QUIET_ZONE, y);
      ctx.fillRect(x0, y0, at(c + QUIET_ZONE + 1, left) - x0, at(r + QUIET_ZONE + 1, y) - y0);
    }),
  );
  y += QR_PX + 30;
  ctx.fillStyle = INK;
  y = drawLines(ctx, 'Наведите камеру телефона на код', '40px Arial', 40, TEXT_W, y);
  ctx.fillStyle = LINK_COLOUR;
  drawLines(ctx, p.url, '34px Arial', 34, LINK_W, y + 20);
}

export function canvasPng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('no picture'))), 'image/png'),
  );
}
