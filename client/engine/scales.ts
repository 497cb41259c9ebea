// Electronic scales on a serial line: the three protocols, their frames and requests, the receive
// buffer, the exchange log and the automatic fixing of a steady weight.
// Pure functions of (state, bytes or reading, time): the page's serial block only moves bytes.

export type ScaleProtocol = 'mk2' | 'mk100' | 'text';
export type SerialParity = 'none' | 'even' | 'odd' | 'mark' | 'space';

export interface LineSettings {
  baudRate: number;
  dataBits: 7 | 8;
  parity: SerialParity;
  stopBits: 1 | 2;
}

export interface ScaleProtocolDef {
  id: ScaleProtocol;
  label: string;
  line: LineSettings;
  /** The scales answer requests (sent every SCALE_POLL_MS) instead of sending by themselves. */
  polled: boolean;
  hint: string;
}

export const SCALE_PROTOCOLS: Readonly<Record<ScaleProtocol, ScaleProtocolDef>> = Object.freeze({
  mk2: {
    id: 'mk2',
    label: 'Масса-К ВЭМ-150 и другие весы с протоколом 2',
    line: { baudRate: 4800, dataBits: 8, parity: 'even', stopBits: 1 },
    polled: true,
    hint:
      'Масса-К ВЭМ-150 соединяется кабелем RS-232 (разъём DB9 на устройстве индикации). Если в компьютере нет COM-порта, ' +
      'нужен переходник USB↔RS-232. Весы отвечают на запрос программы: 4800 бод, 8 бит данных, контроль по чётности, ' +
      '1 стоп-бит — это уже выставлено. Включите весы, дождитесь нулей на индикаторе и нажмите «Подключить весы».',
  },
  mk100: {
    id: 'mk100',
    label: 'Масса-К, протокол 100',
    line: { baudRate: 57600, dataBits: 8, parity: 'none', stopBits: 1 },
    polled: true,
    hint: 'Протокол 100 — для весов Масса-К с USB или Ethernet: 57600 бод, 8 бит, без чётности. Выбирайте его, если протокол 2 не отвечает.',
  },
  text: {
    id: 'text',
    label: 'Текстовые весы (CAS и подобные)',
    line: { baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 1 },
    polled: false,
    hint: 'Текстовый режим — для весов, которые сами шлют строку с весом (CAS и подобные): 9600 бод, 8 бит, без чётности.',
  },
});

export const SCALE_PROTOCOL_IDS: readonly ScaleProtocol[] = ['mk2', 'mk100', 'text'];
export const SCALE_BAUDS: readonly number[] = [1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200];
export const PARITY_WORDS: Readonly<Record<SerialParity, string>> = Object.freeze({
  even: 'чётность',
  none: 'нет',
  odd: 'нечётность',
  mark: 'метка',
  space: 'пробел',
});

export const SCALE_POLL_MS = 350;
export const SCALE_BUFFER_CAP = 600;
export const SCALE_LOG_CAP = 30;
/** Weights outside this range are misreadings (an empty platform, a bag, a slipped digit), never a person's weight. */
export const PLAUSIBLE_MIN_KG = 10;
export const PLAUSIBLE_MAX_KG = 300;
export const DEFAULT_MIN_KG = 10;

export function isScaleProtocol(v: unknown): v is ScaleProtocol {
  return typeof v === 'string' && (SCALE_PROTOCOL_IDS as readonly string[]).includes(v);
}

/** Whether a weight may be written as an athlete's weight. */
export function isPlausibleWeight(kg: unknown): kg is number {
  return typeof kg === 'number' && Number.isFinite(kg) && kg >= PLAUSIBLE_MIN_KG && kg <= PLAUSIBLE_MAX_KG;
}

/** The protocol's line settings with the speed replaced by a stored non-zero `baud`. */
export function lineSettings(proto: ScaleProtocol, baud: number): LineSettings {
  const line = SCALE_PROTOCOLS[proto].line;
  return { ...line, baudRate: baud > 0 ? baud : line.baudRate };
}

