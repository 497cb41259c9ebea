// Texts of a bout as people read them: the score seen from one side, the time, where a
// participant not known yet comes from. Pure functions of the stored documents.
import { JE, type BoutResult, type Ref } from '../../foundation';

type Sport = 'judo' | 'sambo' | 'games';
type Score = BoutResult['a'];

const cnt = (s: Score | undefined | null, k: string): number => {
  const v = s ? s[k] : undefined;
  return typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.floor(v) : 0;
};

const isScore = (v: unknown): v is Score => !!v && typeof v === 'object' && !Array.isArray(v);

function judoSide(s: Score): string {
  const parts: string[] = [];
  if (cnt(s, 'i') > 0) parts.push('I');
  const w = cnt(s, 'w');
  if (w > 0) parts.push(w > 1 ? `${w}W` : 'W');
  const y = cnt(s, 'y');
  if (y > 0) parts.push(y > 1 ? `${y}Y` : 'Y');
  return parts.length ? parts.join(' ') : '0';
}

function sideText(sport: Sport, own: Score, opp: Score): string {
  const je = JE();
  if (sport === 'judo') return judoSide(own);
  if (sport === 'games') return String(je.gPts(own, opp));
  const pen = je.SAMBO_PEN as readonly number[];
  const bonus = pen[Math.min(pen.length - 1, cnt(opp, 'w'))] ?? 0;
  return String(je.techPts(own) + bonus);
}

const allZero = (s: Score): boolean => Object.values(s).every((v) => !(typeof v === 'number' && v > 0));

/**
 * The score of a result seen from `side` (the winner's side when none is given): "I W : 0".
 * Empty for a result without score objects, and for one entered by hand with nothing scored.
 */
export function scoreText(res: BoutResult | null | undefined, sport: Sport, side?: 'a' | 'b'): string {
  if (!res || !isScore(res.a) || !isScore(res.b)) return '';
  if (res.manual && allZero(res.a) && allZero(res.b)) return '';
  const first = side ?? (res.win === 'b' ? 'b' : 'a');
  const other = first === 'a' ? 'b' : 'a';
  return `${sideText(sport, res[first], res[other])} : ${sideText(sport, res[other], res[first])}`;
}

/** Bout time as m:ss; empty when there is none. */
export function timeText(sec: unknown): string {
  const s = typeof sec === 'number' && Number.isFinite(sec) ? Math.round(sec) : 0;
  if (s <= 0) return '';
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

/** The bout's number as people see it ("m12" → "12"). */
export function boutNo(id: string): string {
  const m = /^m(\d+)$/.exec(id);
  return m ? m[1]! : id;
}

/** Where a participant not known yet comes from: "Победитель №3", "Группа Б, 1-е", "2-е". */
export function originText(ref: Ref | null | undefined): string {
  if (!ref || typeof ref !== 'object') return '';
  switch (ref.t) {
    case 'w':
      return `Победитель №${boutNo(String(ref.m))}`;
    case 'l':
      return `Проигравший №${boutNo(String(ref.m))}`;
    case 'ld':
      return 'Утешительная';
    case 'g':
      return ref.g === 'all' ? `${ref.p}-е` : `Группа ${JE().groupLetter(ref.g)}, ${ref.p}-е`;
    default:
      return '';
  }
}

/** A number with a decimal comma (points of a group table). */
export function decimal(n: number): string {
  return String(Math.round(n * 100) / 100).replace('.', ',');
}

/** Surname and the rest of the name, for the two spans of a name line. */
export function nameParts(shown: string): [string, string] {
  const words = shown.trim().split(/\s+/).filter(Boolean);
  return [words[0] ?? '', words.slice(1).join(' ')];
}
