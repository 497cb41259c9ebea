// The hall server's notices on the pages: the red banner while it cannot save its data file.
import fs from 'node:fs';
import path from 'node:path';
import { expect, it } from 'vitest';
import { tempDir } from '../support/hall-server';
import { useHall } from './fixture';
import { openApp, setName } from './pages';

// A folder where the data file belongs: every save fails until it is removed.
const dir = tempDir();
const blocked = path.join(dir, 'blocked.json');
fs.mkdirSync(blocked);
const { server, context } = useHall({ server: { dir, args: ['blocked.json'] } });

it('every page shows the banner while saving fails, and drops it once the data reach the file', async () => {
  const secretary = await openApp(context, `${server.url}/#turnir`);
  const board = await openApp(context, `${server.url}/#tablo-1`);
  await setName(secretary, 'Кубок города');
  for (const p of [secretary, board]) {
    await p.waitForSelector('#unsaved', { timeout: 20_000 });
    expect(await p.textContent('#unsaved b')).toBe('ДАННЫЕ НЕ СОХРАНЯЮТСЯ');
  }
  fs.rmdirSync(blocked);
  for (const p of [secretary, board]) await p.waitForSelector('#unsaved', { state: 'detached', timeout: 20_000 });
  expect(JSON.parse(fs.readFileSync(blocked, 'utf8')).meta.settings.name).toBe('Кубок города');
  await secretary.close();
  await board.close();
});