/** CRC-16 with polynomial 0x1021, initial value 0, no reflection, no final XOR (CRC-16/XMODEM). */
export function crc16xmodem(bytes: ArrayLike<number>): number {
  let crc = 0;
  for (let i = 0; i < bytes.length; i++) {
    crc ^= (bytes[i]! & 0xff) << 8;
    for (let b = 0; b < 8; b++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}

const MK100_HEADER = [0xf8, 0x55, 0xce] as const;

/** The request sent before every poll, or null for scales that send by themselves. */
export function scaleRequest(proto: ScaleProtocol): Uint8Array | null {
  if (proto === 'mk2') return Uint8Array.of(0x4a);
  if (proto === 'mk100') {
    const body = [0x23];
    const crc = crc16xmodem(body);
    return Uint8Array.of(...MK100_HEADER, body.length & 0xff, body.length >> 8, ...body, crc & 0xff, crc >> 8);
  }
  return null;
}

export interface ScaleReading {
  kg: number;
  stable: boolean;
}

export interface ParseResult {
  /** Bytes not consumed yet: a partial frame or an unfinished line. */
  rest: Uint8Array;
  readings: ScaleReading[];
  /** The last note the frames gave ("ошибка команды", an unknown code), or null. */
  note: string | null;
}

/** Grams per unit by the discreteness code of protocol 2. */
const MK2_UNITS: Readonly<Record<number, number>> = { 0: 1, 1: 0.1, 4: 10, 5: 100, 6: 100 };
/** Grams per unit by the discreteness code of protocol 100; any other code counts 1 g. */
const MK100_UNITS: Readonly<Record<number, number>> = { 0: 0.1, 1: 1, 2: 10, 3: 100, 4: 1000 };

export const TEXT_COMMAND_ERROR = 'Весы ответили «ошибка команды»';
export const unknownCodeNote = (code: number): string => `Неизвестный код дискретности ${code}`;

/** Protocol 2: five-byte frames (status, discreteness code, 23-bit magnitude with the sign in bit 7 of byte 4). */
export function parseMk2(buf: Uint8Array): ParseResult {
  const readings: ScaleReading[] = [];
  let note: string | null = null;
  let i = 0;
  while (buf.length - i >= 5) {
    const unit = MK2_UNITS[buf[i + 1]!];
    if (unit === undefined) {
      // A weight that cannot be scaled is never reported. Answers start at the buffer's first byte
      // (it is emptied before every request), so the frame is dropped whole: sliding by one byte
      // would read a weight out of the middle of it.
      note = unknownCodeNote(buf[i + 1]!);
      i += 5;
      continue;
    }
    const magnitude = buf[i + 2]! | (buf[i + 3]! << 8) | ((buf[i + 4]! & 0x7f) << 16);
    const sign = buf[i + 4]! & 0x80 ? -1 : 1;
    readings.push({ kg: (sign * magnitude * unit) / 1000, stable: (buf[i]! & 0x80) !== 0 });
    i += 5;
  }
  return { rest: buf.slice(i), readings, note };
}

function findHeader(buf: Uint8Array, from: number): number {
  for (let i = from; i + 2 < buf.length; i++) {
    if (buf[i] === MK100_HEADER[0] && buf[i + 1] === MK100_HEADER[1] && buf[i + 2] === MK100_HEADER[2]) return i;
  }
  return -1;
}

/** How many bytes at the end of the buffer may be the start of a header still arriving. */
function headerTail(buf: Uint8Array): number {
  const n = buf.length;
  if (n >= 2 && buf[n - 2] === MK100_HEADER[0] && buf[n - 1] === MK100_HEADER[1]) return 2;
  if (n >= 1 && buf[n - 1] === MK100_HEADER[0]) return 1;
  return 0;
}

/** Protocol 100: `F8 55 CE`, a 16-bit little-endian body length, the body, two CRC bytes. */
export function parseMk100(buf: Uint8Array): ParseResult {
  const readings: ScaleReading[] = [];
  let note: string | null = null;
  let i = 0;
  for (;;) {
    const h = findHeader(buf, i);
    if (h < 0) {
      i = buf.length - headerTail(buf.subarray(i));
      break;
    }
    i = h;
    if (buf.length - i < 7) break;
    const len = buf[i + 3]! | (buf[i + 4]! << 8);
    const total = 7 + len;
    // A length no buffer can hold is no frame: look for the next header.
    if (total > SCALE_BUFFER_CAP) {
      i += 1;
      continue;
    }
    if (buf.length - i < total) break;
    const body = buf.subarray(i + 5, i + 5 + len);
    if (body[0] === 0x24 && len >= 9) {
      const value = body[1]! | (body[2]! << 8) | (body[3]! << 16) | (body[4]! << 24);
      const unit = MK100_UNITS[body[5]!] ?? 1;
      readings.push({ kg: (value * unit) / 1000, stable: body[6] !== 0 });
    } else if (body[0] === 0x28) {
      note = TEXT_COMMAND_ERROR;
    }
    i += total;
  }
  return { rest: buf.slice(i), readings, note };
}

const NUMBER_RE = /([+-]?)\s*(\d+(?:\.\d+)?)(?:\s*(kg|кг|g|г)(?![a-zа-яё]))?/giu;

/**
 * One line of text scales: "ST,GS,+  46.50kg", "US,GS,-   0.25 kg", "46500" (grams), or null when
 * it carries no number. A number with a unit wins over earlier numbers without one, and digits glued
 * to letters ("N01", "ID2") are device ids, not weights.
 */
export function parseTextLine(line: string): ScaleReading | null {
  const s = line.replace(/(\d),(?=\d)/g, '$1.');
  let first: RegExpExecArray | null = null;
  let withUnit: RegExpExecArray | null = null;
  NUMBER_RE.lastIndex = 0;
  for (let m = NUMBER_RE.exec(s); m; m = NUMBER_RE.exec(s)) {
    const start = m.index + m[0].indexOf(m[2]!);
    const before = start > 0 ? s[start - 1]! : '';
    if (!m[1] && /[\p{L}\d.]/u.test(before)) continue;
    if (!first) first = m;
    if (m[3]) {
      withUnit = m;
      break;
    }
  }
  const m = withUnit ?? first;
  if (!m) return null;
  let kg = Number(m[2]) * (m[1] === '-' ? -1 : 1);
  const unit = (m[3] ?? '').toLowerCase();
  if (unit === 'g' || unit === 'г' || (!unit && Math.abs(kg) > PLAUSIBLE_MAX_KG)) kg /= 1000;
  const unstable = /(^|[^A-Za-z0-9_])US($|[^A-Za-z0-9_])/.test(s) || /unstable/i.test(s);
  return { kg, stable: !unstable };
}

/** Text scales: complete lines (ended by CR or LF) are read, the unfinished last line waits. */
export function parseText(buf: Uint8Array): ParseResult {
  const readings: ScaleReading[] = [];
  let lastEnd = -1;
  for (let i = buf.length - 1; i >= 0; i--) {
    if (buf[i] === 0x0a || buf[i] === 0x0d) {
      lastEnd = i;
      break;
    }
  }
  if (lastEnd < 0) return { rest: buf.slice(), readings, note: null };
  // CR and LF never occur inside a UTF-8 sequence, so complete lines decode on their own.
  const text = new TextDecoder('utf-8').decode(buf.subarray(0, lastEnd));
  for (const line of text.split(/[\r\n]+/)) {
    if (!line.trim()) continue;
    const r = parseTextLine(line);
    if (r) readings.push(r);
  }
  return { rest: buf.slice(lastEnd + 1), readings, note: null };
}

export function parseScaleBuffer(proto: ScaleProtocol, buf: Uint8Array): ParseResult {
  if (proto === 'mk2') return parseMk2(buf);
  if (proto === 'mk100') return parseMk100(buf);
  return parseText(buf);
}

function concat(a: Uint8Array, b: Uint8Array): Uint8Array {
  const out = new Uint8Array(a.length + b.length);
  out.set(a, 0);
  out.set(b, a.length);
  return out;
}

/** Appends a received chunk, parses, and keeps at most the last SCALE_BUFFER_CAP bytes. */
export function receiveChunk(proto: ScaleProtocol, buf: Uint8Array, chunk: Uint8Array): ParseResult {
  const r = parseScaleBuffer(proto, concat(buf, chunk));
  const rest = r.rest.length > SCALE_BUFFER_CAP ? r.rest.slice(r.rest.length - SCALE_BUFFER_CAP) : r.rest;
  return { ...r, rest };
}

/** Weights are kept to 0.01 kg. */
export function roundKg(kg: number): number {
  return Math.round(kg * 100) / 100;
}

export type ScaleLogDirection = 'in' | 'out';
export interface ScaleLogEntry {
  time: string;
  dir: ScaleLogDirection;
  hex: string;
  text: string;
}

const pad = (n: number, w = 2): string => String(n).padStart(w, '0');

/** One exchange-log line: local time, the first 24 bytes in hexadecimal and as text. */
export function scaleLogEntry(dir: ScaleLogDirection, bytes: Uint8Array, at: Date): ScaleLogEntry {
  const head = Array.from(bytes.subarray(0, 24));
  return {
    time: `${pad(at.getHours())}:${pad(at.getMinutes())}:${pad(at.getSeconds())}.${pad(at.getMilliseconds(), 3)}`,
    dir,
    hex: head.map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' '),
    text: head.map((b) => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : '·')).join(''),
  };
}

