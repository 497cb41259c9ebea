// The picture that is recorded and shown: one or two cameras on a drawing surface, repainted every
// 40 ms, with the scoreboard and the bout record of the recorded mat painted over it.
import type { Layout } from './prefs';

export const FRAME_MS = 40;
export const FPS = 25;

export interface FrameInputs {
  first: HTMLVideoElement | null;
  second: HTMLVideoElement | null;
  layout: Layout;
  /** Paints the overlay onto the frame (nothing without a bout). */
  overlay(g: CanvasRenderingContext2D, w: number, h: number): void;
}

const delivers = (v: HTMLVideoElement | null): v is HTMLVideoElement => !!v && v.videoWidth > 0 && v.videoHeight > 0;

/** Draws `v` into the box, filling it, centred, the overflow cut off. */
function cover(g: CanvasRenderingContext2D, v: HTMLVideoElement, x: number, y: number, w: number, h: number): void {
  const s = Math.max(w / v.videoWidth, h / v.videoHeight);
  const sw = w / s;
  const sh = h / s;
  g.drawImage(v, (v.videoWidth - sw) / 2, (v.videoHeight - sh) / 2, sw, sh, x, y, w, h);
}

export class Compositor {
  readonly canvas: HTMLCanvasElement;
  private readonly g: CanvasRenderingContext2D;
  private timer: ReturnType<typeof setInterval> | undefined;
  private out: MediaStream | null = null;

  constructor(private readonly inputs: () => FrameInputs) {
    this.canvas = document.createElement('canvas');
    this.canvas.width = 1280;
    this.canvas.height = 720;
    this.canvas.className = 'vid-canvas';
    this.g = this.canvas.getContext('2d', { alpha: false })!;
  }

  start(): void {
    if (this.timer === undefined) this.timer = setInterval(() => this.frame(), FRAME_MS);
    this.frame();
  }

  stop(): void {
    if (this.timer !== undefined) clearInterval(this.timer);
    this.timer = undefined;
  }

  get running(): boolean {
    return this.timer !== undefined;
  }

  /** The stream recorded and shown: the surface captured at 25 frames per second, else the camera itself. */
  stream(fallback: MediaStream | null): MediaStream | null {
    if (this.out) return this.out;
    if (typeof this.canvas.captureStream !== 'function') return fallback;
    this.out = this.canvas.captureStream(FPS);
    return this.out;
  }

  /** The frame size for these inputs. */
  size(i: FrameInputs): { w: number; h: number } {
    if (delivers(i.second) && i.layout === 'side') return { w: 1920, h: 540 };
    if (delivers(i.first)) return { w: i.first.videoWidth, h: i.first.videoHeight };
    return { w: 1280, h: 720 };
  }

  frame(): void {
    const i = this.inputs();
    const { w, h } = this.size(i);
    if (this.canvas.width !== w) this.canvas.width = w;
    if (this.canvas.height !== h) this.canvas.height = h;
    const g = this.g;
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
    try {
      if (delivers(i.second) && i.layout === 'side') {
        const half = (w - 4) / 2;
        if (delivers(i.first)) cover(g, i.first, 0, 0, half, h);
        cover(g, i.second, half + 4, 0, half, h);
        g.fillStyle = '#fff';
        g.fillRect(half, 0, 4, h);
      } else {
        if (delivers(i.first)) g.drawImage(i.first, 0, 0, w, h);
        if (delivers(i.second)) {
          const iw = w * 0.3;
          const ih = (iw * 9) / 16;
          const x = w * 0.018;
          const y = h - w * 0.018 - ih;
          g.fillStyle = '#fff';
          g.fillRect(x - 3, y - 3, iw + 6, ih + 6);
          cover(g, i.second, x, y, iw, ih);
        }
      }
      i.overlay(g, w, h);
    } catch {
      // A frame that fails to draw (a camera going away) is simply skipped.
    }
  }
}
