import { describe, expect, it } from 'vitest';
import {
  SCALE_BUFFER_CAP,
  SCALE_LOG_CAP,
  TEXT_COMMAND_ERROR,
  appendScaleLog,
  armedAutoFix,
  autoFixStep,
  crc16xmodem,
  disarmedAutoFix,
  lineSettings,
  scaleLogEntry,
  parseTextLine,
  readScaleSettings,
  receiveChunk,
  roundKg,
  scaleRequest,
  type AutoFixState,
  type ScaleProtocol,
  type ScaleReading,
} from './scales';

const bytes = (...b: number[]): Uint8Array => Uint8Array.from(b);
const ascii = (s: string): Uint8Array => new TextEncoder().encode(s);

/** Feeds chunks one after another as the read loop does; returns every reading and the last note. */
function feed(proto: ScaleProtocol, chunks: Uint8Array[]): { readings: ScaleReading[]; rest: Uint8Array; note: string | null } {
  let buf: Uint8Array = new Uint8Array(0);
  const readings: ScaleReading[] = [];
  let note: string | null = null;
  for (const c of chunks) {
    const r = receiveChunk(proto, buf, c);
    buf = r.rest;
    readings.push(...r.readings.map((x) => ({ ...x, kg: roundKg(x.kg) })));
    note = r.note ?? note;
  }
  return { readings, rest: buf, note };
}

/** Every way of cutting a byte string into two or three chunks. */
function splits(all: Uint8Array): Uint8Array[][] {
  const out: Uint8Array[][] = [[all]];
  for (let i = 1; i < all.length; i++) {
    out.push([all.slice(0, i), all.slice(i)]);
    for (let j = i + 1; j < all.length; j++) out.push([all.slice(0, i), all.slice(i, j), all.slice(j)]);
  }
  return out;
}

function mk100Weight(value: number, code: number, stable: boolean): Uint8Array {
  const body = [0x24, value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, (value >>> 24) & 0xff, code, stable ? 1 : 0, 0, 0];
  const crc = crc16xmodem(body);
  return bytes(0xf8, 0x55, 0xce, body.length, 0, ...body, crc & 0xff, crc >> 8);
}

describe('CRC-16 and requests', () => {
  it('computes the XMODEM check value and builds the protocol-100 request with it, low byte first', () => {
    expect(crc16xmodem(ascii('123456789'))).toBe(0x31c3);
    expect(crc16xmodem([])).toBe(0);
    const crc = crc16xmodem([0x23]);
    expect(Array.from(scaleRequest('mk100')!)).toEqual([0xf8, 0x55, 0xce, 0x01, 0x00, 0x23, crc & 0xff, crc >> 8]);
    expect(Array.from(scaleRequest('mk2')!)).toEqual([0x4a]);
    expect(scaleRequest('text')).toBeNull();
  });

  it('takes the line settings of the protocol, with a stored speed in place of its own', () => {
    expect(lineSettings('mk2', 0)).toEqual({ baudRate: 4800, dataBits: 8, parity: 'even', stopBits: 1 });
    expect(lineSettings('mk100', 0).baudRate).toBe(57600);
    expect(lineSettings('text', 19200)).toEqual({ baudRate: 19200, dataBits: 8, parity: 'none', stopBits: 1 });
  });
});

describe('protocol 2', () => {
  const frame = bytes(0x80, 0x00, 0xa0, 0xb5, 0x00);

  it('reads 46.5 kg stable from 80 00 A0 B5 00, however the frame is cut into chunks', () => {
    for (const chunks of splits(frame)) {
      const r = feed('mk2', chunks);
      expect(r.readings).toEqual([{ kg: 46.5, stable: true }]);
      expect(r.rest.length).toBe(0);
    }
  });

  it.each([
    ['unstable, 0.1 g units', [0x00, 0x01, 0x10, 0x27, 0x00], { kg: 1, stable: false }],
    ['10 g units', [0x80, 0x04, 0x9a, 0x12, 0x00], { kg: 47.62, stable: true }],
    ['100 g units (code 5)', [0x80, 0x05, 0xd1, 0x01, 0x00], { kg: 46.5, stable: true }],
    ['100 g units (code 6)', [0x80, 0x06, 0xd1, 0x01, 0x00], { kg: 46.5, stable: true }],
    ['negative: sign in bit 7 of byte 4', [0x80, 0x00, 0xf4, 0x01, 0x80], { kg: -0.5, stable: true }],
    ['magnitude uses all 23 bits', [0x80, 0x00, 0xff, 0xff, 0x7f], { kg: 8388.61, stable: true }],
  ])('%s', (_name, f, want) => {
    expect(feed('mk2', [bytes(...f)]).readings).toEqual([want]);
  });

  it('reads frames merged into one chunk and keeps the partial one for the next chunk', () => {
    const two = bytes(...frame, 0x00, 0x00, 0x10, 0x27, 0x00, 0x80, 0x00);
    const r = feed('mk2', [two]);
    expect(r.readings).toEqual([{ kg: 46.5, stable: true }, { kg: 10, stable: false }]);
    expect(Array.from(r.rest)).toEqual([0x80, 0x00]);
    expect(feed('mk2', [two, bytes(0xa0, 0xb5, 0x00)]).readings).toHaveLength(3);
  });

  it('never scales a frame with an unknown discreteness code: notes it, drops it and reads the next', () => {
    const r = feed('mk2', [bytes(0x80, 0x03, 0x10, 0x27, 0x00, ...frame)]);
    expect(r.note).toBe('Неизвестный код дискретности 3');
    expect(r.readings).toEqual([{ kg: 46.5, stable: true }]);
  });
});

