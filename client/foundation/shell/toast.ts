// The single toast: a new one replaces the old one and restarts the timer.
let timer: ReturnType<typeof setTimeout> | undefined;

export const DEFAULT_TOAST_MS = 4000;

function hide(el: HTMLElement): void {
  el.hidden = true;
  el.classList.remove('on');
  el.textContent = '';
  if (timer !== undefined) clearTimeout(timer);
  timer = undefined;
}

export function toast(text: string, ms = DEFAULT_TOAST_MS): void {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = text;
  el.hidden = false;
  el.classList.add('on');
  if (timer !== undefined) clearTimeout(timer);
  timer = setTimeout(() => hide(el), ms);
}

/** Takes the toast away before its time, when it still shows `text`: it no longer holds. */
export function clearToast(text: string): void {
  const el = document.getElementById('toast');
  if (el && !el.hidden && el.textContent === text) hide(el);
}
