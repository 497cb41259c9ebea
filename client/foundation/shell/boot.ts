// The card shown while the host page's shared database connects.
import { html } from '../kit/html';
let chooseLocal: () => void = () => {};
export const localChosen = new Promise<void>((resolve) => {
  chooseLocal = resolve;
});

export function chooseLocalMode(): void {
  chooseLocal();
}

export function showBootCard(): void {
  const view = document.getElementById('view');
  if (!view) return;
  view.innerHTML = html`<section class="card boot" id="boot"><h2>Подключаемся к общей базе турнира…</h2><p>Обычно это занимает пару секунд.</p></section>`.text;
}

export function showBootSlow(): void {
  const card = document.getElementById('boot');
  if (!card || card.querySelector('.slow')) return;
  card.insertAdjacentHTML(
    'beforeend',
    html`<div class="slow"><p>Подключение идёт дольше обычного. Проверьте интернет и что вы вошли в аккаунт Claude.</p><p><button type="button" class="btn" data-act="bootLocal">Работать без общей базы, только в этом браузере</button></p></div>`.text,
  );
}
