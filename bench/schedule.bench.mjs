#!/usr/bin/env node
// Mat schedule figures for a tournament of 800 athletes in 60 categories on 8 mats, a third of
// its bouts fought and a bout live on every mat: the queues and upcoming lists of all 8 mats
// with their expected times (what the panels, scoreboards and boards read on every render), and
// the estimates (the settings screen's time estimate and the draw screen's plan of the mats).
// Cold: every document new; memoised: the same documents read again; then the readings after a
// score press (a new mat document with the same bout), after one result (one category changed),
// and with the clock moved on.
//
//   node bench/schedule.bench.mjs      (ROUNDS may be set; bench/run runs it)
import { build } from 'esbuild';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const ROUNDS = Number(process.env.ROUNDS || 200);

async function loadEngine() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-bench-schedule-'));
  const out = path.join(dir, 'engine.mjs');
  await build({
    stdin: {
      contents: "export * from './client/engine/index.ts'; export { tournament, withResult } from './client/engine/schedule/testing.ts';",
      resolveDir: root,
      loader: 'ts',
    },
    bundle: true,
    format: 'esm',
    platform: 'neutral',
    outfile: out,
    logLevel: 'error',
  });
  const mod = await import(pathToFileURL(out).href);
  fs.rmSync(dir, { recursive: true, force: true });
  return mod;
}

/** Median and max of `rounds` timings of fn, in ms. */
function time(fn, rounds = ROUNDS) {
  for (let i = 0; i < Math.min(5, rounds); i++) fn(i);
  const t = [];
  for (let i = 0; i < rounds; i++) {
    const s = performance.now();
    fn(i);
    t.push(performance.now() - s);
  }
  t.sort((a, b) => a - b);
  return { med: t[Math.floor(t.length / 2)], max: t[t.length - 1] };
}
const fmt = ({ med, max }) => `median ${med.toFixed(3)} ms, max ${max.toFixed(3)} ms`;

const JE = await loadEngine();
const fresh = (doc) => JSON.parse(JSON.stringify(doc));

const sizes = [];
for (let i = 0; i < 60; i++) sizes.push(2 + ((i * 7) % 25));
let total = sizes.reduce((a, b) => a + b, 0);
for (let i = 0; total !== 800; i = (i + 1) % 60) {
  if (total < 800) { sizes[i]++; total++; } else if (sizes[i] > 2) { sizes[i]--; total--; }
}
const T = JE.tournament({
  mats: 8, sizes, seed: 5, results: 420, systems: ['auto', 'auto', 'auto', 'repfin', 'ko', 'groups', 'fours', 'repf'],
  settings: { minRest: 10 },
});
const settings = { ...T.settings, ages: T.settings.ages.map((g) => ({ ...g, start: '09:00' })) };
const now = T.clock + 60_000;

// A bout live on every mat: the first of its queue.
function liveDocs(list) {
  const s = JE.schedule(list, settings, {});
  const docs = {};
  for (let mat = 1; mat <= 8; mat++) {
    const it = s.queue(mat, now)[0];
    if (it) docs[`t${mat}`] = JE.newBoard(it.cat, it.bout, { id: it.st.a }, { id: it.st.b }, { time: 180 }, mat, 'judo');
  }
  return docs;
}

const list0 = JE.categoryList(T.athletes, T.cats, settings);
const docs0 = liveDocs(list0);
const readMats = (list, s, docs, t = now) => {
  const sch = JE.schedule(list, s, docs);
  let n = 0;
  for (let mat = 1; mat <= 8; mat++) {
    n += sch.queue(mat, t).length;
    const up = sch.upcoming(mat, 8, t);
    n += sch.expectedStarts(mat, up, t)?.length ?? 0;
  }
  return n;
};
const readEstimates = (list, s) => JE.timeEstimate(list, s).bouts + JE.matPlan(list, s).boxes.length;

const bouts = Object.values(T.cats).reduce((n, c) => n + (c.matches?.length ?? 0), 0);
const queued = (() => { const s = JE.schedule(list0, settings, docs0); let n = 0; for (let m = 1; m <= 8; m++) n += s.queue(m, now).length; return n; })();
console.log(`tournament: ${Object.keys(T.athletes).length} athletes, ${list0.length} categories, 8 mats, ${bouts} bouts laid out, ${queued} in the queues, ${Object.keys(docs0).length} live`);

// A fresh page: a second copy of the engine whose caches (trial draws, draw shapes) are empty.
{
  const E2 = await loadEngine();
  const x = { a: fresh(T.athletes), c: fresh(T.cats), s: fresh(settings) };
  let t0 = performance.now();
  const list = E2.categoryList(x.a, x.c, x.s);
  const sch = E2.schedule(list, x.s, fresh(docs0));
  for (let mat = 1; mat <= 8; mat++) sch.expectedStarts(mat, sch.upcoming(mat, 8, now), now);
  const q = performance.now() - t0;
  t0 = performance.now();
  E2.timeEstimate(list, x.s);
  E2.matPlan(list, x.s);
  console.log(`  first reading of a fresh page: queues ${q.toFixed(1)} ms, estimates ${(performance.now() - t0).toFixed(1)} ms`);
}
const colds = Array.from({ length: 30 }, () => ({ a: fresh(T.athletes), c: fresh(T.cats), s: fresh(settings) }));
const coldList = (i) => {
  const x = colds[i % colds.length];
  return { list: JE.categoryList(x.a, x.c, x.s), s: x.s };
};
console.log(`  queues of 8 mats, cold:          ${fmt(time((i) => { const { list, s } = coldList(i); readMats(list, s, docs0); }, 30))}`);
readMats(list0, settings, docs0);
console.log(`  queues of 8 mats, memoised:      ${fmt(time(() => readMats(list0, settings, docs0)))}`);
const pressed = Array.from({ length: ROUNDS + 10 }, (_, i) => ({ ...docs0, t1: { ...docs0.t1, seq: i + 2 } }));
console.log(`  after a score press on mat 1:    ${fmt(time((i) => readMats(list0, settings, pressed[i])))}`);
console.log(`  clock moved on (1 s a reading):  ${fmt(time((i) => readMats(list0, settings, docs0, now + i * 1000)))}`);
// One result: the replica replaces that category and the collection map.
const open = Object.values(T.cats).filter((c) => { const r = JE.resolver(c, settings); return r.bouts.some((b) => r.st[b.id].status === 'ready'); });
const changed = Array.from({ length: ROUNDS + 10 }, (_, i) => {
  const c = open[i % open.length];
  const r = JE.resolver(c, settings);
  const b = r.bouts.find((x) => r.st[x.id].status === 'ready');
  const cats = { ...T.cats, [c.id]: JE.withResult(c, b.id, 'a', now, settings) };
  return JE.categoryList(T.athletes, cats, settings);
});
console.log(`  after one result:                ${fmt(time((i) => readMats(changed[i], settings, docs0)))}`);

console.log(`  estimates (time and plan), cold: ${fmt(time((i) => { const { list, s } = coldList(i); readEstimates(list, s); }, 30))}`);
readEstimates(list0, settings);
console.log(`  estimates, memoised:             ${fmt(time(() => readEstimates(list0, settings)))}`);
console.log(`  estimates after one result:      ${fmt(time((i) => readEstimates(changed[i], settings)))}`);
console.log(`  spread over 8 mats (memoised estimates): ${fmt(time(() => JE.spread(list0, settings)))}`);