/** The log with one more entry, the newest SCALE_LOG_CAP kept. */
export function appendScaleLog(log: readonly ScaleLogEntry[], entry: ScaleLogEntry): ScaleLogEntry[] {
  const out = [...log, entry];
  return out.length > SCALE_LOG_CAP ? out.slice(out.length - SCALE_LOG_CAP) : out;
}

/** Automatic fixing: armed until a weight is fixed, re-armed when the scales are emptied. */
export interface AutoFixState {
  armed: boolean;
  /** When the current steady reading began (ms), or null. */
  since: number | null;
  /** The weight at which it began. */
  kg: number | null;
}

export const STEADY_MS = 1500;
export const STEADY_KG = 0.05;
/** A reading this far below `min` means nobody stands on the scales. */
export const EMPTY_MARGIN_KG = 0.5;

/** The page starts armed: the first person after connecting is fixed without emptying the scales. */
export const armedAutoFix = (): AutoFixState => ({ armed: true, since: null, kg: null });
export const disarmedAutoFix = (): AutoFixState => ({ armed: false, since: null, kg: null });

/**
 * One reading through the automatic-fixing rule. `fix` says the reading has stayed steady long
 * enough to be written; the caller disarms with `disarmedAutoFix()` once it was written.
 */
export function autoFixStep(s: AutoFixState, r: ScaleReading, now: number, minKg: number): { state: AutoFixState; fix: boolean } {
  if (r.kg < minKg - EMPTY_MARGIN_KG) return { state: armedAutoFix(), fix: false };
  if (!s.armed || !r.stable) return { state: s, fix: false };
  // A reading that can never be written breaks the steady run it interrupts.
  if (!isPlausibleWeight(r.kg)) return { state: { ...s, since: null, kg: null }, fix: false };
  // A tiny allowance keeps 46.55 − 46.50 (0.0500000001 in floating point) within 0.05 kg.
  if (s.since === null || s.kg === null || Math.abs(r.kg - s.kg) > STEADY_KG + 1e-9) {
    return { state: { armed: true, since: now, kg: r.kg }, fix: false };
  }
  return { state: s, fix: now - s.since >= STEADY_MS };
}

