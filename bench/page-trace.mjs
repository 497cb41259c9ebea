// Where the page's main thread spends a click: a Chromium trace (CDP Tracing) taken around one
// round, cut at two user-timing marks the round sets (`zt-t0` at the event, `zt-t1` after the
// frame), and the thread time of every event on the renderer's main thread summed by its own
// share (children subtracted) into script, style, layout and paint. Thread time, not wall time:
// on a loaded machine the wall clock also counts the time the thread waited for a processor.
// `after` is the thread time of the tasks that run in the half second after the frame (form
// autofill, intersection observers, rows drawn on scroll): the page is busy then, though the
// frame is out.

const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'blink.user_timing',
  'v8',
  'v8.execute',
  'toplevel',
  'blink',
];

const KINDS = [
  ['style', /UpdateLayoutTree|RecalculateStyles|recalcStyle|rebuildLayoutTree|updateStyle|updateActiveStyle|\.Style\.|StyleAndLayout/],
  ['layout', /^Layout$|performLayout|LocalFrameView::layout|InlineNode::|\.Layout\./],
  ['paint', /Paint|Layerize|Compositing|CullRect|^Commit$|UpdateLayer|Raster/],
  ['script', /^(FunctionCall|EvaluateScript|EventDispatch|TimerFire|FireAnimationFrame|RunMicrotasks|v8\.|V8\.|MinorGC|MajorGC|ParseHTML|HTMLDocumentParser)/],
];

const kindOf = (name, kinds = KINDS) => kinds.find(([, re]) => re.test(name))?.[0] ?? 'other';

/**
 * Runs `round` (which sets the two marks) under tracing; waits `afterMs` past its end. `kinds`
 * (name, pattern of event names) replaces the split above.
 */
export async function traced(cdp, round, afterMs = 500, kinds = KINDS) {
  const events = [];
  const onData = (d) => events.push(...d.value);
  cdp.on('Tracing.dataCollected', onData);
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: CATEGORIES, excludedCategories: ['*'] } });
  const ms = await round();
  await new Promise((r) => setTimeout(r, afterMs));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.end');
  await done;
  cdp.off('Tracing.dataCollected', onData);
  return { ms, ...split(events, afterMs, kinds) };
}

/** Thread milliseconds by kind between the marks, and of the tasks in `afterMs` past the second. */
export function split(events, afterMs, kinds = KINDS) {
  // The marks are made on the page's main thread (other renderers have main threads too).
  const main = events.find((e) => e.name === 'zt-t0');
  const t0 = main?.ts;
  const t1 = events.find((e) => e.name === 'zt-t1' && e.pid === main?.pid)?.ts;
  const out = { ...Object.fromEntries(kinds.map(([k]) => [k, 0])), other: 0, total: 0, after: 0 };
  if (!main || t1 === undefined) return out;
  const xs = events
    .filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.ts >= t0 && e.ts <= t1 && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const own = new Map();
  const stack = [];
  for (const e of xs) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    const t = e.tdur ?? e.dur;
    own.set(e, (own.get(e) ?? 0) + t);
    if (stack.length) own.set(stack.at(-1), own.get(stack.at(-1)) - t);
    stack.push(e);
  }
  for (const [e, t] of own) out[kindOf(e.name, kinds)] += Math.max(0, t) / 1000;
  out.total = [...kinds.map(([k]) => k), 'other'].reduce((s, k) => s + out[k], 0);
  const end = t1 + afterMs * 1000;
  out.after =
    events
      .filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && e.ts > t1 && e.ts < end)
      .reduce((s, e) => s + (e.tdur ?? e.dur), 0) / 1000;
  return out;
}

/**
 * The script functions that took the most of one round, by their own (self) time: a sampling
 * profile of the page's main thread (CDP Profiler). With the page built with --dev the names are
 * the source's.
 */
export async function profiled(cdp, round, top = 12) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const ms = await round();
  const { profile } = await cdp.send('Profiler.stop');
  const dt = new Map();
  const { samples = [], timeDeltas = [] } = profile;
  for (let i = 0; i < samples.length; i++) dt.set(samples[i], (dt.get(samples[i]) ?? 0) + (timeDeltas[i + 1] ?? 0) / 1000);
  const self = new Map();
  for (const n of profile.nodes) {
    const f = n.callFrame;
    if (!f.functionName && !f.url) continue;
    const name = `${f.functionName || '(anonymous)'} :${f.lineNumber + 1}`;
    self.set(name, (self.get(name) ?? 0) + (dt.get(n.id) ?? 0));
  }
  const rows = [...self].sort((a, b) => b[1] - a[1]).slice(0, top);
  return { ms, rows };
}
