#!/usr/bin/env node
// Competition engine figures: the time to resolve and place one 64-athlete repf category, and
// a whole tournament of 60 categories and 800 athletes (category list, every category's bouts
// and places, team standings), cold (every document new) and memoised (the same documents
// read again, as every render does), plus the reading after one result changed one category.
//
//   node bench/competition.bench.mjs      (ROUNDS may be set; bench/run runs it)
import { build } from 'esbuild';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const ROUNDS = Number(process.env.ROUNDS || 200);

async function loadEngine() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-bench-engine-'));
  const out = path.join(dir, 'engine.mjs');
  await build({
    stdin: {
      contents: "export * from './client/engine/index.ts'; export { runToEnd, randomPicker, settingsFor } from './client/engine/competition/test-helpers.ts';",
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
  for (let i = 0; i < Math.min(10, rounds); i++) fn(i);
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
const judo = JE.settingsFor('judo');
const fresh = (doc) => JSON.parse(JSON.stringify(doc));

// One category: 64 athletes of 12 clubs, repf, fought to the end.
{
  const entries = Array.from({ length: 64 }, (_, i) => ({ id: `a${i}`, club: `club${i % 12}`, seed: i < 8 ? i + 1 : 0 }));
  const drawn = { id: 'u18_m_73', drawnAt: 1, ...JE.buildDraw(entries, 'repf', judo, JE.seededRandom(7)) };
  const { cat } = JE.runToEnd(drawn, judo, JE.randomPicker(JE.seededRandom(8), 'judo'));
  const half = { ...cat, matches: cat.matches.map((m, i) => (i >= cat.matches.length / 2 ? { ...m, res: null } : m)) };
  const copies = Array.from({ length: ROUNDS + 10 }, () => fresh(cat));
  const halfCopies = Array.from({ length: ROUNDS + 10 }, () => fresh(half));
  const resolveAndPlace = (c) => {
    const r = JE.resolver(c, judo);
    return JE.computePlaces(c, judo).rows.length + r.bouts.length;
  };
  console.log(`repf, 64 athletes, ${cat.matches.length} bouts`);
  console.log(`  finished, cold:     ${fmt(time((i) => resolveAndPlace(copies[i % copies.length])))}`);
  console.log(`  half fought, cold:  ${fmt(time((i) => resolveAndPlace(halfCopies[i % halfCopies.length])))}`);
  console.log(`  memoised:           ${fmt(time(() => resolveAndPlace(cat)))}`);
}

// A tournament: 800 athletes in 60 categories of mixed sizes, drawn automatically, fought to the end.
{
  const sizes = [];
  for (let i = 0; i < 60; i++) sizes.push(2 + ((i * 7) % 25));
  let total = sizes.reduce((a, b) => a + b, 0);
  for (let i = 0; total !== 800; i = (i + 1) % 60) {
    if (total < 800) { sizes[i]++; total++; } else if (sizes[i] > 2) { sizes[i]--; total--; }
  }
  const rnd = JE.seededRandom(11);
  const combos = [];
  for (const age of judo.ages) for (const g of ['m', 'f']) for (const w of g === 'm' ? age.m : age.f) combos.push({ age: age.id, g, w });
  const picked = combos.filter((_, i) => i % 2 === 0).slice(0, 60);
  const athletes = {};
  const choices = {};
  const kinds = ['auto', 'auto', 'auto', 'repfin', 'ko', 'groups', 'fours'];
  let k = 0;
  picked.forEach(({ age, g, w }, i) => {
    const id = `${age}_${g}_${w.replace('+', 'p')}`;
    choices[id] = { id, age, g, w, sysChoice: kinds[i % kinds.length] };
    for (let j = 0; j < sizes[i]; j++) {
      const aid = `a${k++}`;
      athletes[aid] = { id: aid, name: `Спортсмен ${k}`, dob: '', by: 2010, g, decl: '', club: `Клуб ${Math.floor(rnd() * 40)}`, region: '', coach: '', rank: '', ias: '', level: '', age, kg: 50, cat: w, status: 'ok' };
    }
  });
  const list0 = JE.categoryList(athletes, choices, judo);
  const plan = JE.planDrawAll(list0, athletes, judo, JE.seededRandom(12), 1);
  const stored = {};
  for (const doc of plan.docs) {
    stored[doc.id] = JE.runToEnd(doc, judo, JE.randomPicker(JE.seededRandom(doc.matches.length + 3), 'judo')).cat;
  }
  const bouts = Object.values(stored).reduce((n, c) => n + c.matches.length, 0);
  const systems = {};
  for (const c of Object.values(stored)) systems[c.system] = (systems[c.system] ?? 0) + 1;
  const read = (ath, cs) => {
    const list = JE.categoryList(ath, cs, judo);
    let n = 0;
    for (const c of list) {
      const r = JE.resolver(c, judo);
      n += r.bouts.length + JE.computePlaces(c, judo).rows.length;
      for (const key of Object.keys(c.groups ?? {})) r.group(key);
    }
    return n + JE.tournamentStandings(list, ath, judo)[0].rows.length;
  };
  const coldCopies = Array.from({ length: 40 }, () => ({ a: fresh(athletes), c: fresh(stored) }));
  console.log(`tournament: ${Object.keys(athletes).length} athletes, ${list0.length} categories, ${bouts} bouts (${Object.entries(systems).map(([s, n]) => `${s} ${n}`).join(', ')})`);
  console.log(`  whole reading, cold:        ${fmt(time((i) => read(coldCopies[i % coldCopies.length].a, coldCopies[i % coldCopies.length].c), 40))}`);
  console.log(`  whole reading, memoised:    ${fmt(time(() => read(athletes, stored)))}`);
  // One result changes one category: the replica replaces that document and the collection map.
  const ids = Object.keys(stored);
  const changed = Array.from({ length: ROUNDS + 10 }, (_, i) => {
    const id = ids[i % ids.length];
    const doc = stored[id];
    return { ...stored, [id]: { ...doc, matches: doc.matches.slice() } };
  });
  console.log(`  after one changed category: ${fmt(time((i) => read(athletes, changed[i % changed.length])))}`);
}
