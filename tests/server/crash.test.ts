import fs from 'node:fs';
import { expect, test } from 'vitest';
import { startHallServer, tempDir } from '../support/hall-server';
import { setm, sleep } from './http';

const ROUNDS = 20;
const WRITERS = 4;
const KEYS = 50;

test(`killed ${ROUNDS} times in a write storm, the data file always holds what was acknowledged 1.5 s before`, async () => {
  const dir = tempDir();
  const latest = new Map<string, number>(); // highest value each key has had acknowledged
  for (let round = 0; round < ROUNDS; round++) {
    const srv = await startHallServer({ dir, page: null });
    const acks: { key: string; n: number; at: number }[] = [];
    let storming = true;
    const writers = Array.from({ length: WRITERS }, async (_, w) => {
      let n = round * 1_000_000;
      while (storming) {
        const batch = Array.from({ length: 20 }, () => {
          n += 1;
          return { col: 'athletes', id: `w${w}-${n % KEYS}`, val: { n, name: 'Участник' } };
        });
        try {
          const r = await setm(srv.port, batch, { timeoutMs: 5000 });
          const at = Date.now();
          if (r.status === 200) for (const b of batch) acks.push({ key: b.id, n: b.val.n, at });
        } catch {
          return; // the server is gone
        }
      }
    });
    await sleep(300 + Math.random() * 2500);
    const killedAt = Date.now();
    await srv.kill('SIGKILL');
    storming = false;
    await Promise.all(writers);

    for (const a of acks) if (a.at < killedAt - 1500) latest.set(a.key, Math.max(latest.get(a.key) ?? 0, a.n));
    // Killed before the first save: there is no file yet, which is right only if nothing was due.
    if (!fs.existsSync(srv.dataFile)) {
      expect(latest.size, `round ${round}: no data file`).toBe(0);
      continue;
    }
    const data = JSON.parse(fs.readFileSync(srv.dataFile, 'utf8'));
    expect(Object.keys(data)).toEqual(['meta', 'athletes', 'cats', 'tatami', 'devices', 'grants', 'archive']);
    for (const [key, n] of latest) {
      expect(data.athletes[key]?.n ?? -1, `round ${round}, ${key}`).toBeGreaterThanOrEqual(n);
    }
  }
}, 300000);
