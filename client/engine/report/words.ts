// Words of the report papers: dates in words, the Russian plural, ranks as printed.

const MONTHS_GEN = ['января', 'февраля', 'марта', 'апреля', 'мая', 'июня', 'июля', 'августа', 'сентября', 'октября', 'ноября', 'декабря'];

/** "2026-05-30" → "30 мая 2026 г."; "" for a missing or broken date. */
export function dateInWords(date: unknown): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(date ?? '').trim());
  if (!m) return '';
  const month = MONTHS_GEN[Number(m[2]) - 1];
  return month ? `${Number(m[3])} ${month} ${m[1]} г.` : '';
}

/** The day before a tournament date ("2026-05-30" → "2026-05-29"), or "" . */
export function dayBefore(date: unknown): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(date ?? '').trim());
  if (!m) return '';
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) - 86_400_000);
  return `${d.getUTCFullYear()}-${String(d.getUTCMonth() + 1).padStart(2, '0')}-${String(d.getUTCDate()).padStart(2, '0')}`;
}

/** The Russian plural: 1, 21, … (not 11) → one; 2–4, 22–24, … (not 12–14) → few; else many. */
export function plural(n: number, one: string, few: string, many: string): string {
  const a = Math.abs(Math.trunc(n));
  const t = a % 100;
  const u = a % 10;
  if (u === 1 && t !== 11) return one;
  if (u >= 2 && u <= 4 && (t < 12 || t > 14)) return few;
  return many;
}

const RANK_ORDER = ['б/р', '3 юн', '2 юн', '1 юн', '3', '2', '1', 'кмс', 'мс', 'мсмк', 'змс'];

/** A sports rank as the mandate protocol counts it: "б/р", "2 юн", "1", "кмс", … or the text itself. */
export function normRank(rank: unknown): string {
  const r = String(rank ?? '').trim().toLowerCase().replace(/ё/g, 'е').replace(/\s+/g, ' ');
  if (!r || r === 'б/р' || r === 'бр' || r === 'б\\р' || r.startsWith('без')) return 'б/р';
  const youth = /^([123])\s*-?\s*(юн|ю)/.exec(r);
  if (youth) return `${youth[1]} юн`;
  const adult = /^([123])\s*-?\s*(р|разр|разряд|взр|сп)?\.?(\s*разряд)?$/.exec(r);
  if (adult) return adult[1]!;
  const bare = r.replace(/[.\s]/g, '');
  if (['кмс', 'мс', 'мсмк', 'змс'].includes(bare)) return bare;
  return String(rank).trim();
}

/** The order of ranks: the known sequence, others after it alphabetically. */
export function rankCompare(x: string, y: string): number {
  const i = RANK_ORDER.indexOf(x);
  const j = RANK_ORDER.indexOf(y);
  if (i >= 0 || j >= 0) return (i < 0 ? 99 : i) - (j < 0 ? 99 : j);
  return x.localeCompare(y, 'ru');
}

/** A rank as printed: "3 р." for an adult rank, "КМС" for a title, the rest as counted. */
export function rankText(r: string): string {
  if (/^[123]$/.test(r)) return `${r} р.`;
  if (['кмс', 'мс', 'мсмк', 'змс'].includes(r)) return r.toUpperCase();
  return r;
}

/** A weight text by its number, "+" counting half a kilogram more; no weight after all. */
export function weightOrder(w: unknown): number {
  const s = String(w ?? '').trim();
  if (!s) return Infinity;
  const n = parseFloat(s.replace('+', '').replace(',', '.'));
  if (!Number.isFinite(n)) return Infinity - 1;
  return n + (s.includes('+') ? 0.5 : 0);
}
