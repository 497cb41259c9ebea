// The card "Экраны для зала": where the hall's devices open their screens, the signal block and
// the blocks other parts add.
import { JE, currentChosenAddress, html, infoBoardMats, type SafeHtml, type ScreenContext } from '../../foundation';
import { signalBlock } from '../signal';
import { infoCutOf } from './regulations';
import { turnirSections } from './sections';

function addressText(ctx: ScreenContext): string {
  const store = ctx.store;
  if (store.mode !== 'hall') return 'Откройте эту же ссылку на каждом устройстве и выберите экран.';
  const info = store.info;
  const addrs = info && Array.isArray(info.addrs) ? info.addrs : [];
  // The address chosen on the connection screen, as every link of the hall uses it.
  const main = currentChosenAddress();
  if (!info || !main) return 'Компьютер с сервером не подключён к сети. Подключите его к Wi-Fi или роутеру зала и перезапустите сервер.';
  const others = addrs.filter((a) => a !== main).map((a) => `http://${a}:${info.port}`);
  return (
    `На каждом устройстве в сети Wi-Fi зала откройте в браузере адрес http://${main}:${info.port} и выберите экран. Прямые адреса экранов — в таблице.` +
    (others.length > 0 ? ` Если адрес не открывается, попробуйте: ${others.join(', ')}` : '')
  );
}

export function hallScreensCard(ctx: ScreenContext): SafeHtml {
  const s = ctx.settings;
  const w = JE().sportWords(s.sport, s.disc);
  const info = ctx.store.mode === 'hall' ? ctx.store.info : null;
  const chosen = info ? currentChosenAddress() : '';
  const base = info && chosen ? `http://${chosen}:${info.port}/` : null;
  const link = (act: 'openT' | 'openB', n: number, text: string): SafeHtml => {
    const frag = `#${act === 'openT' ? 'tatami' : 'tablo'}-${n}`;
    const href = base ? `${base}${frag}` : frag;
    return html`<a class="btn small" href="${href}" data-act="${act}" data-t="${n}">${text}</a>${base ? html`<div class="addr"><code>${href}</code></div>` : ''}`;
  };
  const mats = Math.max(1, Math.min(8, Math.round(s.tatami) || 1));
  const rows = Array.from({ length: mats }, (_, i) => i + 1).map(
    (n) => html`<tr><td><b>${`${w.mat} ${n}`}</b></td><td>${link('openT', n, 'Открыть пульт')}</td><td>${link('openB', n, 'Открыть табло')}</td></tr>`,
  );
  const boards = infoBoardMats({ tatami: mats, infoN: s.infoN, infoCut: infoCutOf(s) });
  const boardButtons = boards.map((b, i) => {
    const range = b.length ? w.mat + ' ' + (b.length === 1 ? b[0] : `${b[0]}–${b[b.length - 1]}`) : w.mat;
    const label = boards.length > 1 ? `Открыть инфотабло ${i + 1} · ${range}` : 'Открыть инфотабло';
    return html`<button type="button" class="btn" data-act="navInfo" data-k="${i + 1}">${label}</button>`;
  });
  return html`<section class="card" id="hall-card"><h2>Экраны для зала</h2><p class="hall-addr">${addressText(ctx)}</p><table class="mats"><thead><tr><th>${
    w.mat
  }</th><th>Пульт судьи-секретаря</th><th>Табло для зала</th></tr></thead><tbody>${rows}</tbody></table><div class="row boards">${boardButtons}</div>${signalBlock(
    ctx.state.settings?.sound,
  )}${turnirSections(ctx)}</section>`;
}
