// The broadcast window: the composed picture alone, black around it, for screen-capture software.
import { toast } from '../../foundation';
import { compositor, matWords, rec } from './recorder';

const NAME = 'kvarelt_tv';
const HINT_MS = 15_000;
let win: Window | null = null;
let watch: ReturnType<typeof setInterval> | undefined;

export const broadcastOpen = (): boolean => !!win && !win.closed;

export function broadcastTitle(): string {
  return `Трансляция — ${matWords().mat} ${rec.mat}`;
}

/** Shows the composed picture in the open window again (after the camera was switched on anew). */
export function rebindBroadcast(): void {
  if (!broadcastOpen()) return;
  const v = win!.document.getElementById('tv') as HTMLVideoElement | null;
  const s = compositor.stream(rec.stream);
  if (v && v.srcObject !== s) {
    v.srcObject = s;
    void v.play().catch(() => {});
  }
  win!.document.title = broadcastTitle();
}

export function openBroadcast(onChange: () => void): void {
  if (!rec.on) {
    toast('Сначала включите камеру на пульте ковра.');
    return;
  }
  if (broadcastOpen()) {
    win!.focus();
    toast('Окно трансляции уже открыто.');
    return;
  }
  const w = window.open('', NAME, 'width=1280,height=720');
  if (!w) {
    toast('Браузер не дал открыть окно. Разрешите всплывающие окна для этого адреса и нажмите ещё раз.', 6000);
    return;
  }
  win = w;
  const title = broadcastTitle();
  const d = w.document;
  d.title = title;
  d.body.replaceChildren();
  d.body.style.cssText = 'margin:0;background:#000;overflow:hidden;height:100vh';
  const v = d.createElement('video');
  v.id = 'tv';
  v.muted = true;
  v.autoplay = true;
  v.playsInline = true;
  v.style.cssText = 'width:100%;height:100%;object-fit:contain;display:block';
  d.body.appendChild(v);
  const hint = d.createElement('div');
  hint.textContent = `Это окно для OBS. В OBS: Источники → + → Захват окна, выберите окно ${title}. Подсказка скроется сама через 15 секунд. F11 — на весь экран.`;
  hint.style.cssText =
    'position:fixed;left:0;right:0;bottom:0;padding:10px 16px;font:16px Arial,sans-serif;color:#fff;background:rgba(0,0,0,.7);transition:opacity 1s';
  d.body.appendChild(hint);
  w.setTimeout(() => (hint.style.opacity = '0'), HINT_MS);
  rebindBroadcast();
  try {
    const c = compositor.canvas;
    w.resizeTo(1280, Math.round((1280 * c.height) / c.width) + (w.outerHeight - w.innerHeight));
  } catch {
    /* some browsers keep the size of a window they opened */
  }
  toast(`Окно трансляции открыто. В OBS добавьте «Захват окна» и выберите окно «${title}».`, 6000);
  if (watch !== undefined) clearInterval(watch);
  // The panel notices a closed window within 2 s.
  watch = setInterval(() => {
    if (broadcastOpen()) return;
    clearInterval(watch);
    watch = undefined;
    win = null;
    onChange();
  }, 1000);
  onChange();
}

export function closeBroadcast(): void {
  if (broadcastOpen()) win!.close();
  win = null;
}
