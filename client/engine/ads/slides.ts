// The ready-made slides: their texts from the tournament's data, their colours, the geometry of a
// slide on a surface of any size, and the word wrap of its lines (the caller measures the text).
import { sportWords } from '../sports';

export interface SlideDef {
  key: string;
  title: string;
  colors: readonly [string, string];
}

export const STD_SLIDES: readonly SlideDef[] = [
  { key: 'welcome', title: 'Добро пожаловать', colors: ['#0b3d91', '#1e6fd9'] },
  { key: 'rules', title: 'Правила для зрителей', colors: ['#0f5132', '#1f8a5b'] },
  { key: 'thanks', title: 'Благодарность организаторам', colors: ['#4a2c82', '#7b4fd1'] },
  { key: 'pause', title: 'Перерыв', colors: ['#1f2937', '#4b5563'] },
  { key: 'awards', title: 'Награждение', colors: ['#7a5a00', '#d4a017'] },
  { key: 'partner', title: 'Место для рекламы партнёра', colors: ['#334155', '#64748b'] },
];

export const slideDef = (key: unknown): SlideDef | null => STD_SLIDES.find((s) => s.key === key) ?? null;

export interface SlideFacts {
  name?: unknown;
  sport?: unknown;
  disc?: unknown;
  date?: unknown;
  place?: unknown;
  orgName?: unknown;
}

const text = (v: unknown): string => (typeof v === 'string' ? v.trim() : '');

function dateText(v: unknown): string {
  const s = text(v);
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(s);
  return m ? `${m[3]}.${m[2]}.${m[1]}` : s;
}

/** The slide's three lines of text for the tournament. */
export function slideLines(key: string, s: SlideFacts): [string, string, string] {
  const name = text(s.name);
  const orName = name || `Соревнования по ${sportWords(s.sport, s.disc).dative}`;
  switch (key) {
    case 'welcome':
      return ['Добро пожаловать!', orName, [dateText(s.date), text(s.place)].filter(Boolean).join(' · ')];
    case 'rules':
      return ['Уважаемые зрители!', 'Не выходите на ковёр и не заходите в зону соревнований', 'Поддерживайте спортсменов уважительно'];
    case 'thanks':
      return ['Спасибо!', text(s.orgName) ? `Организатор: ${text(s.orgName)}` : 'Организаторам, судьям и тренерам', 'за подготовку соревнований'];
    case 'pause':
      return ['Перерыв', 'Соревнования скоро продолжатся', orName];
    case 'awards':
      return ['Награждение победителей', 'Призёры — пройдите к месту награждения', 'Поздравляем!'];
    default:
      return ['Здесь может быть', 'реклама вашего партнёра', 'Загрузите свой файл в список выше'];
  }
}

/** Splits text into rows no wider than `width` (a longer word keeps a row of its own), at most `max` rows. */
export function wrapRows(s: string, width: number, measure: (t: string) => number, max = 3): string[] {
  const rows: string[] = [];
  let row = '';
  for (const word of s.split(/\s+/).filter(Boolean)) {
    const next = row ? `${row} ${word}` : word;
    if (row && measure(next) > width) {
      rows.push(row);
      row = word;
    } else row = next;
  }
  if (row) rows.push(row);
  return rows.slice(0, max);
}

export interface SlideLineLayout {
  rows: string[];
  /** Top of each row. */
  ys: number[];
  size: number;
  bold: boolean;
  alpha: number;
}

/** The three lines laid out on a surface `w` wide (c = w / 1920): sizes, opacities and row tops. */
export function slideLayout(lines: readonly string[], w: number, measure: (t: string, size: number, bold: boolean) => number): SlideLineLayout[] {
  const c = w / 1920;
  const specs = [
    { size: 120 * c, bold: true, alpha: 1, gap: 0 },
    { size: 64 * c, bold: false, alpha: 0.95, gap: 30 * c },
    { size: 48 * c, bold: false, alpha: 0.75, gap: 20 * c },
  ];
  let y = 330 * c;
  return specs.map((sp, i) => {
    y += sp.gap;
    const rows = wrapRows(lines[i] ?? '', 1560 * c, (t) => measure(t, sp.size, sp.bold));
    const ys = rows.map((_, k) => y + k * sp.size * 1.18);
    y += rows.length * sp.size * 1.18;
    return { rows, ys, size: sp.size, bold: sp.bold, alpha: sp.alpha };
  });
}

/** " · 2.5 МБ" from 1 MiB on, else the rounded kilobytes, at least 1. */
export function adSizeText(bytes: number): string {
  const b = Math.max(0, Number(bytes) || 0);
  return b >= 1_048_576 ? `${(b / 1_048_576).toFixed(1)} МБ` : `${Math.max(1, Math.round(b / 1024))} КБ`;
}
