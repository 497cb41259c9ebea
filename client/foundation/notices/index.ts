// The banners of the hall server's notices on every page: red while the server cannot save the
// data, and a note after it found its data file damaged at start (and what it loaded instead).
import { hasStore, store, ui } from '../app-context';
import { html, type SafeHtml } from '../kit/html';
import { patch } from '../kit/morph';
import { routeIs } from '../kit/routes';
import { registerActions } from '../shell/registry';
import type { HallNotices, Recovery } from '../store/notices';

export const TEXT_UNSAVED = 'ДАННЫЕ НЕ СОХРАНЯЮТСЯ';
/** How long a display screen, where nobody presses anything, shows the note about the data file. */
export const DISPLAY_NOTE_MS = 60_000;

const SEEN_KEY = 'zt-recovered-seen';

/** "kopiya-2026-12-15-0930.json" as "от 15.12.2026 09:30". */
export function copyDate(name: string): string {
  const m = /^kopiya-(\d{4})-(\d\d)-(\d\d)-(\d\d)(\d\d)\.json$/.exec(name);
  return m ? `от ${m[3]}.${m[2]}.${m[1]} ${m[4]}:${m[5]}` : name;
}

export function unsavedText(error: string): string {
  return (
    `Сервер зала не может записать файл данных${error ? ` (${error})` : ''}. Освободите место на диске ` +
    'компьютера-сервера или дайте доступ к папке с данными. Не закрывайте окно сервера: изменения хранятся ' +
    'в его памяти и запишутся сами, как только это станет возможно.'
  );
}

export function recoveryText(r: Recovery): { title: string; text: string } {
  const copy = r.copy ? `Загружена автокопия ${copyDate(r.copy)}: проверьте изменения, сделанные после неё, и внесите недостающие заново.` : '';
  if (!r.damaged) {
    return {
      title: 'В ФАЙЛЕ ДАННЫХ БЫЛИ ПОВРЕЖДЁННЫЕ ЗАПИСИ',
      text: `Пропущено записей: ${r.dropped}.${r.aside ? ` Файл, каким он был, сохранён как ${r.aside}.` : ''}`,
    };
  }
  if (!r.aside) {
    return {
      title: 'ФАЙЛ ДАННЫХ НЕ ЧИТАЕТСЯ',
      text:
        `Сервер зала не перезаписывает файл ${r.file}: закройте программу, которая его держит, и перезапустите сервер. ` +
        (copy || 'Читаемых автокопий нет.'),
    };
  }
  return {
    title: 'ФАЙЛ ДАННЫХ БЫЛ ПОВРЕЖДЁН',
    text: `Он отложен как ${r.aside}. ${copy || 'Читаемых автокопий нет: турнир начат с пустыми данными.'}`,
  };
}

function seenKey(r: Recovery): string {
  return `${r.file}|${r.aside ?? ''}|${r.copy ?? ''}`;
}

function seen(r: Recovery): boolean {
  try {
    return sessionStorage.getItem(SEEN_KEY) === seenKey(r);
  } catch {
    return dismissed === seenKey(r);
  }
}

let dismissed = '';
let noteSince = 0;

function banner(id: string, show: boolean, markup: () => SafeHtml, cls: string): void {
  let el = document.getElementById(id);
  if (!show) {
    el?.remove();
    return;
  }
  if (!el) {
    el = document.createElement('div');
    el.id = id;
    el.className = `hall-notice ${cls}`;
    el.setAttribute('role', 'alert');
    document.body.prepend(el);
  }
  patch(el, markup());
}

/** Shows or removes the banners to match what the server said last. */
export function refreshHallNotices(): void {
  const n: HallNotices | undefined = hasStore() ? store().notices : undefined;
  const save = n?.save ?? null;
  banner('unsaved', !!save, () => html`<b>${TEXT_UNSAVED}</b><span>${unsavedText(save?.error ?? '')}</span>`, 'bad');
  const r = n?.recovered ?? null;
  if (r && !noteSince) noteSince = Date.now();
  const display = routeIs(ui.route, 'display');
  const showNote = !!r && !seen(r) && (!display || Date.now() - noteSince < DISPLAY_NOTE_MS);
  banner(
    'recovered',
    showNote,
    () => {
      const t = recoveryText(r!);
      return html`<b>${t.title}</b><span>${t.text}</span>${
        display ? '' : html`<button type="button" class="btn small" data-act="noticeSeen">Понятно</button>`
      }`;
    },
    'warn',
  );
  document.body.classList.toggle('unsaved', !!save);
}

export function installHallNotices(): void {
  registerActions({
    noticeSeen: () => {
      const r = hasStore() ? store().notices?.recovered : null;
      if (!r) return;
      dismissed = seenKey(r);
      try {
        sessionStorage.setItem(SEEN_KEY, dismissed);
      } catch {
        /* a browser without storage: this page remembers */
      }
      refreshHallNotices();
    },
  });
}
