// The single toast: a new one replaces the old one and restarts the timer.
let timer: ReturnType<typeof setTimeout> | undefined;

export const DEFAULT_TOAST_MS = 4000;

export function toast(text: string, ms = DEFAULT_TOAST_MS): void {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = text;
  el.hidden = false;
  el.classList.add('on');
  if (timer !== undefined) clearTimeout(timer);
  timer = setTimeout(() => {
    el.hidden = true;
    el.classList.remove('on');
    el.textContent = '';
    timer = undefined;
  }, ms);
}
