#!/usr/bin/env node
// The build date (DD.MM.YYYY) that the page, the installer and the update check show: the date
// of the commit being built, so that the same sources always give the same date. In order:
//   1. SOURCE_DATE_EPOCH, when the caller fixes the time of the build (reproducible builds);
//   2. the committer date of HEAD, when the sources are a git work tree;
//   3. without git (a source archive), the newest modification time of the sources, which an
//      archive made by `git archive` sets to the commit time.
// Dates are taken in UTC, so that every machine gives the same one.
//
//   node scripts/build-date.mjs        prints the date
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

/** The folders and files whose times stand for the sources when there is no git. */
const SOURCES = ['client', 'hall-server', 'hall-scripts', 'installer', 'assets', 'scripts', 'Makefile', 'CMakeLists.txt', 'package.json'];

export function formatDate(seconds) {
  const d = new Date(seconds * 1000);
  const p = (n) => String(n).padStart(2, '0');
  return `${p(d.getUTCDate())}.${p(d.getUTCMonth() + 1)}.${d.getUTCFullYear()}`;
}

const git = (dir, args) => execFileSync('git', ['-C', dir, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();

function commitTime(dir) {
  try {
    // Sources unpacked inside some other work tree are not that tree's commit.
    if (fs.realpathSync(git(dir, ['rev-parse', '--show-toplevel'])) !== fs.realpathSync(dir)) return null;
    const out = git(dir, ['log', '-1', '--format=%ct', 'HEAD']);
    const t = Number(out);
    return Number.isInteger(t) && t > 0 ? t : null;
  } catch {
    return null;
  }
}

function newestSourceTime(dir) {
  let newest = 0;
  const visit = (p) => {
    let st;
    try {
      st = fs.lstatSync(p);
    } catch {
      return;
    }
    if (st.isDirectory()) {
      if (path.basename(p) === 'node_modules') return;
      for (const e of fs.readdirSync(p)) visit(path.join(p, e));
    } else if (st.isFile()) {
      newest = Math.max(newest, Math.floor(st.mtimeMs / 1000));
    }
  };
  for (const s of SOURCES) visit(path.join(dir, s));
  return newest > 0 ? newest : null;
}

/** The build date of the sources in `dir` (the project by default). */
export function buildDate(dir = root, env = process.env) {
  const epoch = env.SOURCE_DATE_EPOCH;
  if (epoch && /^\d+$/.test(epoch.trim())) return formatDate(Number(epoch.trim()));
  const t = commitTime(dir) ?? newestSourceTime(dir) ?? Math.floor(Date.now() / 1000);
  return formatDate(t);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  console.log(buildDate());
}
