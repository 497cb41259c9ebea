// Entry lists: the roster text parser, the readers of .xlsx workbooks and delimited text files,
// and the recognition of columns that turns any of them into roster text.
import { inflateSync } from 'fflate';
import type { Athlete, SexCode, Settings } from '../model/documents';
import { ageGroupFor, genderOf, normWeight, parseDob, parseYear } from './athletes';

/** A parsed roster line: an athlete without id, status and category. */
export type RosterRow = Pick<
  Athlete,
  'decl' | 'name' | 'club' | 'rank' | 'dob' | 'by' | 'coach' | 'ias' | 'g' | 'region' | 'level' | 'kg' | 'age'
>;

export interface RosterResult {
  rows: RosterRow[];
  errors: string[];
}

const MISSING_NAME = 'ФИО';
const MISSING_DATE = 'дата рождения ДД.ММ.ГГГГ или год рождения';
const MISSING_SEX = 'пол (м, ж или Mix)';

function splitLine(line: string): string[] {
  const sep = line.includes('\t') ? '\t' : line.includes(';') ? ';' : ',';
  return line.split(sep).map((c) => {
    let s = c.trim();
    if (s.length >= 2 && s.startsWith('"') && s.endsWith('"')) s = s.slice(1, -1).trim();
    return s;
  });
}

/**
 * Text with one athlete per line, in the sex-first layout (sex, weight, name, date, rank, club,
 * coach, IAS id, region) or the weight-first one (weight, name, club, rank, date, coach, IAS id,
 * sex). `sexFirst` fixes the layout for text made by column recognition, whose sex cell may be empty.
 */
export function parseRoster(text: string, settings: Pick<Settings, 'ages'>, year: number, sexFirst = false): RosterResult {
  const rows: RosterRow[] = [];
  const errors: string[] = [];
  const isDate = (c: string | undefined): boolean => c !== undefined && (parseDob(c) !== null || parseYear(c, year) > 0);
  const lines = String(text ?? '')
    .split('\n')
    .map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l))
    .filter((l) => l.trim() !== '');
  lines.forEach((line, i) => {
    const no = i + 1;
    let cells = splitLine(line);
    if (i === 0 && cells.some((c) => /фио|фамилия/i.test(c)) && !cells.some((c) => isDate(c))) return;
    let sex: string;
    let weight: string;
    let name: string;
    let date: string;
    let rank: string;
    let club: string;
    let coach: string;
    let ias: string;
    let region = '';
    if (sexFirst || (genderOf(cells[0]) !== null && !isDate(cells[0]))) {
      if (!sexFirst && !isDate(cells[3]) && isDate(cells[2])) cells = [cells[0]!, '', ...cells.slice(1)];
      [sex, weight, name, date, rank, club, coach, ias, region] = pad(cells, 9);
    } else {
      if (!isDate(cells[4]) && isDate(cells[3])) cells = ['', ...cells];
      [weight, name, club, rank, date, coach, ias, sex] = pad(cells, 8);
    }
    name = name.replace(/\s+/g, ' ').trim();
    const dob = parseDob(date);
    const by = dob ? Number(dob.slice(0, 4)) : parseYear(date, year);
    const g = genderOf(sex);
    const missing: string[] = [];
    if (!name) missing.push(MISSING_NAME);
    if (!by) missing.push(MISSING_DATE);
    if (!g) missing.push(MISSING_SEX);
    if (missing.length > 0) {
      errors.push(`Строка ${no} (${name || 'без имени'}): проверьте ${missing.join(', ')}`);
      return;
    }
    rows.push({
      decl: normWeight(weight),
      name,
      club,
      rank,
      dob: dob ?? '',
      by,
      coach,
      ias,
      g: g as SexCode,
      region,
      level: '',
      kg: null,
      age: ageGroupFor(settings, by, year),
    });
  });
  return { rows, errors };
}

function pad(cells: string[], n: number): string[] {
  const out = cells.slice(0, n);
  while (out.length < n) out.push('');
  return out;
}

// ---------------------------------------------------------------- delimited text files

/** UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else Windows-1251. */
export function decodeText(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1251').decode(bytes);
  }
}

/**
 * Rows of a delimited text: the delimiter (tab, else `;`, else `,`) comes from the first
 * non-blank line; quoted fields may hold delimiters, doubled quotes and line breaks.
 */
