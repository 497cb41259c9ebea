// Pure helpers of bout video: file names, the recording format, the secure panel address and
// the messages whose wording depends on the sport.

/** The recording formats in order of preference. */
export const MIME_CHOICES = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'] as const;

/** The first format the browser records; '' for the browser's default. */
export function pickMime(isSupported: (mime: string) => boolean): string {
  for (const m of MIME_CHOICES) {
    try {
      if (isSupported(m)) return m;
    } catch {
      /* a browser that throws for an unknown type does not record it */
    }
  }
  return '';
}

/** Removes what file systems refuse, joins words with "_", at most 40 characters. */
export function cleanName(text: unknown): string {
  const s = String(text ?? '')
    .replace(/[\\/:*?"<>|]/g, '')
    .replace(/\s+/g, '_');
  return Array.from(s).slice(0, 40).join('');
}

const two = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DD" of a local clock reading. */
export function dayOf(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

/** "HH:MM" of a local clock reading. */
export function hhmm(ms: number, sep = ':'): string {
  const d = new Date(ms);
  return `${two(d.getHours())}${sep}${two(d.getMinutes())}`;
}

export interface NamedRecording {
  start: number;
  weight: string;
  /** Short names of the sides. */
  a: string;
  b: string;
  mime: string;
}

/** "Татами2_10-30_66_Иванов_И.-Петров_П..webm": mat, start, weight, the two sides. */
export function videoFileName(matWord: string, mat: number, r: NamedRecording): string {
  const ext = /mp4/i.test(r.mime) ? 'mp4' : 'webm';
  return `${cleanName(`${matWord}${mat}`)}_${hhmm(r.start, '-')}_${cleanName(r.weight)}_${cleanName(r.a)}-${cleanName(r.b)}.${ext}`;
}

export interface PageAddress {
  protocol: string;
  hostname: string;
}

/**
 * The panel's address on the hall's secure port, for a page in hall mode over plain HTTP when the
 * hall reports a secure port; '' otherwise.
 */
export function securePanelAddress(loc: PageAddress, hallMode: boolean, sport: number | null | undefined, mat: number): string {
  if (!hallMode || loc.protocol !== 'http:' || !sport) return '';
  const host = loc.hostname.includes(':') && !loc.hostname.startsWith('[') ? `[${loc.hostname}]` : loc.hostname;
  return `https://${host}:${sport}/#tatami-${mat}`;
}

/** The category title drawn into the frame: the games drop the word "Игра", at most 90 characters. */
export function overlayTitle(title: string, games: boolean): string {
  const t = games ? title.replace(/\s*Игра\s*/g, ' ').replace(/\s+/g, ' ').trim() : title;
  return Array.from(t).slice(0, 90).join('');
}

/** At most n characters. */
export const cut = (s: unknown, n: number): string => Array.from(String(s ?? '')).slice(0, n).join('');
