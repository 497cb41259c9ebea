// The signal on this device's speakers: `playSignal` at the end of a bout, `playBeep` for the boards.
import { audioContext, settings } from '../../foundation';
import { scheduleBeep, scheduleSignal, type Played } from './player';
import { effectiveSound } from './sound-setting';

let current: GainNode | null = null;
let last: { kind: Played; at: number } | null = null;

/** What sounded last on this page (for the tests and the support line). */
export function lastPlayed(): { kind: Played; at: number } | null {
  return last;
}

/** The output of the audio device, ready to play; null before the user's first press on the page. */
function output(): AudioContext | null {
  const ctx = audioContext();
  if (!ctx) return null;
  if (ctx.state === 'suspended') void ctx.resume().catch(() => {});
  return ctx;
}

/** A signal started while another one still sounds replaces it (trying the variants one after another). */
function takeOver(ctx: AudioContext): GainNode {
  const prev = current;
  if (prev) {
    const t = ctx.currentTime;
    prev.gain.cancelScheduledValues(t);
    prev.gain.setValueAtTime(prev.gain.value, t);
    prev.gain.linearRampToValueAtTime(0, t + 0.03);
    setTimeout(() => prev.disconnect(), 80);
  }
  const out = ctx.createGain();
  out.connect(ctx.destination);
  current = out;
  return out;
}

/** Plays the given signal, or the tournament's, once; resolves with what sounded, or null without audio. */
export async function playSignal(sound?: unknown): Promise<Played | null> {
  const ctx = output();
  if (!ctx) return null;
  try {
    const r = await scheduleSignal(ctx, takeOver(ctx), sound === undefined ? settings().sound : sound);
    last = { kind: r.kind, at: Date.now() };
    return r.kind;
  } catch {
    // A browser that refuses to play must not stop the panel.
    return null;
  }
}

/** The short beep of the boards, at half the signal's volume. */
export function playBeep(volume?: number): Played | null {
  const ctx = output();
  if (!ctx) return null;
  try {
    const out = ctx.createGain();
    out.connect(ctx.destination);
    scheduleBeep(ctx, out, volume ?? effectiveSound(settings().sound).vol);
    last = { kind: 'beep', at: Date.now() };
    return 'beep';
  } catch {
    return null;
  }
}

/** Renders a signal offline and measures it: how long it sounds and how loud it gets. */
export async function measureSignal(
  sound: unknown,
  rate = 44100,
): Promise<{ kind: Played; scheduled: number; seconds: number; peak: number; rms: number }> {
  const Offline = globalThis.OfflineAudioContext;
  const ctx = new Offline(1, Math.ceil(rate * 6), rate);
  const r = sound === 'beep' ? scheduleBeep(ctx, ctx.destination, effectiveSound(settings().sound).vol, 0) : await scheduleSignal(ctx, ctx.destination, sound, 0);
  const data = (await ctx.startRendering()).getChannelData(0);
  let peak = 0;
  let sum = 0;
  let lastLoud = 0;
  for (let i = 0; i < data.length; i++) {
    const v = Math.abs(data[i]!);
    peak = Math.max(peak, v);
    sum += v * v;
    if (v > 0.001) lastLoud = i;
  }
  return { kind: r.kind, scheduled: r.seconds, seconds: (lastLoud + 1) / rate, peak, rms: Math.sqrt(sum / Math.max(1, lastLoud + 1)) };
}