export function parseDelimited(text: string): string[][] {
  const first = text.split(/\r\n|\r|\n/).find((l) => l.trim() !== '') ?? '';
  const sep = first.includes('\t') ? '\t' : first.includes(';') ? ';' : ',';
  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let i = 0;
  const n = text.length;
  let fieldStart = true;
  const endField = (): void => {
    row.push(field);
    field = '';
    fieldStart = true;
  };
  const endRow = (): void => {
    endField();
    rows.push(row);
    row = [];
  };
  while (i < n) {
    const ch = text[i]!;
    if (fieldStart && ch === '"') {
      // A quoted field runs to the closing quote; a doubled quote inside is one quote.
      fieldStart = false;
      i++;
      for (;;) {
        if (i >= n) break;
        const c = text[i]!;
        if (c === '"') {
          if (text[i + 1] === '"') {
            field += '"';
            i += 2;
            continue;
          }
          i++;
          break;
        }
        field += c;
        i++;
      }
      continue;
    }
    fieldStart = false;
    if (ch === sep) {
      endField();
      i++;
    } else if (ch === '\r' || ch === '\n') {
      endRow();
      i += ch === '\r' && text[i + 1] === '\n' ? 2 : 1;
    } else {
      field += ch;
      i++;
    }
  }
  if (field !== '' || row.length > 0) endRow();
  return rows;
}

// ---------------------------------------------------------------- .xlsx workbooks

export class WorkbookError extends Error {}

interface ZipEntry {
  name: string;
  method: number;
  size: number;
  offset: number;
}

const u16 = (b: Uint8Array, p: number): number => b[p]! | (b[p + 1]! << 8);
const u32 = (b: Uint8Array, p: number): number => (b[p]! | (b[p + 1]! << 8) | (b[p + 2]! << 16) | (b[p + 3]! << 24)) >>> 0;

/** The central directory of a zip: sizes come from it, so entries with data descriptors read as well. */
function zipEntries(b: Uint8Array): Map<string, ZipEntry> {
  let eocd = -1;
  for (let p = b.length - 22; p >= 0 && p >= b.length - 22 - 65535; p--) {
    if (b[p] === 0x50 && b[p + 1] === 0x4b && b[p + 2] === 0x05 && b[p + 3] === 0x06) {
      eocd = p;
      break;
    }
  }
  if (eocd < 0) throw new WorkbookError('not a zip');
  const count = u16(b, eocd + 10);
  let p = u32(b, eocd + 16);
  const utf8 = new TextDecoder('utf-8');
  const cp437 = new TextDecoder('latin1');
  const out = new Map<string, ZipEntry>();
  for (let k = 0; k < count; k++) {
    if (p + 46 > b.length || u32(b, p) !== 0x02014b50) throw new WorkbookError('broken central directory');
    const flags = u16(b, p + 8);
    const method = u16(b, p + 10);
    const size = u32(b, p + 20);
    const nameLen = u16(b, p + 28);
    const extraLen = u16(b, p + 30);
    const commentLen = u16(b, p + 32);
    const offset = u32(b, p + 42);
    const raw = b.subarray(p + 46, p + 46 + nameLen);
    // Part names are ASCII in practice; bit 11 marks UTF-8 names.
    const name = (flags & 0x800 ? utf8 : cp437).decode(raw).replace(/\\/g, '/').replace(/^\/+/, '');
    out.set(name.toLowerCase(), { name, method, size, offset });
    p += 46 + nameLen + extraLen + commentLen;
  }
  return out;
}

function readPart(b: Uint8Array, entries: Map<string, ZipEntry>, name: string): string | null {
  const e = entries.get(name.toLowerCase());
  if (!e) return null;
  if (u32(b, e.offset) !== 0x04034b50) throw new WorkbookError(`broken entry ${name}`);
  const start = e.offset + 30 + u16(b, e.offset + 26) + u16(b, e.offset + 28);
  const data = b.subarray(start, start + e.size);
  const bytes = e.method === 0 ? data : inflateSync(data);
  return new TextDecoder('utf-8').decode(bytes);
}

export type XmlParser = (text: string) => Document;

