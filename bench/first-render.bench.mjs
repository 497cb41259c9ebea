#!/usr/bin/env node
// How soon a device shows its screen after it opens the page: fresh loads of the page from the
// real hall server in Chromium (1366×768, no HTTP cache), a new window each, for a fresh hall
// with an empty tournament and for a tournament of 4,000 athletes.
//
// Each load is timed from navigation start (time 0 of the page) to:
//   html     — the last byte of the page arrived;
//   fcp      — the first contentful paint (the loading note counts);
//   screen   — the route's screen is in the DOM (the first render has put it there);
//   painted  — the end of the first frame that draws it (the "first render" figure);
//   data     — the end of the first frame that draws the tournament's own data (the replica has
//              arrived from the server and the screen shows it).
// Then a few loads under a Chromium trace, split into the main thread's own time in HTML parsing,
// script compilation, script evaluation, style, layout, paint and garbage collection, from the
// start of the document to the end of the painted data frame.
//
//   node bench/first-render.bench.mjs   (HALL_SERVER, PAGE, ATHLETES, ROUNDS, TRACED may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { seedAthletes } from './seed-athletes.mjs';
import { traced } from './page-trace.mjs';

const ATHLETES = Number(process.env.ATHLETES || 4000);
const ROUNDS = Number(process.env.ROUNDS || 20);
const TRACED = Number(process.env.TRACED || 3);

// Trace event names by what the main thread does in them (the first match wins).
const KINDS = [
  ['html', /^(ParseHTML|HTMLDocumentParser)/],
  ['compile', /^(v8\.compile|v8\.parseOnBackground|V8\.(Parse|Compile|PreParse|ScriptCompiler|Deserialize)|v8\.produceCache|v8\.deserializeOnBackground)/],
  ['gc', /GC|Scavenge|Sweep|Mark(Compact|ing)|V8\.GC/],
  ['style', /UpdateLayoutTree|RecalculateStyles|recalcStyle|ParseAuthorStyleSheet|updateStyle|updateActiveStyle|\.Style\.|StyleAndLayout/],
  ['layout', /^Layout$|performLayout|LocalFrameView::layout|InlineNode::|\.Layout\./],
  ['paint', /Paint|Layerize|Compositing|CullRect|^Commit$|UpdateLayer|Raster/],
  ['eval', /^(FunctionCall|EvaluateScript|EventDispatch|TimerFire|FireAnimationFrame|RunMicrotasks|v8\.|V8\.)/],
];

/**
 * Runs in the page before any of its own scripts: notes the moments above in `window.__fr`.
 * `want.route` is the screen's route; `want.data` a selector that matches only once the screen
 * shows the tournament's data (none: the screen itself is the data).
 */
function watcher(want) {
  if (window.top !== window) return;
  performance.mark('zt-t0');
  const fr = (window.__fr = {});
  const shown = () => document.body?.dataset.route === want.route && !!document.getElementById('view')?.firstElementChild;
  // A mutation record is delivered right after the script that made it: the end of the render.
  const mo = new MutationObserver(() => {
    if (fr.screen === undefined && shown()) {
      fr.screen = performance.now();
      mo.disconnect();
    }
  });
  mo.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-route'] });
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) if (e.name === 'first-contentful-paint') fr.fcp = e.startTime;
  }).observe({ type: 'paint', buffered: true });
  // A frame's rendering follows its animation callbacks; a message posted from one is handled
  // after that frame's style, layout and paint.
  const afterFrame = (key, last) => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => {
      fr[key] = performance.now();
      if (last) {
        performance.mark('zt-t1');
        fr.html = performance.getEntriesByType('navigation')[0]?.responseEnd;
        fr.done = true;
      }
    };
    ch.port2.postMessage(0);
  };
  const onFrame = () => {
    const s = shown();
    if (s && fr.paintedAt === undefined) {
      fr.paintedAt = 1;
      afterFrame('painted', false);
    }
    if (s && (!want.data || document.querySelector(want.data))) {
      afterFrame('data', true);
      return;
    }
    requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
}

async function load(context, url, want) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.addInitScript(watcher, want);
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.__fr?.done, null, { timeout: 60_000, polling: 20 });
    return await page.evaluate(() => window.__fr);
  } finally {
    await page.close();
  }
}

async function tracedLoad(context, url, want) {
  const page = await context.newPage();
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.addInitScript(watcher, want);
    return await traced(
      cdp,
      async () => {
        await page.goto(url, { waitUntil: 'commit' });
        await page.waitForFunction(() => window.__fr?.done, null, { timeout: 60_000, polling: 20 });
      },
      0,
      KINDS,
    );
  } finally {
    await page.close();
  }
}

const KEYS = ['html', 'fcp', 'screen', 'painted', 'data'];

async function scenario(context, base, label, hash, want) {
  const url = `${base}/${hash}`;
  await load(context, url, want);
  const runs = [];
  for (let i = 0; i < ROUNDS; i++) runs.push(await load(context, url, want));
  const col = (k) => runs.map((r) => r[k]).filter((x) => typeof x === 'number');
  const parts = KEYS.map((k) => {
    const xs = col(k);
    return xs.length ? `${k} ${pct(xs, 50).toFixed(1)}/${pct(xs, 95).toFixed(1)}` : `${k} –`;
  });
  console.log(`${label} ${hash} (${ROUNDS}×, median/p95 ms): ${parts.join(', ')}`);
  if (TRACED > 0) {
    const ts = [];
    for (let i = 0; i < TRACED; i++) ts.push(await tracedLoad(context, url, want));
    const kinds = [...KINDS.map(([k]) => k), 'other'];
    const med = (k) => pct(ts.map((t) => t[k]), 50);
    console.log(`  main thread to the data frame (median of ${TRACED} traced): ${kinds.map((k) => `${k} ${fmt(med(k))}`).join(', ')}; total ${fmt(med('total'))}`);
  }
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const { context } = chrome;
    const turnir = { route: 'turnir' };
    const list = { route: 'uchastniki' };
    console.log('fresh hall, empty tournament');
    await scenario(context, server.url, 'empty', '#turnir', turnir);
    await scenario(context, server.url, 'empty', '#uchastniki', list);

    const page = await context.newPage();
    await page.goto(`${server.url}/#sudi`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    await seedAthletes(page, ATHLETES);
    await page.close();
    console.log(`tournament of ${ATHLETES} athletes`);
    await scenario(context, server.url, `${ATHLETES}`, '#turnir', { ...turnir, data: '#view input[value="Замер"]' });
    await scenario(context, server.url, `${ATHLETES}`, '#uchastniki', { ...list, data: '#view input[data-chg="selAth"]' });
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
