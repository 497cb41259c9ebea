// A ready-made slide drawn on a canvas: the gradient, two faint circles, the white bar and the
// three lines laid out by the engine. Added to the list as a 1920×1080 JPEG.
import { JE, settings } from '../foundation';

const FONT = '"Golos Text", Arial, sans-serif';

export function drawSlide(canvas: HTMLCanvasElement, key: string): boolean {
  const je = JE();
  const def = je.slideDef(key);
  const g = canvas.getContext('2d');
  if (!def || !g) return false;
  const W = canvas.width;
  const H = canvas.height;
  const c = W / 1920;
  const grad = g.createLinearGradient(0, 0, W, H);
  grad.addColorStop(0, def.colors[0]);
  grad.addColorStop(1, def.colors[1]);
  g.fillStyle = grad;
  g.fillRect(0, 0, W, H);
  g.fillStyle = 'rgba(255,255,255,0.08)';
  for (const [x, y, r] of [[0.9 * W, 0.15 * H, 420 * c], [0.05 * W, 0.95 * H, 300 * c]] as const) {
    g.beginPath();
    g.arc(x, y, r, 0, Math.PI * 2);
    g.fill();
  }
  g.fillStyle = 'rgba(255,255,255,0.9)';
  g.fillRect(160 * c, 300 * c, 12 * c, 480 * c);
  const font = (size: number, bold: boolean) => `${bold ? 'bold ' : ''}${size}px ${FONT}`;
  const lines = je.slideLines(key, settings());
  const layout = je.slideLayout(lines, W, (t, size, bold) => {
    g.font = font(size, bold);
    return g.measureText(t).width;
  });
  g.textBaseline = 'top';
  for (const l of layout) {
    g.font = font(l.size, l.bold);
    g.fillStyle = `rgba(255,255,255,${l.alpha})`;
    l.rows.forEach((row, i) => g.fillText(row, 220 * c, l.ys[i]!));
  }
  return true;
}

/** The slide at 1920×1080 as a JPEG of quality 0.9. */
export function slideJpeg(key: string): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = 1920;
  canvas.height = 1080;
  return document.fonts.load(`bold 120px ${FONT}`).catch(() => [])
    .then(() => {
      if (!drawSlide(canvas, key)) throw new Error('slide');
      return new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('slide'))), 'image/jpeg', 0.9));
    });
}