const browserXml: XmlParser = (text) => {
  if (typeof DOMParser === 'undefined') throw new WorkbookError('no XML parser');
  return new DOMParser().parseFromString(text, 'application/xml');
};

function parseXml(parse: XmlParser, text: string): Document {
  const doc = parse(text);
  if (doc.getElementsByTagName('parsererror').length > 0) throw new WorkbookError('broken XML');
  return doc;
}

/** Elements by local name, whatever their namespace prefix. */
const byName = (root: Document | Element, local: string): Element[] => Array.from(root.getElementsByTagNameNS('*', local));

function childrenNamed(el: Element, local: string): Element[] {
  return Array.from(el.children).filter((c) => c.localName === local);
}

/** Excel writes characters XML cannot hold as `_xHHHH_`. */
const unescapeOoxml = (s: string): string => s.replace(/_x([0-9A-Fa-f]{4})_/g, (_m, h: string) => String.fromCharCode(parseInt(h, 16)));

/** The texts of an `si` or `is` element: all `t` runs, without phonetic guides. */
function richText(el: Element): string {
  let s = '';
  for (const t of byName(el, 't')) {
    let up = t.parentElement;
    let phonetic = false;
    while (up && up !== el) {
      if (up.localName === 'rPh') phonetic = true;
      up = up.parentElement;
    }
    if (!phonetic) s += t.textContent ?? '';
  }
  return unescapeOoxml(s);
}

/** A package path from a relationship target: "/" starts at the package root, else it is relative to xl/. */
function resolveTarget(target: string): string {
  const parts = (target.startsWith('/') ? target.slice(1) : `xl/${target}`).split('/');
  const out: string[] = [];
  for (const p of parts) {
    if (p === '..') out.pop();
    else if (p !== '.' && p !== '') out.push(p);
  }
  return out.join('/');
}

function columnIndex(ref: string): number {
  const m = /^([A-Za-z]+)/.exec(ref);
  if (!m) return -1;
  let n = 0;
  for (const ch of m[1]!.toUpperCase()) n = n * 26 + (ch.charCodeAt(0) - 64);
  return n - 1;
}

export interface Sheet {
  rows: string[][];
  date1904: boolean;
}

/** The first sheet of a workbook as rows of cell texts. Throws WorkbookError for what is no workbook. */
export function readXlsx(bytes: Uint8Array, parse: XmlParser = browserXml): Sheet {
  const entries = zipEntries(bytes);
  const wbText = readPart(bytes, entries, 'xl/workbook.xml');
  if (wbText === null) throw new WorkbookError('no workbook part');
  const wb = parseXml(parse, wbText);
  const pr = byName(wb, 'workbookPr')[0];
  const d1904 = pr?.getAttribute('date1904') ?? '';
  const date1904 = d1904 === '1' || d1904.toLowerCase() === 'true';
  const sheetEl = byName(wb, 'sheet')[0];
  let sheetPath: string | null = null;
  if (sheetEl) {
    const rid = Array.from(sheetEl.attributes).find((a) => a.localName === 'id' && a.namespaceURI)?.value;
    const relsText = readPart(bytes, entries, 'xl/_rels/workbook.xml.rels');
    if (rid && relsText !== null) {
      const rel = byName(parseXml(parse, relsText), 'Relationship').find((r) => r.getAttribute('Id') === rid);
      const target = rel?.getAttribute('Target');
      if (target) sheetPath = resolveTarget(target);
    }
  }
  // A workbook whose relationships are missing still has its sheets where writers put them.
  if (sheetPath === null || !entries.has(sheetPath.toLowerCase())) {
    const guess = [...entries.values()]
      .map((e) => e.name)
      .filter((n) => /^xl\/worksheets\/[^/]+\.xml$/i.test(n))
      .sort((a, b) => a.localeCompare(b, 'en', { numeric: true }))[0];
    if (!guess) throw new WorkbookError('no sheet');
    sheetPath = guess;
  }
  const shared: string[] = [];
  const ssText = readPart(bytes, entries, 'xl/sharedStrings.xml');
  if (ssText !== null) for (const si of byName(parseXml(parse, ssText), 'si')) shared.push(richText(si));
  const sheetText = readPart(bytes, entries, sheetPath);
  if (sheetText === null) throw new WorkbookError('no sheet');
  const sheet = parseXml(parse, sheetText);
  const rows: string[][] = [];
  for (const rowEl of byName(sheet, 'row')) {
    const row: string[] = [];
    let col = -1;
    for (const c of childrenNamed(rowEl, 'c')) {
      const ref = c.getAttribute('r');
      const idx = ref ? columnIndex(ref) : -1;
      col = idx >= 0 ? idx : col + 1;
      const type = c.getAttribute('t') ?? '';
      let value: string;
      if (type === 's') {
        const v = (childrenNamed(c, 'v')[0]?.textContent ?? '').trim();
        value = /^\d+$/.test(v) ? (shared[Number(v)] ?? '') : '';
      } else if (type === 'inlineStr') {
        const is = childrenNamed(c, 'is')[0];
        value = is ? richText(is) : '';
      } else {
        value = childrenNamed(c, 'v')[0]?.textContent ?? '';
        if (type === 'str') value = unescapeOoxml(value);
        // ISO dates of strict writers: the date part is what matters.
        if (type === 'd') value = value.replace(/T.*$/, '');
      }
      while (row.length < col) row.push('');
      row[col] = value;
    }
    rows.push(row);
  }
  return { rows, date1904 };
}