describe('protocol 100', () => {
  it('reads weight answers however the frame is cut, with the CRC of answers not checked', () => {
    const f = mk100Weight(46500, 1, true);
    for (const chunks of splits(f)) expect(feed('mk100', chunks).readings).toEqual([{ kg: 46.5, stable: true }]);
    const badCrc = f.slice();
    badCrc[badCrc.length - 1] ^= 0xff;
    expect(feed('mk100', [badCrc]).readings).toEqual([{ kg: 46.5, stable: true }]);
  });

  it.each([
    [0, 465000, 46.5],
    [2, 4650, 46.5],
    [3, 465, 46.5],
    [4, 47, 47],
    [9, 46500, 46.5],
    [1, -250, -0.25],
  ])('discreteness code %i, value %i → %f kg', (code, value, kg) => {
    expect(feed('mk100', [mk100Weight(value, code, false)]).readings).toEqual([{ kg, stable: false }]);
  });

  it('skips noise before a header, reads merged frames, notes a command error and waits for a partial frame', () => {
    const err = bytes(0xf8, 0x55, 0xce, 0x02, 0x00, 0x28, 0x23, 0x00, 0x00);
    const w = mk100Weight(52000, 1, true);
    const r = feed('mk100', [bytes(0x00, 0xf8, 0x13, ...err, ...w, ...w.slice(0, 4))]);
    expect(r.readings).toEqual([{ kg: 52, stable: true }]);
    expect(r.note).toBe(TEXT_COMMAND_ERROR);
    expect(Array.from(r.rest)).toEqual(Array.from(w.slice(0, 4)));
    // A short answer of another command is consumed without a reading.
    expect(feed('mk100', [bytes(0xf8, 0x55, 0xce, 0x01, 0x00, 0x24, 0, 0)]).readings).toEqual([]);
  });

  it('does not wait forever on a length no frame can have', () => {
    const r = feed('mk100', [bytes(0xf8, 0x55, 0xce, 0xff, 0xff, 1, 2), mk100Weight(46500, 1, true)]);
    expect(r.readings).toEqual([{ kg: 46.5, stable: true }]);
  });
});

describe('text scales', () => {
  it.each([
    ['ST,GS,+  46.50kg', { kg: 46.5, stable: true }],
    ['US,GS,+  46.50kg', { kg: 46.5, stable: false }],
    ['46500', { kg: 46.5, stable: true }],
    ['46,5 кг', { kg: 46.5, stable: true }],
    ['ST,NT,-   0.35 KG', { kg: -0.35, stable: true }],
    ['- 1.2kg', { kg: -1.2, stable: true }],
    ['W: 46520 g', { kg: 46.52, stable: true }],
    ['Вес 46520 г', { kg: 46.52, stable: true }],
    ['N01 ST,GS,+046.5kg', { kg: 46.5, stable: true }],
    ['ID2 46.5', { kg: 46.5, stable: true }],
    ['01 unstable 46.5 kg', { kg: 46.5, stable: false }],
    ['12 46.5', { kg: 12, stable: true }],
    ['GS 46.5 GS', { kg: 46.5, stable: true }],
    ['MUST 46.5', { kg: 46.5, stable: true }],
  ])('%j', (line, want) => {
    const r = parseTextLine(line)!;
    expect({ kg: roundKg(r.kg), stable: r.stable }).toEqual(want);
  });

  it('gives nothing for a line without a number', () => {
    expect(parseTextLine('ERROR')).toBeNull();
    expect(parseTextLine('ST,GS,kg')).toBeNull();
  });

  it('reads complete lines at any CR/LF run, keeps the unfinished one, even inside a UTF-8 letter', () => {
    const all = ascii('ST,GS,+ 46.50kg\r\n\r\nUS,GS,+ 47.00кг\nST,GS,+ 48');
    const inLetter = all.length - 12; // between the two bytes of "г"
    const chunkings = [[all], [all.slice(0, 5), all.slice(5)], [all.slice(0, inLetter), all.slice(inLetter)], [all.slice(0, -3), all.slice(-3)]];
    for (const chunks of chunkings) {
      const r = feed('text', chunks);
      expect(r.readings).toEqual([
        { kg: 46.5, stable: true },
        { kg: 47, stable: false },
      ]);
      expect(new TextDecoder().decode(r.rest)).toBe('ST,GS,+ 48');
    }
  });

  it('keeps only the last bytes of a buffer that never ends a line', () => {
    const r = feed('text', [new Uint8Array(SCALE_BUFFER_CAP + 100).fill(0x41)]);
    expect(r.rest.length).toBe(SCALE_BUFFER_CAP);
  });
});

