#!/usr/bin/env node
// Builds the application as one self-contained page: build/client/index.html.
// The page is made of marked parts (early requests, style sheet, QR generator, engine, build sport,
// hall files, application script), each an element with its own id, so that the page can rebuild itself.
//
//   node client/build.mjs [--out FILE] [--sport judo|sambo|games|all] [--build-date DD.MM.YYYY]
//                         [--hall-files DIR] [--dev]
//
// The build date is the date of the commit being built (scripts/build-date.mjs) unless
// --build-date or BUILD_DATE gives one.
// --hall-files DIR adds the hall-network files of DIR (the standalone page only).
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { buildDate } from '../scripts/build-date.mjs';
import { writeEntryTemplate } from '../scripts/make-entry-template.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');

function parseArgs(argv) {
  const o = {
    out: path.join(root, 'build/client/index.html'),
    sport: process.env.BUILD_SPORT || 'judo',
    buildDate: process.env.BUILD_DATE || buildDate(),
    hallFiles: null,
    hallDir: 'kvarelt-dzyudo-set-zala',
    hallPort: 8080,
    dev: false,
  };
  for (let i = 2; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) fail(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--out') o.out = path.resolve(next());
    else if (a === '--sport') o.sport = next();
    else if (a === '--build-date') o.buildDate = next();
    else if (a === '--hall-files') o.hallFiles = path.resolve(next());
    else if (a === '--hall-dir-name') o.hallDir = next();
    else if (a === '--hall-port') o.hallPort = Number(next());
    else if (a === '--dev') o.dev = true;
    else fail(`unknown argument ${a}`);
  }
  if (!['judo', 'sambo', 'games', 'all'].includes(o.sport)) fail(`unknown sport ${o.sport}`);
  if (!/^\d{2}\.\d{2}\.\d{4}$/.test(o.buildDate)) fail(`build date must be DD.MM.YYYY, got ${o.buildDate}`);
  if (!Number.isInteger(o.hallPort) || o.hallPort < 1 || o.hallPort > 65535) fail('bad hall port');
  if (!/^[A-Za-z0-9._-]+$/.test(o.hallDir)) fail('bad hall folder name');
  return o;
}

function fail(msg) {
  console.error(`build: ${msg}`);
  process.exit(1);
}

async function bundle(entry, globalName, opts) {
  const r = await build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: 'iife',
    globalName,
    platform: 'browser',
    // The browsers of hall televisions lag behind.
    target: 'es2018',
    charset: 'utf8',
    minify: !opts.dev,
    legalComments: 'none',
    logLevel: 'warning',
    define: { 'process.env.NODE_ENV': opts.dev ? '"development"' : '"production"' },
  });
  return r.outputFiles[0].text;
}

/** Text placed inside <script>: a closing tag in a string must not end the element. */
function scriptSafe(js, what) {
  const out = js.replace(/<\/(script)/gi, '<\\/$1');
  if (/<!--/.test(out)) fail(`${what} contains "<!--", which a page cannot carry inside a script`);
  return out;
}

/** Every style sheet: the base first, then those of the application's parts in path order. */
function collectCss() {
  const base = path.join(here, 'styles/base.css');
  const others = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.css') && p !== base) others.push(p);
    }
  };
  walk(here);
  others.sort();
  const css = [base, ...others].map((f) => fs.readFileSync(f, 'utf8')).join('\n');
  if (/<\/style/i.test(css)) fail('a style sheet contains "</style"');
  return css;
}

// The hall network as the page hands it out: the server, its scripts, the manual and the licence.
// DIR may hold more (an install tree such as build/app does); only these go into the block.
const HALL_FILES = [
  'server-zala.exe',
  'start.bat',
  'start.command',
  'perezapusk.bat',
  'perezapusk.ps1',
  'razreshit-v-brandmauere.bat',
  'README.txt',
  'LICENZIYA.txt',
];

function hallFilesBlock(dir, name, port) {
  const files = {};
  const b64 = [];
  for (const f of [...HALL_FILES].sort()) {
    const p = path.join(dir, f);
    if (!fs.existsSync(p) || !fs.statSync(p).isFile()) fail(`--hall-files: ${p} is missing`);
    const buf = fs.readFileSync(p);
    if (/\.exe$/i.test(f)) {
      files[f] = buf.toString('base64');
      b64.push(f);
    } else {
      files[f] = buf.toString('utf8');
    }
  }
  // `<` never appears raw, so no text inside can close the element.
  return JSON.stringify({ dir: name, port, files, b64 }).replace(/</g, '\\u003c');
}

function writeAtomic(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.${process.pid}.${Date.now()}.tmp`;
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
}

async function main() {
  const o = parseArgs(process.argv);
  const started = Date.now();
  const engine = await bundle(path.join(here, 'engine/index.ts'), 'JE', o);
  const app = await bundle(path.join(here, 'app.ts'), undefined, o);
  // The QR generator has a slot of its own; a build without it carries the empty slot.
  const early = await bundle(path.join(here, 'foundation/shell/early.ts'), undefined, o);
  const qrEntry = path.join(here, 'foundation/links/qr.ts');
  const qr = fs.existsSync(qrEntry) ? await bundle(qrEntry, undefined, o) : '';
  const css = collectCss();
  // The entry-form template lies beside the page (the installer carries it) and inside it (base64).
  const template = Buffer.from(await writeEntryTemplate(path.join(path.dirname(o.out), 'shablon-zayavki.xlsx'))).toString('base64');

  const parts = {
    early: `<script id="zt-early">${scriptSafe(early, 'early requests')}</script>`,
    style: `<style id="zt-css">\n${css}\n</style>`,
    qr: `<script id="zt-qr">${scriptSafe(qr, 'QR generator')}</script>`,
    engine: `<script id="zt-engine">${scriptSafe(engine, 'engine')}</script>`,
    sport: `<script id="zt-sport">${o.sport === 'all' ? '' : `window.__SPORT=${JSON.stringify(o.sport)};`}</script>`,
    hallfiles: o.hallFiles
      ? `<script type="application/json" id="hallfiles">${hallFilesBlock(o.hallFiles, o.hallDir, o.hallPort)}</script>`
      : '',
    app: `<script id="zt-app">${scriptSafe(app.replaceAll('__BUILD_DATE__', o.buildDate).replaceAll('__ENTRY_TEMPLATE__', template), 'application')}</script>`,
  };
  let html = fs.readFileSync(path.join(here, 'foundation/shell/page.html'), 'utf8');
  html = html.replaceAll('__BUILD_DATE__', o.buildDate);
  // A function replacement: the parts' text must be taken literally (it contains `$` signs).
  html = html.replace(/<!--part:([a-z]+)-->/g, (m, name) => {
    if (!(name in parts)) fail(`page template names an unknown part ${name}`);
    return parts[name];
  });
  writeAtomic(o.out, html);
  const raw = Buffer.byteLength(html);
  const gz = zlib.gzipSync(html, { level: 9 }).length;
  console.log(
    `build: ${path.relative(process.cwd(), o.out)} ${(raw / 1024).toFixed(1)} KiB (gzip ${(gz / 1024).toFixed(1)} KiB) in ${
      Date.now() - started
    } ms`,
  );
}

main().catch((e) => fail(e.stack || String(e)));
