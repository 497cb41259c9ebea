// A part of the page of its own, run before the page's large scripts are read: a device of the
// hall sends its first two requests (the ping and the full state) at once, so that the hall
// server answers while the browser is still busy with the scripts. The application takes the
// answers from `window.__ztEarly` (early-answers.ts); only a device that already has its key
// asks early (a new device makes its key in the application).
import { DEVICE_KEY } from '../devices/device-id';
import { findHost } from '../host/host-page';
import { EARLY_URLS, type EarlyRequests } from './early-answers';

function startEarly(): void {
  if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
  // The host page's database comes instead of the hall server.
  if (findHost()) return;
  let key = '';
  try {
    key = localStorage.getItem(DEVICE_KEY) ?? '';
  } catch {
    return;
  }
  if (!/^[0-9a-f]{32}$/.test(key)) return;
  const answers: EarlyRequests['answers'] = {};
  for (const url of EARLY_URLS) {
    const p = fetch(url, { headers: { 'X-Device': key }, cache: 'no-store' }).then((res) => ({ res, at: Date.now() }));
    // An answer nobody takes must not report an unhandled failure.
    p.catch(() => {});
    answers[url] = p;
  }
  (globalThis as { __ztEarly?: EarlyRequests }).__ztEarly = { key, answers };
}

startEarly();
