// What a finished day must show, read from the server's data file and the saved documents alone
// (never from a page): every bout decided once, places as the engine computes them from the
// stored categories, every result a panel saw acknowledged kept, the site data agreeing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'esbuild';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

let engine = null;
/** The page's engine, bundled for node: the same code the pages run. */
export async function loadEngine() {
  if (engine) return engine;
  const r = await build({ entryPoints: [path.join(root, 'client/engine/index.ts')], bundle: true, format: 'esm', platform: 'neutral', write: false, logLevel: 'silent' });
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zt-engine-')), 'engine.mjs');
  fs.writeFileSync(file, r.outputFiles[0].text);
  engine = await import(pathToFileURL(file).href);
  return engine;
}

/** The collections of a data file (the store as the server keeps it). */
export function readDataFile(file) {
  const raw = JSON.parse(fs.readFileSync(file, 'utf8'));
  const full = raw.full ?? raw;
  const settings = full.meta?.settings ?? full.settings ?? null;
  return { settings, athletes: full.athletes ?? {}, cats: full.cats ?? {}, tatami: full.tatami ?? {}, raw: full };
}

const FINAL = new Set(['done', 'bye', 'void']);

/** Checks of the day; each { name, ok, detail }. */
export async function checkDay({ dataFile, files, journal, events = [] }) {
  const E = await loadEngine();
  const data = readDataFile(dataFile);
  const eff = E.effectiveSettingsOf(data.settings, null);
  const cats = Object.values(data.cats).filter((c) => c && Array.isArray(c.matches));
  const checks = [];
  const add = (name, problems, extra = '') =>
    checks.push({ name, ok: problems.length === 0, detail: problems.length ? `${problems.length}: ${problems.slice(0, 8).join('; ')}` : extra });

  // Every bout decided, and each by one result only: the panels committed each bout once.
  const undecided = [];
  let results = 0;
  for (const c of cats) {
    const r = E.resolver(c, eff);
    for (const m of c.matches) {
      const st = r.st[m.id];
      if (!st || !FINAL.has(st.status)) undecided.push(`${c.id}/${m.id} ${st?.status ?? 'unknown'}`);
      if (st?.status === 'done' && !m.res) undecided.push(`${c.id}/${m.id} done without a result`);
      if (m.res) results++;
    }
  }
  // Each bout committed once: a second, different result of one bout means the first was lost
  // and the bout fought again.
  const commits = new Map();
  for (const w of journal.writes) {
    for (const a of w.acks) {
      const k = `${a[0]}/${a[1]}`;
      if (!commits.has(k)) commits.set(k, new Map());
      if (!commits.get(k).has(a[2])) commits.get(k).set(a[2], { ack: a, t: w.t });
    }
  }
  const when = (t) => {
    const first = events[0]?.t ?? t;
    const near = events.filter((e) => Math.abs(e.t - t) < 15_000).map((e) => `${e.what} at ${((e.t - first) / 1000).toFixed(1)} s`);
    return `${((t - first) / 1000).toFixed(1)} s${near.length ? ` (${near.join(', ')})` : ''}`;
  };
  const twice = [...commits]
    .filter(([, ats]) => ats.size > 1)
    .map(([k, ats]) => `${k} committed ${ats.size} times, acknowledged at ${[...ats.values()].map((x) => when(x.t)).join(' and ')}`);
  add('every bout has exactly one result', [...undecided, ...twice], `${results} results in ${cats.length} categories`);
  add('no bout is left on a mat', Object.keys(data.tatami).map((id) => `tatami/${id}`));

  // Every result a panel saw acknowledged is in the data file as it was sent.
  const lost = [];
  let acked = 0;
  for (const [k, ats] of commits) {
    const [cat, match] = k.split('/');
    const res = data.cats[cat]?.matches?.find((m) => m.id === match)?.res;
    for (const { ack, t } of ats.values()) {
      acked++;
      const [, , at, win, aId, bId] = ack;
      if (!res) lost.push(`${k} missing (acknowledged at ${when(t)})`);
      else if (res.at !== at || res.win !== win || res.aId !== aId || res.bId !== bId) lost.push(`${k} as acknowledged at ${when(t)}`);
    }
  }
  add('every acknowledged result is in the data file', lost, `${acked} acknowledged results`);

  // Places: the site data and the results table name the places the engine computes from the
  // stored categories (athletes told apart by name and date of birth).
  const dob = (d) => (typeof d === 'string' && /^\d{4}-\d\d-\d\d$/.test(d) ? d.split('-').reverse().join('.') : String(d ?? ''));
  const computed = [];
  const unfinished = [];
  for (const c of cats) {
    const p = E.computePlaces(c, eff);
    if (!p.finished && c.matches.length) unfinished.push(c.id);
    for (const row of p.rows) {
      const a = data.athletes[row.id];
      if (a && typeof row.place === 'number') computed.push(`${a.name}|${dob(a.dob)}|${row.place}`);
    }
  }
  computed.sort();
  const site = JSON.parse(fs.readFileSync(files.siteJson, 'utf8'));
  const siteRows = (site.rows ?? []).filter((r) => typeof r.place === 'number').map((r) => `${r.name}|${r.dob}|${r.place}`).sort();
  const table = fs
    .readFileSync(files.results, 'utf8')
    .replace(/^\uFEFF/, '')
    .split(/\r?\n/)
    .slice(1)
    .filter(Boolean)
    .map((line) => line.split(';').map((x) => x.replace(/^"|"$/g, '').replace(/""/g, '"')))
    .filter((f) => /^\d+$/.test(f[1]))
    .map((f) => `${f[2]}|${f[3]}|${f[1]}`)
    .sort();
  const differ = (a, b) => {
    const left = new Map();
    for (const k of a) left.set(k, (left.get(k) ?? 0) + 1);
    const out = [];
    for (const k of b) {
      if (left.get(k)) left.set(k, left.get(k) - 1);
      else out.push(`extra ${k}`);
    }
    for (const [k, n] of left) if (n) out.push(`missing ${k}`);
    return out;
  };
  add('every category is finished', unfinished);
  add('places in the site data equal the places computed from the stored categories', differ(computed, siteRows), `${siteRows.length} placed athletes`);
  add('places in the results table equal the places computed from the stored categories', differ(computed, table), `${table.length} rows`);

  // The report set counts what the stored documents hold.
  if (files.report) {
    const text = fs
      .readFileSync(files.report, 'utf8')
      .replace(/<style[\s\S]*?<\/style>|<script[\s\S]*?<\/script>/g, ' ')
      .replace(/<[^>]+>/g, ' ')
      .replace(/&nbsp;|&#160;/g, ' ')
      .replace(/\s+/g, ' ');
    const list = E.categoryList(data.athletes, data.cats, eff);
    let done = 0;
    for (const c of cats) {
      const r = E.resolver(c, eff);
      done += r.bouts.filter((b) => r.st[b.id].status === 'done').length;
    }
    const weighed = Object.values(data.athletes).filter((a) => typeof a.kg === 'number').length;
    const want = [
      ['bouts fought', /Схваток проведено (\d+) из (\d+)/, [done, done]],
      // "(со схватками — N)" is shown only when some category has a single athlete.
      ['categories', /Весовых категорий (\d+)(?: \(со схватками — (\d+)\))?/, [list.length, list.filter((c) => c.roster.length > 1).length]],
      ['participants', /Всего участников (\d+)/, [weighed]],
    ];
    const wrong = [];
    const seen = [];
    for (const [what, re, nums] of want) {
      const m = re.exec(text);
      if (!m) wrong.push(`${what}: not found`);
      else if (m.slice(1).map((x, i) => Number(x ?? m[i])).join('/') !== nums.join('/')) wrong.push(`${what}: ${m.slice(1).join('/')} instead of ${nums.join('/')}`);
      else seen.push(`${what} ${nums.join('/')}`);
    }
    add("the report set's counts match the stored documents", wrong, seen.join(', '));
  }

  // The other documents of the day exist and are not empty.
  const empty = Object.entries(files)
    .filter(([, f]) => !f || !fs.existsSync(f) || fs.statSync(f).size === 0)
    .map(([k]) => k);
  add('results, protocol, site files and history entry are saved', empty, Object.keys(files).join(', '));
  const hist = JSON.parse(fs.readFileSync(files.history, 'utf8'));
  const histProblems = [];
  if (Object.keys(hist.athletes ?? {}).length !== Object.keys(data.athletes).length) histProblems.push('athletes differ');
  if (hist._archive?.cats !== undefined && hist._archive.cats !== cats.length) histProblems.push(`${hist._archive.cats} categories instead of ${cats.length}`);
  add('the history entry holds the day', histProblems);
  return checks;
}
