// The hall-network archive as an independent reader (Info-ZIP's zipinfo) and the raw headers see it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import * as engine from '../../engine/index';
import { buildHallArchive, isExecutable } from '../../engine/hall-archive';
import { archiveFiles } from './hall-setup';
import { hallDataFile, serverJson } from './hall-data';
import { parseHallFiles } from './hall-files';

(globalThis as { JE?: unknown }).JE = engine;

const enc = new TextEncoder();
const exe = Uint8Array.from({ length: 3000 }, (_, i) => (i * 7 + 3) % 256);
const hf = parseHallFiles(
  JSON.stringify({
    dir: 'kvarelt-dzyudo-set-zala',
    port: 8080,
    files: {
      'start.bat': '@echo off\r\nchcp 65001\r\n',
      'start.command': '#!/bin/sh\n',
      'README.txt': 'Сеть зала',
      'server-zala.exe': Buffer.from(exe).toString('base64'),
    },
    b64: ['server-zala.exe'],
  }),
)!;
const when = new Date(2026, 11, 15, 9, 30, 42);
const files = archiveFiles(hf, '<!doctype html><title>x</title>', enc.encode('PK-template'), '{"meta": {}}');
const zip = buildHallArchive(hf.dir, files, ['arhiv'], when);

/** The general-purpose flags and the "made by" of every central directory entry. */
function centralEntries(z: Uint8Array) {
  const v = new DataView(z.buffer, z.byteOffset, z.byteLength);
  const out: { name: string; flags: number; madeBy: number; needed: number; method: number; attrs: number }[] = [];
  let p = 0;
  while (v.getUint32(p, true) === 0x04034b50) p += 30 + v.getUint16(p + 26, true) + v.getUint16(p + 28, true) + v.getUint32(p + 18, true);
  while (v.getUint32(p, true) === 0x02014b50) {
    const n = v.getUint16(p + 28, true);
    out.push({
      name: new TextDecoder().decode(z.subarray(p + 46, p + 46 + n)),
      madeBy: v.getUint16(p + 4, true),
      needed: v.getUint16(p + 6, true),
      flags: v.getUint16(p + 8, true),
      method: v.getUint16(p + 10, true),
      attrs: v.getUint32(p + 38, true),
    });
    p += 46 + n + v.getUint16(p + 30, true) + v.getUint16(p + 32, true);
  }
  return out;
}

describe('hall-network archive', () => {
  it('holds one folder: the hall files by name, the page, the template, the data, the empty arhiv/', () => {
    const names = Object.keys(unzipSync(zip));
    expect(names).toEqual([
      'kvarelt-dzyudo-set-zala/',
      'kvarelt-dzyudo-set-zala/README.txt',
      'kvarelt-dzyudo-set-zala/server-zala.exe',
      'kvarelt-dzyudo-set-zala/start.bat',
      'kvarelt-dzyudo-set-zala/start.command',
      'kvarelt-dzyudo-set-zala/index.html',
      'kvarelt-dzyudo-set-zala/shablon-zayavki.xlsx',
      'kvarelt-dzyudo-set-zala/turnir-data.json',
      'kvarelt-dzyudo-set-zala/arhiv/',
    ]);
    const un = unzipSync(zip);
    expect(un['kvarelt-dzyudo-set-zala/server-zala.exe']).toEqual(exe);
    expect(new TextDecoder().decode(un['kvarelt-dzyudo-set-zala/README.txt'])).toBe('Сеть зала');
  });

  it('zipinfo reads stored entries with the Unix modes and the time of the moment', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zt-zip-'));
    const file = path.join(dir, 'a.zip');
    fs.writeFileSync(file, zip);
    const listing = execFileSync('unzip', ['-Z', '-l', file], { encoding: 'utf8' });
    const line = (name: string) => listing.split('\n').find((l) => l.endsWith(` kvarelt-dzyudo-set-zala/${name}`)) ?? '';
    expect(line('')).toMatch(/^drwxr-xr-x\s+2\.0 unx\s+0 b-\s+0 stor 26-Dec-15 09:30 /);
    expect(line('arhiv/')).toMatch(/^drwxr-xr-x\s+2\.0 unx .* stor /);
    for (const n of ['start.bat', 'start.command', 'server-zala.exe']) expect(line(n)).toMatch(/^-rwxr-xr-x\s+2\.0 unx .* stor /);
    for (const n of ['README.txt', 'index.html', 'turnir-data.json', 'shablon-zayavki.xlsx']) expect(line(n)).toMatch(/^-rw-r--r--\s+2\.0 unx .* stor /);
    // The archive is sound: unzip tests every CRC.
    expect(execFileSync('unzip', ['-tq', file], { encoding: 'utf8' })).toMatch(/No errors detected/);
    fs.rmSync(dir, { recursive: true, force: true });
  });

  it('marks every name as UTF-8, made by Unix 2.0, with the directory flag on folders', () => {
    const entries = centralEntries(zip);
    expect(entries).toHaveLength(9);
    for (const e of entries) {
      expect(e.flags & 0x0800).toBe(0x0800);
      expect(e.madeBy).toBe(0x0314);
      expect(e.needed).toBe(20);
      expect(e.method).toBe(0);
      const mode = e.attrs >>> 16;
      if (e.name.endsWith('/')) expect([mode, e.attrs & 0x10]).toEqual([0o040755, 0x10]);
      else expect(mode).toBe(isExecutable(e.name) ? 0o100755 : 0o100644);
    }
  });
});

describe('hall files block', () => {
  it('refuses names that could leave the archive folder, and anything but a proper block', () => {
    const block = (files: unknown, dir = 'kvarelt') => JSON.stringify({ dir, port: 8080, files });
    expect(parseHallFiles(block({ '../x.bat': 'a' }))).toBeNull();
    expect(parseHallFiles(block({ 'a/b.txt': 'a' }))).toBeNull();
    expect(parseHallFiles(block({ 'a.txt': 'a' }, '../up'))).toBeNull();
    expect(parseHallFiles(block({ 'a.txt': 5 }))).toBeNull();
    expect(parseHallFiles('not json')).toBeNull();
    expect(parseHallFiles(block({ 'a.txt': 'a' }))).toEqual({ dir: 'kvarelt', port: 8080, files: { 'a.txt': 'a' }, b64: [] });
  });
});

describe('tournament data for the hall server', () => {
  it('drops the main computer and the PIN and leaves devices, grants and history empty', () => {
    const text = hallDataFile({
      settings: { name: 'Кубок, «весна»', adminId: 'd1', adminPin: 'abc', tatami: 2 },
      athletes: { a1: { id: 'a1', name: 'Иванов' } as never },
      cats: {},
      tatami: { t1: { seq: 3, log: [1, 2] } as never },
    });
    expect(text).toBe(
      '{"meta": {"settings": {"name": "Кубок, «весна»", "tatami": 2}}, "athletes": {"a1": {"id": "a1", "name": "Иванов"}}, ' +
        '"cats": {}, "tatami": {"t1": {"seq": 3, "log": [1, 2]}}, "devices": {}, "grants": {}, "archive": {}}',
    );
    expect(JSON.parse(text).meta.settings.adminId).toBeUndefined();
    expect(hallDataFile({ settings: null, athletes: {}, cats: {}, tatami: {} })).toMatch(/^\{"meta": \{\}, /);
    expect(serverJson({ a: 'x"y', b: null, c: undefined })).toBe('{"a": "x\\"y", "b": null}');
  });
});
