import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, test } from 'vitest';
import { startHallServer, tempDir } from '../support/hall-server';
import { full, get, set, sleep } from './http';

const COLS = ['meta', 'athletes', 'cats', 'tatami', 'devices', 'grants', 'archive'];

async function waitFor<T>(probe: () => T | undefined | Promise<T | undefined>, timeoutMs = 5000): Promise<T> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (v !== undefined) return v;
    if (Date.now() > until) throw new Error('condition not reached');
    await sleep(50);
  }
}

const readIf = (file: string) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : undefined);

describe('loading the data file', () => {
  test.each([
    ['a JSON array', '[1, 2, 3]'],
    ['a half-written file', '{"meta": {"settings": {"name": "Куб'],
    ['invalid UTF-8', Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x3a, 0x31, 0x7d])],
  ])('%s starts an empty store without a word', async (_name, content) => {
    const dir = tempDir();
    fs.writeFileSync(path.join(dir, 'turnir-data.json'), content);
    const srv = await startHallServer({ dir, page: null });
    try {
      const state = await full(srv.port);
      expect(Object.keys(state)).toEqual(COLS);
      expect(COLS.every((c) => Object.keys(state[c]).length === 0)).toBe(true);
      expect(srv.output()).not.toMatch(/Не удалось/);
      expect(srv.errors()).toBe('');
    } finally {
      await srv.kill();
    }
  });

  test('keeps the seven collections, drops foreign members at the first save, writes one line', async () => {
    const dir = tempDir();
    const file = path.join(dir, 'turnir-data.json');
    fs.writeFileSync(
      file,
      JSON.stringify({ extra: { x: 1 }, cats: { c1: { name: 'М-66' } }, athletes: 'not an object', meta: { settings: { name: 'Кубок' } } }, null, 2),
    );
    const srv = await startHallServer({ dir, page: null });
    try {
      expect((await full(srv.port)).cats).toEqual({ c1: { name: 'М-66' } });
      await set(srv.port, 'athletes', 'a1', { name: 'Иванов', kg: 66.5 });
      const text = await waitFor(() => {
        const t = readIf(file);
        return t && !t.includes('extra') ? t : undefined;
      });
      expect(text).toBe(
        '{"meta": {"settings": {"name": "Кубок"}}, "athletes": {"a1": {"name": "Иванов", "kg": 66.5}}, ' +
          '"cats": {"c1": {"name": "М-66"}}, "tatami": {}, "devices": {}, "grants": {}, "archive": {}}',
      );
    } finally {
      await srv.kill();
    }
  });
});

describe('saving', () => {
  test('the stop request saves at once, whatever the saver did', async () => {
    const dir = tempDir();
    const srv = await startHallServer({ dir, page: null });
    await set(srv.port, 'cats', 'last', { n: 1 });
    expect(await srv.stop()).toBe(0);
    expect(JSON.parse(fs.readFileSync(srv.dataFile, 'utf8')).cats.last).toEqual({ n: 1 });
    expect(fs.readdirSync(dir).filter((f) => f.endsWith('.tmp'))).toEqual([]);
  });

  test('the feed tells which revision the data file holds, and a new start by a new boot id', async () => {
    const dir = tempDir();
    let srv = await startHallServer({ dir, page: null });
    let boot = '';
    try {
      const first = (await get(srv.port, '/api/ping')).json;
      expect(first.saved).toBe(0);
      boot = first.boot;
      const { rev } = (await set(srv.port, 'cats', 'c1', { n: 1 })).json;
      const saved = await waitFor(async () => {
        const p = (await get(srv.port, '/api/ping')).json;
        return p.saved >= rev ? p : undefined;
      });
      expect(saved.boot).toBe(boot);
      expect(JSON.parse(fs.readFileSync(srv.dataFile, 'utf8')).cats.c1).toEqual({ n: 1 });
    } finally {
      await srv.kill();
    }
    srv = await startHallServer({ dir, page: null });
    try {
      const again = (await get(srv.port, '/api/changes?since=-1')).json;
      expect(again.boot).not.toBe(boot);
      expect(again.full.cats.c1).toEqual({ n: 1 });
    } finally {
      await srv.kill();
    }
  });

  test('a save that fails says so and the server goes on', async () => {
    const dir = tempDir();
    // A folder where the data file should be: every replace of it fails.
    fs.mkdirSync(path.join(dir, 'blocked.json'));
    const srv = await startHallServer({ dir, page: null, args: ['blocked.json'] });
    try {
      await set(srv.port, 'cats', 'c1', {});
      await waitFor(() => (srv.output().includes('Не удалось сохранить данные: ') ? true : undefined));
      expect((await get(srv.port, '/api/ping')).status).toBe(200);
      expect(fs.readdirSync(dir).filter((f) => f.endsWith('.tmp'))).toEqual([]);
    } finally {
      await srv.kill();
    }
  });
});

describe('automatic copies', () => {
  test('the first change makes a copy at once, the next ones within ten minutes none, twelve are kept', async () => {
    const dir = tempDir();
    const copies = path.join(dir, 'avtokopii');
    fs.mkdirSync(copies);
    const old = Array.from({ length: 13 }, (_, i) => `kopiya-2020-01-01-${String(1000 + i)}.json`);
    for (const name of old) fs.writeFileSync(path.join(copies, name), '{}');
    fs.writeFileSync(path.join(copies, 'notes.txt'), 'kept');
    const srv = await startHallServer({ dir, page: null });
    try {
      await sleep(1500);
      expect(fs.readdirSync(copies)).toHaveLength(14); // an idle server makes none
      await set(srv.port, 'cats', 'c1', { n: 1 });
      const names = await waitFor(() => {
        const list = fs.readdirSync(copies).filter((f) => f.startsWith('kopiya-'));
        // the new copy is written first, the oldest ones removed right after
        return list.some((f) => !f.startsWith('kopiya-2020')) && list.length <= 12 ? list.sort() : undefined;
      });
      expect(names).toHaveLength(12);
      expect(names.slice(0, 11)).toEqual(old.slice(2));
      const fresh = names[11];
      expect(fresh).toMatch(/^kopiya-\d{4}-\d\d-\d\d-\d{4}\.json$/);
      expect(JSON.parse(fs.readFileSync(path.join(copies, fresh), 'utf8')).cats.c1).toEqual({ n: 1 });
      expect(fs.existsSync(path.join(copies, 'notes.txt'))).toBe(true);

      await set(srv.port, 'cats', 'c1', { n: 2 });
      await waitFor(() => (readIf(srv.dataFile)?.includes('"n": 2') ? true : undefined));
      expect(JSON.parse(fs.readFileSync(path.join(copies, fresh), 'utf8')).cats.c1).toEqual({ n: 1 });
    } finally {
      await srv.kill();
    }
  });

  test('copies go next to the data file, wherever it is', async () => {
    const dir = tempDir();
    const elsewhere = tempDir('data-');
    const file = path.join(elsewhere, 'turnir.json');
    const srv = await startHallServer({ dir, page: null, args: [file] });
    try {
      expect(srv.output()).toMatch(/сохраняются в файл turnir\.json рядом/);
      await set(srv.port, 'cats', 'c1', {});
      await waitFor(() => (fs.existsSync(path.join(elsewhere, 'avtokopii')) ? true : undefined));
      expect(fs.existsSync(path.join(dir, 'avtokopii'))).toBe(false);
      expect(fs.existsSync(file)).toBe(true);
    } finally {
      await srv.kill();
    }
  });
});