/** Scale settings kept per computer (browser storage `vesy_scale`). */
export interface ScaleSettings {
  proto: ScaleProtocol;
  /** 0 = the protocol's own speed. */
  baud: number;
  auto: 0 | 1;
  min: number;
}

export const DEFAULT_SCALE_SETTINGS: Readonly<ScaleSettings> = Object.freeze({ proto: 'mk2', baud: 0, auto: 1, min: DEFAULT_MIN_KG });

/** Stored settings as the block reads them: anything unknown or broken falls back to its default. */
export function readScaleSettings(text: string | null | undefined): ScaleSettings {
  let raw: Record<string, unknown> = {};
  try {
    const v: unknown = text ? JSON.parse(text) : {};
    if (v && typeof v === 'object' && !Array.isArray(v)) raw = v as Record<string, unknown>;
  } catch {
    raw = {};
  }
  const baud = Number(raw.baud);
  const min = Number(raw.min);
  return {
    proto: isScaleProtocol(raw.proto) ? raw.proto : DEFAULT_SCALE_SETTINGS.proto,
    baud: SCALE_BAUDS.includes(baud) ? baud : 0,
    auto: raw.auto === 0 || raw.auto === '0' || raw.auto === false ? 0 : 1,
    min: Number.isFinite(min) && min > 0 && min <= PLAUSIBLE_MAX_KG ? min : DEFAULT_MIN_KG,
  };
}
