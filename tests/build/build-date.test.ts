// The build date of the page and the installer: the commit's date, the same on every machine,
// and a sensible one for sources without git.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { buildDate } from '../../scripts/build-date.mjs';

const dirs: string[] = [];
function tree(files: Record<string, string>): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-build-date-'));
  dirs.push(dir);
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}
const at = (dir: string, name: string, iso: string) => fs.utimesSync(path.join(dir, name), new Date(iso), new Date(iso));
const git = (dir: string, args: string[], env: Record<string, string> = {}) =>
  execFileSync('git', ['-C', dir, ...args], { env: { ...process.env, ...env }, stdio: 'pipe' });

afterAll(() => {
  for (const d of dirs) fs.rmSync(d, { recursive: true, force: true });
});

describe('build date', () => {
  it('is the committer date of HEAD in UTC, whatever the files or the clock say', () => {
    const dir = tree({ 'client/app.ts': 'x', 'package.json': '{}' });
    git(dir, ['init', '-q']);
    git(dir, ['add', '.']);
    // 23:30 in Moscow is the day before in UTC.
    const when = '2026-03-15T02:30:00+03:00';
    git(dir, ['-c', 'user.name=t', '-c', 'user.email=t@t', 'commit', '-q', '-m', 'c'], { GIT_COMMITTER_DATE: when, GIT_AUTHOR_DATE: when });
    at(dir, 'client/app.ts', '2030-01-01T00:00:00Z');
    expect(buildDate(dir, {})).toBe('14.03.2026');
    expect(buildDate(dir, { SOURCE_DATE_EPOCH: '1797120000' })).toBe('13.12.2026');
  });

  it('without git, the newest source file; a folder inside another work tree is not that tree', () => {
    const dir = tree({ 'client/app.ts': 'x', 'hall-server/main.cpp': 'y', 'node_modules/x/y.js': 'z', 'notes.txt': 'n' });
    at(dir, 'client/app.ts', '2026-05-02T10:00:00Z');
    at(dir, 'hall-server/main.cpp', '2026-06-07T10:00:00Z');
    at(dir, 'node_modules/x/y.js', '2030-01-01T00:00:00Z');
    at(dir, 'notes.txt', '2030-01-01T00:00:00Z');
    expect(buildDate(dir, {})).toBe('07.06.2026');
    const outer = tree({ 'README.md': 'r' });
    git(outer, ['init', '-q']);
    const inner = path.join(outer, 'unpacked');
    fs.cpSync(dir, inner, { recursive: true, preserveTimestamps: true });
    expect(buildDate(inner, {})).toBe('07.06.2026');
  });
});
