// The devices of the hall as browser pages: every device a browser context of its own (its own
// window, storage and device key), watched for errors, its writes and what it draws noted.
import { writeKey } from './feed.mjs';

/**
 * Runs in every page before its own script. Notes each write the page sends (when, and which
 * results the server acknowledged), the mat panel's deciding key presses, and the frame in which
 * a scoreboard first shows an ended bout.
 */
function instrument({ keySrc, mat, role }) {
  const writeKey = new Function(`return (${keySrc});`)();
  const now = () => performance.timeOrigin + performance.now();
  const send = window.fetch.bind(window);
  window.fetch = async (input, init) => {
    const url = String(typeof input === 'string' || input instanceof URL ? input : input.url);
    if (!/\/api\/setm?$/.test(url) || !init || typeof init.body !== 'string') return send(input, init);
    const t = now();
    let items = [];
    try {
      const body = JSON.parse(init.body);
      items = Array.isArray(body.items) ? body.items : [body];
    } catch {
      /* not ours to judge */
    }
    const keys = items.map((w) => writeKey(w.col, w.id, w.val)).filter(Boolean);
    const r = await send(input, init);
    if (r.ok) {
      let denied = [];
      try {
        const b = await r.clone().json();
        if (Array.isArray(b?.denied)) denied = b.denied;
      } catch {
        /* an answer without a body */
      }
      const acks = [];
      if (denied.length === 0) {
        for (const w of items) {
          if (w.col !== 'cats' || !w.val || !Array.isArray(w.val.matches)) continue;
          for (const m of w.val.matches) if (m && m.res) acks.push([w.id, m.id, m.res.at, m.res.win, m.res.aId, m.res.bId]);
        }
      }
      window.__rhWrites?.({ t, keys, acks, role, mat });
    }
    return r;
  };
  if (role === 'panel') {
    document.addEventListener(
      'keydown',
      (e) => {
        if (e.code !== 'KeyZ' && e.code !== 'KeyN') return;
        const s = window.__judo?.state?.tatami?.[`t${mat}`];
        if (s && s.phase !== 'end') window.__rhKey?.({ bout: `${s.catId}|${s.matchId}`, t: now(), mat });
      },
      true,
    );
  }
  if (role === 'tablo') {
    // The first frame after the scoreboard drew while its replica held the ended bout. (Waiting
    // for a mutation only after a frame saw the end would miss a render made before that frame,
    // and time the next change instead.)
    const seen = new Set();
    let pending = null;
    const frame = () => {
      if (pending) {
        window.__rhDrawn?.({ bout: pending, t: now(), mat });
        pending = null;
      }
      requestAnimationFrame(frame);
    };
    const drew = () => {
      const s = window.__judo?.state?.tatami?.[`t${mat}`];
      if (!s || s.phase !== 'end') return;
      const k = `${s.catId}|${s.matchId}`;
      if (seen.has(k)) return;
      seen.add(k);
      pending = k;
    };
    const watch = () => {
      const view = document.getElementById('view');
      if (!view) return setTimeout(watch, 50);
      new MutationObserver(drew).observe(view, { childList: true, subtree: true, characterData: true, attributes: true });
      requestAnimationFrame(frame);
    };
    watch();
  }
}

/** What the devices reported, shared by all pages of the rehearsal. */
export function newJournal() {
  return { writes: [], keys: [], drawn: [], errors: [], netErrors: 0 };
}

const NET_ERROR = /Failed to load resource|net::ERR_|ERR_CONNECTION|ERR_INTERNET_DISCONNECTED|Failed to fetch/;

/** Opens `url` as a device of its own in `browser`; `role` is panel, tablo or another name. */
export async function openDevice(browser, url, { journal, role = 'page', mat = 0, viewport = { width: 1366, height: 768 } }) {
  const context = await browser.newContext({ viewport, locale: 'ru-RU', acceptDownloads: true });
  await context.route(/^https?:\/\/(?!127\.\d+\.\d+\.\d+[:/]|localhost[:/])/, (route) => route.abort());
  await context.exposeFunction('__rhWrites', (w) => journal.writes.push(w));
  await context.exposeFunction('__rhKey', (k) => journal.keys.push(k));
  await context.exposeFunction('__rhDrawn', (d) => journal.drawn.push(d));
  await context.addInitScript(instrument, { keySrc: writeKey.toString(), mat, role });
  // The limits only catch a hang: on a busy machine the page alone takes far longer to load than usual.
  context.setDefaultTimeout(120_000);
  context.setDefaultNavigationTimeout(120_000);
  const page = await context.newPage();
  const where = `${role}${mat ? ` ${mat}` : ''} (${url.replace(/^http:\/\/[^/]+/, '')})`;
  page.on('pageerror', (e) => journal.errors.push(`${where}: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    // A refused connection while the server is down or the network is cut is the browser's note, not the page's fault.
    if (NET_ERROR.test(m.text())) journal.netErrors++;
    else journal.errors.push(`${where}: console: ${m.text()}`);
  });
  await page.goto(url);
  await waitApp(page);
  return { context, page, role, mat, url };
}

/** Waits until the page's store exists and its first render is done. */
export async function waitApp(page, timeout = 60_000) {
  await page.waitForFunction(() => !!window.__judo?.store && document.getElementById('view')?.textContent !== 'Загружаем программу…', undefined, {
    timeout,
  });
}

/** The device asks for access; the main computer grants it `role`. */
export async function grant(main, device, role) {
  await device.page.waitForSelector('#waiting', { timeout: 30_000 });
  const id = await device.page.evaluate(() => window.__judo.access.id);
  await main.evaluate(
    async ([dev, r]) => {
      await window.__judo.store.set('grants', dev, { role: r, extra: [], revoked: false, at: Date.now() });
    },
    [id, role],
  );
  await device.page.waitForSelector('#waiting', { state: 'detached', timeout: 30_000 });
}
