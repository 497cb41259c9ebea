// An error nobody caught: tell the user once what to do, keep the page running.
import { html } from '../kit/html';

let shown = false;

function ignorable(message: string): boolean {
  return /ResizeObserver|Script error/i.test(message);
}

export function showFatal(text: string): void {
  if (shown) return;
  shown = true;
  const view = document.getElementById('view');
  if (!view) return;
  const box = document.createElement('div');
  box.className = 'card fatal';
  box.setAttribute('role', 'alert');
  box.innerHTML = html`<p><b>Программа столкнулась с ошибкой.</b></p><p>Обновите страницу. Если не поможет, сохраните копию турнира на вкладке «Турнир» и напишите разработчику текст ошибки:</p><pre><code>${text.slice(0, 300)}</code></pre><p><button type="button" class="btn pri" data-act="reloadPage">Обновить страницу</button></p>`.text;
  view.prepend(box);
}

export function installFatalHandlers(): void {
  window.addEventListener('error', (ev) => {
    const message = String(ev.message ?? ev.error?.message ?? '');
    if (ignorable(message)) return;
    const err = ev.error as Error | undefined;
    showFatal(err ? String(err) : message);
  });
  window.addEventListener('unhandledrejection', (ev) => {
    const reason = ev.reason as { code?: unknown } | undefined;
    // Host services and databases report their own refusals by their code.
    if (reason && typeof reason === 'object' && reason.code !== undefined) return;
    showFatal(String(reason));
  });
}
