// Publication of the results to the results archive: the request, the manual sending with its
// question and messages, and the automatic sending once every drawn category is finished.
import { confirmDialog, deviceAccess, html, JE, render, state, store, toast, type ScreenContext } from '../foundation';
import { accessKey, archiveAddresses, SITE_NAME } from './archive-config';
import { liveTournament, siteDataOf } from './data';

/** How long one address may take to answer. */
export const ARCHIVE_TIMEOUT_MS = 15_000;
/** Automatic attempts are at least this far apart. */
export const AUTO_GAP_MS = 60_000;

export type ArchiveAnswer = { kind: 'ok'; url: string; msg: string } | { kind: 'refused'; msg: string } | { kind: 'none' };

type SiteData = ReturnType<typeof siteDataOf>;

/** Posts the data to the configured addresses in order, until one answers with JSON. */
export async function postToArchive(data: SiteData, addresses = archiveAddresses(), key = accessKey()): Promise<ArchiveAnswer> {
  const body = JSON.stringify({ key, data });
  for (const base of addresses) {
    if (!base.startsWith('https://')) continue;
    const ctl = new AbortController();
    const timer = setTimeout(() => ctl.abort(), ARCHIVE_TIMEOUT_MS);
    try {
      const r = await fetch(`${base}/api/archive`, {
        method: 'POST',
        headers: { 'Content-Type': 'text/plain' },
        cache: 'no-store',
        credentials: 'omit',
        body,
        signal: ctl.signal,
      });
      let a: unknown;
      try {
        a = await r.json();
      } catch {
        continue;
      }
      if (!a || typeof a !== 'object') continue;
      const { ok, url, msg } = a as { ok?: unknown; url?: unknown; msg?: unknown };
      const text = typeof msg === 'string' ? msg.trim() : '';
      if (ok === true) return { kind: 'ok', url: typeof url === 'string' ? url : '', msg: text };
      return { kind: 'refused', msg: text };
    } catch {
      // No answer from this address: the next one is tried.
    } finally {
      clearTimeout(timer);
    }
  }
  return { kind: 'none' };
}

/** Only an https address becomes a link. */
export const safeLink = (url: unknown): string | null => (typeof url === 'string' && /^https:\/\/[^\s"<>]+$/i.test(url) ? url : null);

function localStamp(d = new Date()): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${p(d.getDate())}.${p(d.getMonth() + 1)}.${d.getFullYear()}, ${p(d.getHours())}:${p(d.getMinutes())}`;
}

/** Stores what was published, when this device may change the settings. */
function remember(url: string, sig: string): void {
  const s = state.settings;
  if (!s) return;
  const next = { ...s, arhiv: { url, at: localStamp(), sig } };
  if (!deviceAccess.mayWrite('meta', 'settings', next)) return;
  store().set('meta', 'settings', next);
}

let sending = false;
let lastAttempt = 0;

export const sendState = {
  get sending(): boolean {
    return sending;
  },
  get lastAttempt(): number {
    return lastAttempt;
  },
  /** For the tests: the last attempt as if it were `ms` earlier. */
  rewind(ms: number): void {
    lastAttempt -= ms;
  },
};

export const textConfirm = (name: string, rows: number): string =>
  `Опубликовать итоги «${name || 'соревнования'}» (${rows} строк) в архиве соревнований на сайте ${SITE_NAME}? Их увидят все посетители сайта.`;
export const TEXT_SENDING = 'Отправляем итоги в архив соревнований…';
export const TEXT_NO_LINK = `Нет связи с сайтом ${SITE_NAME}. Проверьте интернет и повторите.`;
export const TEXT_REFUSED = 'Сайт не принял итоги';

/** "Переслать в архив соревнований" / "Обновить в архиве соревнований". */
export async function sendManually(): Promise<void> {
  if (sending) return;
  const data = siteDataOf(liveTournament());
  if (!data.rows.length) {
    toast('Итогов пока нет: они появятся после жеребьёвки и схваток.');
    return;
  }
  if (!(await confirmDialog(textConfirm(data.tournament, data.rows.length), 'Опубликовать'))) return;
  sending = true;
  toast(TEXT_SENDING, 20_000);
  render();
  try {
    const a = await postToArchive(data);
    if (a.kind === 'none') toast(TEXT_NO_LINK, 8000);
    else if (a.kind === 'refused') toast(a.msg || TEXT_REFUSED, 8000);
    else {
      remember(a.url, JE().siteSignature(data));
      toast(`${a.msg || 'Итоги опубликованы'}. Ссылка: ${a.url}`, 10_000);
    }
  } finally {
    sending = false;
    render();
  }
}

/** After every rendering: publishes by itself when everything is finished and something changed. */
export function autoSend(ctx: ScreenContext, now = Date.now()): void {
  const s = ctx.state.settings;
  if (!s || !s.arhivAuto || sending) return;
  if (now - lastAttempt <= AUTO_GAP_MS) return;
  if (!deviceAccess.isMain() || !deviceAccess.mayWrite('meta', 'settings', s)) return;
  const t = liveTournament();
  const cats = JE().drawnCategories(t.athletes, t.cats, t.settings);
  if (!cats.length || !cats.every((c) => c.finished)) return;
  const data = siteDataOf(t);
  const sig = JE().siteSignature(data);
  const stored = s.arhiv && typeof s.arhiv === 'object' ? (s.arhiv as { sig?: unknown }).sig : undefined;
  if (!sig || sig === stored) return;
  sending = true;
  lastAttempt = now;
  void postToArchive(data)
    .then((a) => {
      if (a.kind !== 'ok') return;
      remember(a.url, sig);
      toast(`Итоги автоматически отправлены в архив соревнований: ${a.url}`, 10_000);
    })
    .finally(() => {
      sending = false;
    });
}

/** The line under the archive box after a publication. */
export function publishedLine(arhiv: unknown) {
  if (!arhiv || typeof arhiv !== 'object') return html``;
  const a = arhiv as { url?: unknown; at?: unknown };
  if (!a.at) return html``;
  const link = safeLink(a.url);
  return html`<p class="rs-published">Отправлено ${String(a.at)} — ${
    link ? html`<a href="${link}" target="_blank" rel="noopener noreferrer">открыть на сайте</a>` : html`<span class="mute">${String(a.url ?? '')}</span>`
  }</p>`;
}