describe('automatic fixing', () => {
  /** Runs readings (time ms, kg, stable) and returns the times at which a weight was fixed. */
  function run(start: AutoFixState, steps: Array<[number, number, boolean]>, min = 10): number[] {
    let s = start;
    const fixed: number[] = [];
    for (const [t, kg, stable] of steps) {
      const r = autoFixStep(s, { kg, stable }, t, min);
      s = r.state;
      if (r.fix) {
        fixed.push(t);
        s = disarmedAutoFix();
      }
    }
    return fixed;
  }

  it('fixes once after 1.5 s of a steady reading, then only after the scales showed less than min − 0.5', () => {
    const steps: Array<[number, number, boolean]> = [
      [0, 46.5, false],
      [350, 46.52, true],
      [700, 46.55, true],
      [1500, 46.5, true],
      [1850, 46.53, true], // 1.5 s since 350: fixed
      [2200, 46.5, true],
      [5000, 9.7, true], // below min, but not by 0.5
      [6000, 46.5, true],
      [8000, 46.5, true],
      [9000, 9.4, true], // emptied: armed again
      [9350, 52.1, true],
      [10850, 52.1, true],
    ];
    expect(run(armedAutoFix(), steps)).toEqual([1850, 10850]);
  });

  it('restarts the steady time when the weight moves more than 0.05 kg; an unstable reading pauses nothing', () => {
    expect(run(armedAutoFix(), [[0, 46.5, true], [1000, 46.6, true], [2000, 46.6, true], [2500, 46.6, true]])).toEqual([2500]);
    expect(run(armedAutoFix(), [[0, 46.5, true], [700, 46.5, false], [1500, 46.5, true]])).toEqual([1500]);
  });

  it('never fixes a reading outside 10–300 kg, and a disarmed state waits for an empty platform', () => {
    expect(run(armedAutoFix(), [[0, 350, true], [2000, 350, true], [4000, 350, true]])).toEqual([]);
    expect(run(armedAutoFix(), [[0, 9.8, true], [2000, 9.8, true]], 5)).toEqual([]);
    // An odd reading in the middle starts the steady run anew.
    expect(run(armedAutoFix(), [[0, 46.5, true], [1000, 999, true], [1400, 46.5, true], [2000, 46.5, true], [2900, 46.5, true]])).toEqual([2900]);
    expect(run(disarmedAutoFix(), [[0, 46.5, true], [3000, 46.5, true], [3300, 0, true], [3600, 46.5, true], [5100, 46.5, true]])).toEqual([5100]);
  });
});

describe('log and settings', () => {
  it('logs the first 24 bytes in hex and as text, keeping the newest 30 entries', () => {
    const e = scaleLogEntry('in', ascii('ST,GS,+ 46.50kg\r\n0123456789'), new Date(2026, 0, 2, 9, 5, 7, 42));
    expect(e).toEqual({
      time: '09:05:07.042',
      dir: 'in',
      hex: '53 54 2C 47 53 2C 2B 20 34 36 2E 35 30 6B 67 0D 0A 30 31 32 33 34 35 36',
      text: 'ST,GS,+ 46.50kg··0123456',
    });
    let log = [e];
    for (let i = 0; i < SCALE_LOG_CAP + 5; i++) log = appendScaleLog(log, scaleLogEntry('out', bytes(i), new Date(0)));
    expect(log).toHaveLength(SCALE_LOG_CAP);
    expect(log.at(-1)!.hex).toBe((SCALE_LOG_CAP + 4).toString(16).toUpperCase().padStart(2, '0'));
  });

  it('reads stored settings with defaults for anything missing or broken', () => {
    expect(readScaleSettings(null)).toEqual({ proto: 'mk2', baud: 0, auto: 1, min: 10 });
    expect(readScaleSettings('{"proto":"text","baud":19200,"auto":0,"min":20}')).toEqual({ proto: 'text', baud: 19200, auto: 0, min: 20 });
    expect(readScaleSettings('{"proto":"x","baud":1234,"auto":"no","min":-3}')).toEqual({ proto: 'mk2', baud: 0, auto: 1, min: 10 });
    expect(readScaleSettings('not json')).toEqual({ proto: 'mk2', baud: 0, auto: 1, min: 10 });
  });
});
