// The advertising list and its moments as every device reads them from the settings: items in
// their order, the moments over their defaults, the break switch. Memoised by the stored object.

export type AdType = 'image' | 'video';

export interface AdItem {
  id: string;
  /** File name, or the slide's title. */
  name: string;
  type: AdType;
  /** ".jpg", lower case. */
  ext: string;
  size: number;
  /** Shown unless false. */
  on?: boolean;
  /** A picture's own seconds. */
  sec?: number;
  /** Key of a ready-made slide. */
  std?: string;
}

export interface AdMoments {
  /** Mat scoreboards between bouts. */
  idle: boolean;
  /** After a bout's result. */
  after: boolean;
  afterSec: number;
  showSec: number;
  /** Information-board interludes. */
  info: boolean;
  infoEvery: number;
  imgSec: number;
}

export const AD_MOMENTS: Readonly<AdMoments> = { idle: true, after: true, afterSec: 6, showSec: 12, info: true, infoEvery: 3, imgSec: 8 };

/** The moments' numbers with the range their inputs offer. */
export const AD_RANGES: Readonly<Record<'afterSec' | 'showSec' | 'infoEvery' | 'imgSec', readonly [number, number]>> = {
  afterSec: [0, 120],
  showSec: [3, 300],
  infoEvery: [1, 20],
  imgSec: [2, 120],
};

export interface AdsReading {
  items: readonly AdItem[];
  /** The items shown (`on` not false), in list order. */
  shown: readonly AdItem[];
  when: Readonly<AdMoments>;
  breakOn: boolean;
}

const isObj = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

function item(v: unknown): AdItem | null {
  if (!isObj(v) || typeof v.id !== 'string' || !v.id || (v.type !== 'image' && v.type !== 'video')) return null;
  const out: AdItem = { ...(v as object), id: v.id, name: String(v.name ?? ''), type: v.type, ext: String(v.ext ?? '').toLowerCase(), size: Number(v.size) || 0 };
  return out;
}

/** A stored number of seconds or pages: zero, missing or unreadable reads as the default (a 0 would show for no time, or on every page). */
function count(v: unknown, def: number): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() ? Number(v) : NaN;
  return Number.isFinite(n) && n > 0 ? n : def;
}

export function readMoments(v: unknown): AdMoments {
  const w = isObj(v) ? v : {};
  return {
    idle: w.idle !== false,
    after: w.after !== false,
    info: w.info !== false,
    afterSec: count(w.afterSec, AD_MOMENTS.afterSec),
    showSec: count(w.showSec, AD_MOMENTS.showSec),
    infoEvery: Math.max(1, Math.round(count(w.infoEvery, AD_MOMENTS.infoEvery))),
    imgSec: count(w.imgSec, AD_MOMENTS.imgSec),
  };
}

const memo = new WeakMap<object, AdsReading>();
const NONE: AdsReading = Object.freeze({ items: [], shown: [], when: Object.freeze(readMoments(undefined)), breakOn: false });

/** The settings' `ads` as read: broken items left out. */
export function readAds(ads: unknown): AdsReading {
  if (!isObj(ads)) return NONE;
  const hit = memo.get(ads);
  if (hit) return hit;
  const items = (Array.isArray(ads.items) ? ads.items : []).map(item).filter((x): x is AdItem => !!x);
  const r: AdsReading = { items, shown: items.filter((i) => i.on !== false), when: readMoments(ads.when), breakOn: ads.breakOn === true };
  memo.set(ads, r);
  return r;
}

/** How long a picture stays: its own seconds, else the default, at least 2 s. */
export function pictureMs(it: AdItem, when: AdMoments): number {
  const own = typeof it.sec === 'number' && it.sec > 0 ? it.sec : when.imgSec;
  return Math.max(2, own) * 1000;
}

/** A typed number of a moment: max(0, the number), 0 when unreadable. */
export function momentEntry(text: unknown): number {
  const n = Number(String(text ?? '').trim().replace(',', '.'));
  return Number.isFinite(n) && String(text ?? '').trim() !== '' ? Math.max(0, n) : 0;
}

/** A picture's typed seconds: empty or zero stores 8, below 2 stores 2, above 120 stores 120. */
export function pictureSecEntry(text: unknown): number {
  const n = momentEntry(text);
  if (n === 0) return AD_MOMENTS.imgSec;
  return Math.min(120, Math.max(2, n));
}
