// How to connect the devices, by the mode the page runs in.
import { html, options, type SafeHtml } from '../kit/html';
import { foldAttrs } from '../devices/folds';

export const TEXT_NO_NETWORK = 'Компьютер с сервером не подключён к сети. Подключите его к Wi-Fi зала и перезапустите сервер.';

export interface ExplainFacts {
  mode: 'hall' | 'db' | 'local';
  base: string;
  addrs: readonly string[];
  chosen: string;
  port: number;
  /** The page carries the hall-network files (the download button is on the same screen). */
  hallFiles: boolean;
}

const TIPS = [
  'Телефон должен быть подключён к той же сети Wi-Fi, что и этот компьютер, а не к мобильному интернету. Мобильный интернет лучше выключить.',
  'На этом компьютере в папке сервера дважды нажмите «razreshit-v-brandmauere.bat» и согласитесь на запрос Windows: брандмауэр начнёт пропускать телефоны.',
  'Если адресов несколько, выберите другой в списке выше и снова отсканируйте код.',
  'Гостевая сеть Wi-Fi часто запрещает устройствам видеть друг друга. Подключите всё к основной сети роутера.',
  'Набирайте адрес так, как он написан, с http:// в начале (не https://). Если браузер сам заменил его на https://, сотрите и наберите адрес вручную ещё раз.',
];

function addressPicker(f: ExplainFacts): SafeHtml | '' {
  if (f.addrs.length < 2) return '';
  const list = f.addrs.map((a): [string, string] => [a, `${a}:${f.port}`]);
  return html`<label class="field addr-pick">У этого компьютера несколько сетевых адресов. Программа выбрала основной; если он не открывается — попробуйте другой: <select data-chg="pickAddr">${options(list, f.chosen)}</select></label>`;
}

export function explanation(f: ExplainFacts): SafeHtml {
  if (f.mode === 'hall') {
    if (!f.base) return html`<p class="explain warn">${TEXT_NO_NETWORK}</p>`;
    return html`<p class="explain">Подключите каждое устройство к Wi-Fi зала и наведите камеру телефона или планшета на QR-код. На компьютере или телевизоре наберите адрес в браузере.</p><details class="phone-help"${foldAttrs(
      'phoneHelp',
    )}><summary>Ссылка не открывается на телефоне</summary>${addressPicker(f)}<ol>${TIPS.map((t) => html`<li>${t}</li>`)}</ol></details>`;
  }
  if (f.mode === 'db') {
    return html`<p class="explain">Откройте ссылку на каждом устройстве: наведите камеру на QR-код или наберите адрес. На всех устройствах нужен интернет и вход в аккаунт Claude владельца программы.</p>`;
  }
  return html`<p class="explain warn">Программа открыта из файла и работает только в этом браузере, поэтому другие устройства подключить нельзя.${
    f.hallFiles ? ' Чтобы подключить пульты, табло и телевизоры, установите сеть зала — кнопка «Скачать сеть зала» выше.' : ''
  }</p>`;
}
