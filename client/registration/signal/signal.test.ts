import { describe, expect, it } from 'vitest';
import { audioTypeOf, toDataUrl, tooBig } from './custom-file';
import { dataUrlBytes } from './player';
import { effectiveSound, isAudioDataUrl, playLimits } from './sound-setting';
import { PEAK, SAMPLED, SAMPLED_SECONDS, kristall, kvinta, svistok } from './synth';

const RATE = 44100;

/** The strength of one frequency in a stretch of samples (Goertzel). */
function level(data: Float32Array, freq: number, from = 0, to = data.length): number {
  const w = (2 * Math.PI * freq) / RATE;
  const c = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (let i = from; i < to; i++) {
    const s = data[i]! + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return Math.sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) / (to - from);
}

const rms = (d: Float32Array, from: number, to: number): number => {
  let sum = 0;
  for (let i = from; i < to; i++) sum += d[i]! * d[i]!;
  return Math.sqrt(sum / (to - from));
};

describe('sampled signals', () => {
  it.each(Object.keys(SAMPLED) as Array<keyof typeof SAMPLED>)('%s: its length, a peak of 0.85, silent ends', (type) => {
    const d = SAMPLED[type](RATE);
    expect(d.length).toBe(Math.round(SAMPLED_SECONDS[type] * RATE));
    let peak = 0;
    for (const v of d) peak = Math.max(peak, Math.abs(v));
    expect(peak).toBeCloseTo(PEAK, 5);
    expect(Math.abs(d[0]!)).toBeLessThan(0.01);
    expect(Math.abs(d[d.length - 1]!)).toBeLessThan(0.01);
  });

  it('the whistle sounds high, around 3.2 and 4.3 kHz, and trills', () => {
    const d = svistok(RATE);
    const mid = [Math.round(0.1 * RATE), Math.round(0.8 * RATE)] as const;
    // The trill spreads each tone over sidebands 27 Hz apart: measure whole bands.
    const band = (lo: number, hi: number): number => {
      let sum = 0;
      for (let f = lo; f <= hi; f += 9) sum += level(d, f, ...mid) ** 2;
      return Math.sqrt(sum);
    };
    const first = band(3000, 3360);
    const second = band(4140, 4500);
    expect(first).toBeGreaterThan(5 * band(700, 1060));
    expect(second).toBeGreaterThan(5 * band(1800, 2160));
    expect(first).toBeGreaterThan(second);
    // Loudness swings with the pea: quieter and louder stretches a trill period apart.
    const period = Math.round(RATE / 27);
    const chunks = Array.from({ length: 8 }, (_, k) => rms(d, mid[0] + Math.round((k * period) / 4), mid[0] + Math.round(((k + 1) * period) / 4)));
    expect(Math.max(...chunks) / Math.min(...chunks)).toBeGreaterThan(1.1);
  });

  it('the horn is low: its two tones a fifth apart, little above the 1 kHz filter', () => {
    const d = kvinta(RATE);
    const mid = [Math.round(0.2 * RATE), Math.round(1.2 * RATE)] as const;
    const low = level(d, 196, ...mid);
    expect(level(d, 294, ...mid)).toBeGreaterThan(0.2 * low);
    expect(level(d, 3920, ...mid)).toBeLessThan(0.05 * low);
  });

  it('the crystal dies away and rings on after the bell stops', () => {
    const d = kristall(RATE);
    const at = (s: number): number => rms(d, Math.round(s * RATE), Math.round((s + 0.1) * RATE));
    expect(at(0.05)).toBeGreaterThan(at(0.7));
    expect(at(0.7)).toBeGreaterThan(at(1.3));
    expect(at(1.55)).toBeGreaterThan(0.0002);
    expect(at(1.55)).toBeLessThan(at(1.3));
    expect(level(d, 523, 0, RATE)).toBeGreaterThan(5 * level(d, 300, 0, RATE));
  });

  it('is the same on every device', () => {
    expect(svistok(RATE)).toEqual(svistok(RATE));
  });
});

describe('the signal setting', () => {
  it.each([
    [undefined, { type: 'gong', vol: 0.8, len: 4 }],
    [{ type: 'sirena', vol: 3, len: 0.1 }, { type: 'gong', vol: 1, len: 0.5 }],
    [{ type: 'kvinta', vol: 0, len: 9 }, { type: 'kvinta', vol: 0.1, len: 5 }],
    [{ type: 'custom', vol: 'loud', data: 'data:audio/wav;base64,AA' }, { type: 'custom', vol: 0.8, len: 4, data: 'data:audio/wav;base64,AA' }],
  ])('%j reads as %j', (stored, expected) => {
    expect(effectiveSound(stored)).toEqual(expected);
  });

  it('plays within 0–1 volume and 0.3–5 s', () => {
    expect(playLimits({ vol: 2, len: 0.1 })).toEqual({ vol: 1, len: 0.3 });
  });

  it.each([
    ['data:audio/mpeg;base64,SUQz', true],
    ['data:audio/wav,RIFF', true],
    ['data:text/html;base64,PHNjcmlwdD4=', false],
    ['data:application/octet-stream;base64,AAAA', false],
    ['http://example.org/sound.mp3', false],
    ['javascript:alert(1)', false],
    [42, false],
  ])('only sound files are played: %j → %s', (url, ok) => {
    expect(isAudioDataUrl(url)).toBe(ok);
  });
});

describe('custom sound files', () => {
  it('are labelled with a sound type, from the file or its extension', () => {
    expect(audioTypeOf('gong.mp3', '')).toBe('audio/mpeg');
    expect(audioTypeOf('gong.WAV', 'application/octet-stream')).toBe('audio/wav');
    expect(audioTypeOf('x', 'audio/ogg')).toBe('audio/ogg');
    expect(audioTypeOf('x.ogg', 'audio/ogg"><b')).toBe('audio/ogg');
  });

  it('round-trip through a data URL byte for byte; larger than 300,000 bytes is refused', () => {
    const bytes = new Uint8Array(70000).map((_, i) => (i * 7) & 255);
    const url = toDataUrl(bytes, 'audio/wav');
    expect(url.startsWith('data:audio/wav;base64,')).toBe(true);
    expect(dataUrlBytes(url)).toEqual(bytes);
    expect(dataUrlBytes('data:audio/wav,RI%46F')).toEqual(new TextEncoder().encode('RIFF'));
    expect(dataUrlBytes('data:audio/wav;base64,%%%')).toBeNull();
    expect(tooBig(300000)).toBe(false);
    expect(tooBig(300001)).toBe(true);
  });
});
