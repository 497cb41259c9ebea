// Playing the end-of-bout signal and the boards' short beep through the page's audio output.
// Everything is scheduled on a given context and destination, so the same code also renders
// into an offline context (to check what a signal sounds like without speakers).
import type { SoundSetting } from '../../foundation';
import { effectiveSound, isAudioDataUrl, playLimits } from './sound-setting';
import { SAMPLED, type SampledSignal } from './synth';

export type Played = 'gong' | 'svistok' | 'kvinta' | 'kristall' | 'custom' | 'buzzer' | 'beep';

/** The computed signals, once per page and sample rate. */
const sampled = new Map<string, Float32Array>();
/** Decoded sound files by their data URL; null when a file does not decode. */
const decoded = new Map<string, Promise<AudioBuffer | null>>();

function samplesOf(type: SampledSignal, rate: number): Float32Array {
  const key = `${type}@${rate}`;
  let s = sampled.get(key);
  if (!s) {
    s = SAMPLED[type](rate);
    sampled.set(key, s);
  }
  return s;
}

/** The bytes of a data URL (base64 or percent-encoded). */
export function dataUrlBytes(url: string): Uint8Array | null {
  const comma = url.indexOf(',');
  if (!url.startsWith('data:') || comma < 0) return null;
  const meta = url.slice(5, comma);
  const body = url.slice(comma + 1);
  try {
    if (/;base64$/i.test(meta)) {
      const bin = atob(body.replace(/\s+/g, ''));
      const out = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
      return out;
    }
    return new TextEncoder().encode(decodeURIComponent(body));
  } catch {
    return null;
  }
}

/** Decodes a sound file once; resolves null when it is no sound the browser can play. */
export function decodeSound(ctx: BaseAudioContext, dataUrl: string): Promise<AudioBuffer | null> {
  let p = decoded.get(dataUrl);
  if (!p) {
    const bytes = isAudioDataUrl(dataUrl) ? dataUrlBytes(dataUrl) : null;
    p = !bytes || bytes.length === 0
      ? Promise.resolve(null)
      : new Promise<AudioBuffer | null>((resolve) => {
          try {
            // The callback form: older browsers of hall televisions have no promise form.
            const r = ctx.decodeAudioData(bytes.slice().buffer, (b) => resolve(b), () => resolve(null));
            if (r && typeof r.then === 'function') r.then(resolve, () => resolve(null));
          } catch {
            resolve(null);
          }
        });
    decoded.set(dataUrl, p);
  }
  return p;
}

function osc(ctx: BaseAudioContext, type: OscillatorType, freq: number, to: AudioNode, at: number, stop: number): void {
  const o = ctx.createOscillator();
  o.type = type;
  o.frequency.setValueAtTime(freq, at);
  o.connect(to);
  o.start(at);
  o.stop(stop);
}

function gainNode(ctx: BaseAudioContext, to: AudioNode, value = 1): GainNode {
  const g = ctx.createGain();
  g.gain.value = value;
  g.connect(to);
  return g;
}

function playBuffer(ctx: BaseAudioContext, buffer: AudioBuffer, vol: number, to: AudioNode, at: number): number {
  const src = ctx.createBufferSource();
  src.buffer = buffer;
  src.connect(gainNode(ctx, to, vol));
  src.start(at);
  return buffer.duration;
}

function playSamples(ctx: BaseAudioContext, samples: Float32Array, vol: number, to: AudioNode, at: number): number {
  const buffer = ctx.createBuffer(1, samples.length, ctx.sampleRate);
  buffer.getChannelData(0).set(samples);
  return playBuffer(ctx, buffer, vol, to, at);
}

/** Sine partials of a struck gong dying away to silence over the chosen length. */
function gong(ctx: BaseAudioContext, vol: number, len: number, to: AudioNode, at: number): number {
  const partials: Array<[number, number]> = [
    [196, 0.45],
    [392, 0.225],
    [523, 0.15],
  ];
  for (const [freq, level] of partials) {
    const g = gainNode(ctx, to, 0);
    const peak = Math.max(0.0002, level * vol);
    g.gain.setValueAtTime(0, at);
    g.gain.linearRampToValueAtTime(peak, at + 0.005);
    g.gain.exponentialRampToValueAtTime(0.0001, at + len);
    osc(ctx, 'sine', freq, g, at, at + len + 0.02);
  }
  return len;
}

/** The plain buzzer, for a sound file that cannot be played. */
function buzzer(ctx: BaseAudioContext, vol: number, len: number, to: AudioNode, at: number): number {
  const env = gainNode(ctx, to, 0);
  env.gain.setValueAtTime(0, at);
  env.gain.linearRampToValueAtTime(1, at + 0.02);
  env.gain.setValueAtTime(1, at + Math.max(0.02, len - 0.08));
  env.gain.linearRampToValueAtTime(0, at + len);
  osc(ctx, 'square', 220, gainNode(ctx, env, 0.18 * vol), at, at + len);
  osc(ctx, 'sawtooth', 110, gainNode(ctx, env, 0.12 * vol), at, at + len);
  return len;
}

export interface Scheduled {
  kind: Played;
  /** Seconds the signal lasts. */
  seconds: number;
}

/** Schedules one signal on `to`; a custom file that does not decode sounds as the buzzer. */
export async function scheduleSignal(ctx: BaseAudioContext, to: AudioNode, stored: unknown, at?: number): Promise<Scheduled> {
  const s = effectiveSound(stored);
  const { vol, len } = playLimits(s);
  if (s.type === 'custom') {
    const buffer = typeof s.data === 'string' ? await decodeSound(ctx, s.data) : null;
    const when = at ?? ctx.currentTime;
    if (buffer) return { kind: 'custom', seconds: playBuffer(ctx, buffer, vol, to, when) };
    return { kind: 'buzzer', seconds: buzzer(ctx, vol, len, to, when) };
  }
  const when = at ?? ctx.currentTime;
  if (s.type === 'gong') return { kind: 'gong', seconds: gong(ctx, vol, len, to, when) };
  return { kind: s.type, seconds: playSamples(ctx, samplesOf(s.type, ctx.sampleRate), vol, to, when) };
}

/** The boards' beep: one second of 1 kHz at half the volume. */
export function scheduleBeep(ctx: BaseAudioContext, to: AudioNode, volume: number, at = ctx.currentTime): Scheduled {
  const vol = Math.min(1, Math.max(0.05, Number.isFinite(volume) ? volume : 0.8));
  const env = gainNode(ctx, to, 0);
  env.gain.setValueAtTime(0, at);
  env.gain.linearRampToValueAtTime(0.5 * vol, at + 0.01);
  env.gain.setValueAtTime(0.5 * vol, at + 0.9);
  env.gain.linearRampToValueAtTime(0, at + 1);
  osc(ctx, 'sine', 1000, env, at, at + 1);
  return { kind: 'beep', seconds: 1 };
}

export type { SoundSetting };
