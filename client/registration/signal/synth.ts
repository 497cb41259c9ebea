// The three sampled built-in signals, computed as plain sample arrays (no audio device needed):
// a referee's pea whistle, a two-tone horn a fifth apart, and a bell-like crystal chime.
// Each is normalised to the same peak, so that the volume slider means the same for all.

export const PEAK = 0.85;

export type SampledSignal = 'svistok' | 'kvinta' | 'kristall';

/** Natural lengths in seconds; the crystal chime rings on for one more second. */
export const SAMPLED_SECONDS: Readonly<Record<SampledSignal, number>> = { svistok: 0.95, kvinta: 1.6, kristall: 2.5 };

const TAU = 2 * Math.PI;

/** A small seeded generator, so the whistle's breath noise is the same on every device. */
export function seeded(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Linear fades at both ends, in place. */
function fade(data: Float32Array, rate: number, inSec: number, outSec: number): void {
  const nIn = Math.min(data.length, Math.round(inSec * rate));
  const nOut = Math.min(data.length, Math.round(outSec * rate));
  for (let i = 0; i < nIn; i++) data[i]! *= i / nIn;
  for (let i = 0; i < nOut; i++) data[data.length - 1 - i]! *= i / nOut;
}

/** Scales the samples in place so that the largest magnitude is `peak`. */
export function normalise(data: Float32Array, peak = PEAK): Float32Array {
  let max = 0;
  for (const v of data) max = Math.max(max, Math.abs(v));
  if (max > 0) {
    const k = peak / max;
    for (let i = 0; i < data.length; i++) data[i]! *= k;
  }
  return data;
}

/** Pea whistle: two tones near 3.2 and 4.3 kHz trilled at 27 Hz, with a little breath noise. */
export function svistok(rate: number): Float32Array {
  const n = Math.round(SAMPLED_SECONDS.svistok * rate);
  const out = new Float32Array(n);
  const rnd = seeded(27);
  let p1 = 0;
  let p2 = 0;
  for (let i = 0; i < n; i++) {
    const t = i / rate;
    const trill = Math.sin(TAU * 27 * t);
    p1 += (TAU * (3180 + 70 * trill)) / rate;
    p2 += (TAU * (4320 + 95 * trill)) / rate;
    const tone = (Math.sin(p1) + 0.45 * Math.sin(p2)) / 1.45;
    const am = 0.89 + 0.11 * trill;
    out[i] = 0.95 * tone * am + 0.05 * (rnd() * 2 - 1);
  }
  fade(out, rate, 0.012, 0.07);
  return normalise(out);
}

/** Band-limited sawtooth sample at phase 0–1 with a phase step of dt (polyBLEP keeps it from aliasing). */
function saw(phase: number, dt: number): number {
  let v = 2 * phase - 1;
  if (phase < dt) {
    const x = phase / dt;
    v -= x + x - x * x - 1;
  } else if (phase > 1 - dt) {
    const x = (phase - 1) / dt;
    v -= x * x + x + x + 1;
  }
  return v;
}

/** Two-pole Butterworth low-pass, in place. */
function lowPass(data: Float32Array, rate: number, cutoff: number, q = Math.SQRT1_2): void {
  const w = (TAU * cutoff) / rate;
  const alpha = Math.sin(w) / (2 * q);
  const cos = Math.cos(w);
  const a0 = 1 + alpha;
  const b0 = (1 - cos) / 2 / a0;
  const b1 = (1 - cos) / a0;
  const b2 = b0;
  const a1 = (-2 * cos) / a0;
  const a2 = (1 - alpha) / a0;
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let i = 0; i < data.length; i++) {
    const x = data[i]!;
    const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    data[i] = y;
  }
}

/** Horn: sawtooths at 196 Hz and, half as loud, 294 Hz (a fifth above), softened by a 1 kHz low-pass. */
export function kvinta(rate: number): Float32Array {
  const n = Math.round(SAMPLED_SECONDS.kvinta * rate);
  const out = new Float32Array(n);
  const d1 = 196 / rate;
  const d2 = 294 / rate;
  let p1 = 0;
  let p2 = 0;
  for (let i = 0; i < n; i++) {
    out[i] = saw(p1, d1) + 0.5 * saw(p2, d2);
    p1 = (p1 + d1) % 1;
    p2 = (p2 + d2) % 1;
  }
  lowPass(out, rate, 1000);
  fade(out, rate, 0.04, 0.35);
  return normalise(out);
}

/** Crystal: two phase-modulated bell tones (C and G) dying away, then a short reverberation tail. */
export function kristall(rate: number): Float32Array {
  const ring = 1.5;
  const n = Math.round(SAMPLED_SECONDS.kristall * rate);
  const nDry = Math.round(ring * rate);
  const dry = new Float32Array(n);
  for (let i = 0; i < nDry; i++) {
    const t = i / rate;
    const index = 2 * Math.exp(-3 * t);
    const env = Math.exp(-1.5 * t);
    let v = 0;
    for (const f of [523, 784]) v += env * Math.sin(TAU * f * t + index * Math.sin(TAU * 3.5 * f * t));
    dry[i] = v / 2;
  }
  // The bell is cut at 1.5 s; a short fade keeps the cut from clicking.
  const nCut = Math.round(0.03 * rate);
  for (let i = 0; i < nCut; i++) dry[nDry - 1 - i]! *= i / nCut;

  const out = new Float32Array(n);
  const combs: Array<[number, number]> = [
    [0.029, 0.55],
    [0.043, 0.5],
    [0.061, 0.45],
    [0.089, 0.4],
  ];
  const wet = new Float32Array(n);
  for (const [delay, feedback] of combs) {
    const d = Math.max(1, Math.round(delay * rate));
    const y = new Float32Array(n);
    for (let i = 0; i < n; i++) {
      y[i] = dry[i]! + (i >= d ? feedback * y[i - d]! : 0);
      wet[i]! += y[i]! / combs.length;
    }
  }
  for (let i = 0; i < n; i++) out[i] = dry[i]! + 0.2 * wet[i]!;
  return normalise(out);
}

export const SAMPLED: Readonly<Record<SampledSignal, (rate: number) => Float32Array>> = { svistok, kvinta, kristall };
