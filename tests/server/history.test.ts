import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, test } from 'vitest';
import { startHallServer, tempDir } from '../support/hall-server';
import { full, set, sleep } from './http';

const today = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const historyDir = (dir: string) => path.join(dir, 'arhiv', 'sorevnovaniya');
const files = (dir: string) => fs.readdirSync(historyDir(dir)).sort();
const entry = (id: string, extra: object) => ({
  id,
  savedAt: 1797000000000,
  athletesCount: 1,
  data: { settings: { name: 'Кубок', archId: id }, athletes: { a1: { name: 'Иванов' } }, cats: {} },
  ...extra,
});

describe('history entries mirrored to their files', () => {
  test('names, content, renames and deletions', async () => {
    const srv = await startHallServer({ page: null });
    try {
      await set(srv.port, 'archive', 'h1', entry('h1', { name: 'Кубок  города / юниоры', date: '2026-12-15' }));
      expect(files(srv.dir)).toEqual(['2026-12-15_Кубок_города_юниоры_h1.json']);
      const content = JSON.parse(fs.readFileSync(path.join(historyDir(srv.dir), files(srv.dir)[0]), 'utf8'));
      expect(Object.keys(content)).toEqual(['settings', 'athletes', 'cats', '_archive']);
      expect(content._archive).toEqual({ id: 'h1', savedAt: 1797000000000, athletesCount: 1, name: 'Кубок  города / юниоры', date: '2026-12-15' });
      expect(content.athletes).toEqual({ a1: { name: 'Иванов' } });

      await set(srv.port, 'archive', 'h2', entry('h2', {}));
      expect(files(srv.dir)).toContain(`${today()}_bez_nazvaniya_h2.json`);

      await set(srv.port, 'archive', 'h1', entry('h1', { name: 'Первенство', date: '2026-12-16' }));
      expect(files(srv.dir).filter((f) => f.endsWith('_h1.json'))).toEqual(['2026-12-16_Первенство_h1.json']);

      await set(srv.port, 'archive', 'h2', null);
      expect(files(srv.dir)).toEqual(['2026-12-16_Первенство_h1.json']);
      expect(fs.statSync(path.join(historyDir(srv.dir), files(srv.dir)[0])).mode & 0o777).toBe(0o644);
    } finally {
      await srv.kill();
    }
  });

  test('writes of one entry reach the folder in the order they were applied', async () => {
    const srv = await startHallServer({ page: null });
    try {
      const writes = Array.from({ length: 40 }, (_, i) => set(srv.port, 'archive', 'h9', entry('h9', { name: `Турнир ${i}`, date: '2026-01-01' })));
      const answers = await Promise.all(writes);
      const last = answers.reduce((best, a, i) => (a.json.rev > answers[best].json.rev ? i : best), 0);
      expect(files(srv.dir)).toEqual([`2026-01-01_Турнир_${last}_h9.json`]);
      expect((await full(srv.port)).archive.h9.name).toBe(`Турнир ${last}`);
    } finally {
      await srv.kill();
    }
  });
});

describe('the folder is read back at start', () => {
  test('hand-made and foreign files', async () => {
    const dir = tempDir();
    fs.mkdirSync(historyDir(dir), { recursive: true });
    const put = (name: string, content: unknown) =>
      fs.writeFileSync(path.join(historyDir(dir), name), typeof content === 'string' ? content : JSON.stringify(content));
    put('2026-01-01_Старый_x7k2.json', { settings: { name: 'Старый' }, cats: { c1: {} }, extra: 1, _archive: { name: 'Старый' } });
    put('2026-01-02_Без_настроек_y1.json', { athletes: {}, _archive: { id: 'y1' } });
    put('2026-01-03_Испорчен_z1.json', '{"settings": {"na');
    put('2026-01-04_Чужой_w1.json', { settings: { name: 'Чужой' }, _archive: 'строка' });
    put('notes.txt', 'не история');
    const srv = await startHallServer({ dir, page: null });
    try {
      const archive = (await full(srv.port)).archive;
      expect(Object.keys(archive)).toEqual(['x7k2']);
      expect(archive.x7k2).toEqual({ name: 'Старый', id: 'x7k2', data: { settings: { name: 'Старый' }, athletes: {}, cats: { c1: {} } } });
      expect(fs.existsSync(path.join(historyDir(dir), '2026-01-03_Испорчен_z1.json'))).toBe(true);
    } finally {
      await srv.kill();
    }
  });

  test('first start: the entries of the data file move into a new folder; later the folder wins', async () => {
    const dir = tempDir();
    const archive = {
      e1: entry('e1', { name: 'Первый', date: '2025-03-01' }),
      e2: entry('e2', { name: 'Второй', date: '2025-04-01' }),
      e3: entry('e3', { name: 'Третий', date: '2025-05-01' }),
    };
    fs.writeFileSync(path.join(dir, 'turnir-data.json'), JSON.stringify({ archive }));
    let srv = await startHallServer({ dir, page: null });
    try {
      expect(files(dir)).toEqual(['2025-03-01_Первый_e1.json', '2025-04-01_Второй_e2.json', '2025-05-01_Третий_e3.json']);
      expect((await full(srv.port)).archive).toEqual(archive);
      await set(srv.port, 'cats', 'c1', {});
    } finally {
      await srv.stop();
    }
    fs.rmSync(path.join(historyDir(dir), '2025-04-01_Второй_e2.json'));
    srv = await startHallServer({ dir, page: null });
    try {
      expect(Object.keys((await full(srv.port)).archive)).toEqual(['e1', 'e3']);
    } finally {
      await srv.kill();
    }
  });

  test('an empty first start still creates the folder', async () => {
    const srv = await startHallServer({ page: null });
    try {
      await sleep(100);
      expect(fs.existsSync(historyDir(srv.dir))).toBe(true);
    } finally {
      await srv.kill();
    }
  });
});