// ---------------------------------------------------------------- recognising columns

type Field = 'sex' | 'weight' | 'name' | 'dob' | 'rank' | 'club' | 'coach' | 'ias' | 'region' | 'district';

const words = (h: string): string[] => h.split(/[^a-zа-яё0-9]+/).filter(Boolean);
const wordStarts = (stems: string[]) => (h: string): boolean => words(h).some((w) => stems.some((s) => w.startsWith(s)));
const contains = (stems: string[]) => (h: string): boolean => stems.some((s) => h.includes(s));

interface Rule {
  field: Field;
  /** Whole-word matching, tried first. */
  word: (h: string) => boolean;
  /** Matching anywhere in the header, for the columns the first pass left. */
  loose?: (h: string) => boolean;
}

const exactWeight = (h: string): boolean => /^вес\s*($|[,(.]|кг)/.test(h);
const isSexHeader = (h: string): boolean => {
  const w = words(h);
  if (w.includes('пол')) return true;
  const i = w.indexOf('вид');
  return i >= 0 && !(w[i + 1] ?? '').startsWith('спорт');
};

const RULES: Rule[] = [
  { field: 'weight', word: exactWeight },
  { field: 'sex', word: isSexHeader },
  { field: 'weight', word: wordStarts(['вес']), loose: contains(['вес']) },
  { field: 'name', word: wordStarts(['фио', 'фамилия']), loose: contains(['фио', 'фамилия']) },
  { field: 'dob', word: wordStarts(['рожд']), loose: contains(['рожд']) },
  { field: 'rank', word: wordStarts(['разряд', 'звани']), loose: contains(['разряд', 'звани']) },
  { field: 'club', word: wordStarts(['команд', 'организ', 'клуб', 'школ']), loose: contains(['команд', 'организ', 'клуб', 'школ']) },
  { field: 'coach', word: wordStarts(['тренер']), loose: contains(['тренер']) },
  { field: 'ias', word: wordStarts(['иас', 'ias']), loose: contains(['иас', 'ias']) },
  { field: 'region', word: wordStarts(['регион', 'субъект']), loose: contains(['регион', 'субъект']) },
  { field: 'district', word: wordStarts(['округ']), loose: contains(['округ']) },
];

/** Which column holds which field, from the header row. */
export function mapHeader(header: readonly string[]): Partial<Record<Field, number>> {
  const lower = header.map((h) => h.toLowerCase().replace(/ё/g, 'е').trim());
  const taken = new Set<number>();
  const map: Partial<Record<Field, number>> = {};
  for (const rule of RULES) {
    if (map[rule.field] !== undefined) continue;
    const pick = (test: (h: string) => boolean): number => lower.findIndex((h, i) => !taken.has(i) && h !== '' && test(h));
    let col = pick(rule.word);
    if (col < 0 && rule.loose) col = pick(rule.loose);
    if (col < 0) continue;
    map[rule.field] = col;
    taken.add(col);
  }
  return map;
}

const cleanCell = (c: unknown): string => String(c ?? '').replace(/[\t\r\n]+/g, ' ').trim();

/** A spreadsheet serial date (four to six digits, above 3000) as DD.MM.YYYY; anything else unchanged. */
export function serialToDate(cell: string, date1904: boolean): string {
  if (!/^\d{4,6}(\.\d+)?$/.test(cell)) return cell.replace(/^(\d{4}-\d{1,2}-\d{1,2})[T ]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?$/, '$1');
  const serial = Math.floor(Number(cell));
  if (!(serial > 3000)) return cell;
  const days = serial + (date1904 ? 1462 : 0);
  const d = new Date(Date.UTC(1899, 11, 30) + days * 86_400_000);
  const p = (n: number): string => String(n).padStart(2, '0');
  return `${p(d.getUTCDate())}.${p(d.getUTCMonth() + 1)}.${d.getUTCFullYear()}`;
}

export interface RecognisedTable {
  /** Roster text, one tab-separated line per athlete. */
  text: string;
  /** True when a header row named the columns: the lines are then in the sex-first layout. */
  header: boolean;
}

/** Turns the rows of a sheet or a text file into roster text. */
export function recogniseColumns(table: readonly (readonly unknown[])[], date1904 = false): RecognisedTable {
  const rows = table.map((r) => Array.from(r, cleanCell));
  const filled = (r: string[]): boolean => r.filter((c) => c !== '').length >= 2;
  const headerAt = rows.findIndex((r) => r.some((c) => /фио|фамилия/i.test(c)) && r.some((c) => /рожд/i.test(c)));
  const lines: string[] = [];
  if (headerAt >= 0) {
    const map = mapHeader(rows[headerAt]!);
    const get = (r: string[], f: Field): string => (map[f] === undefined ? '' : (r[map[f]!] ?? ''));
    for (const r of rows.slice(headerAt + 1)) {
      if (!filled(r)) continue;
      const region = [get(r, 'region'), get(r, 'district')].filter(Boolean).join(', ');
      lines.push(
        [get(r, 'sex'), get(r, 'weight'), get(r, 'name'), serialToDate(get(r, 'dob'), date1904), get(r, 'rank'), get(r, 'club'), get(r, 'coach'), get(r, 'ias'), region]
          .map(cleanCell)
          .join('\t'),
      );
    }
    return { text: lines.join('\n'), header: true };
  }
  const isDateLike = (c: string | undefined): boolean => !!c && (parseDob(c) !== null || /^\d+(\.\d+)?$/.test(c));
  for (const r0 of rows) {
    if (!filled(r0)) continue;
    const r = [...r0];
    const sexFirst = genderOf(r[0]) !== null;
    const at = sexFirst ? (isDateLike(r[3]) ? 3 : 2) : 4;
    if (r[at] !== undefined) r[at] = serialToDate(r[at]!, date1904);
    lines.push(r.join('\t'));
  }
  return { text: lines.join('\n'), header: false };
}

// ---------------------------------------------------------------- files

export type TableFileResult =
  | { ok: true; rows: string[][]; date1904: boolean }
  | { ok: false; reason: 'xls' | 'unreadable' };

/** The rows of an entry file, by its extension: .xlsx as a workbook, .xls refused, anything else as text. */
export function readTableFile(name: string, bytes: Uint8Array, parse?: XmlParser): TableFileResult {
  const ext = /\.([^.]*)$/.exec(name)?.[1]?.toLowerCase() ?? '';
  if (ext === 'xls') return { ok: false, reason: 'xls' };
  try {
    if (ext === 'xlsx') {
      const s = readXlsx(bytes, parse);
      return { ok: true, rows: s.rows, date1904: s.date1904 };
    }
    return { ok: true, rows: parseDelimited(decodeText(bytes)), date1904: false };
  } catch {
    return { ok: false, reason: 'unreadable' };
  }
}

/** An entry file straight to parsed rows. */
export function rosterFromFile(
  name: string,
  bytes: Uint8Array,
  settings: Pick<Settings, 'ages'>,
  year: number,
  parse?: XmlParser,
): ({ ok: true } & RosterResult) | { ok: false; reason: 'xls' | 'unreadable' } {
  const t = readTableFile(name, bytes, parse);
  if (!t.ok) return t;
  const rec = recogniseColumns(t.rows, t.date1904);
  return { ok: true, ...parseRoster(rec.text, settings, year, rec.header) };
}

