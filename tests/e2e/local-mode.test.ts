// Without a hall server the page keeps the tournament in this browser and shares it between tabs.
import { describe, expect, it } from 'vitest';
import { pathToFileURL } from 'node:url';
import { PAGE } from '../support/hall-server';
import { buildDate } from '../../scripts/build-date.mjs';

import { addAthlete, athleteIds, headerName, openApp, setName, statusText } from './pages';
import { useHall } from './fixture';

const { chrome } = useHall({ server: false });

const url = pathToFileURL(PAGE).href;

describe('local mode', () => {
  it('a page opened from a file works in this browser only and two tabs follow each other', async () => {
    const a = await openApp(chrome.context, `${url}#turnir`);
    const b = await openApp(chrome.context, `${url}#uchastniki`);
    expect(await a.evaluate(() => window.__judo.store.mode)).toBe('local');
    expect(await statusText(a)).toBe('Данные только в этом браузере');

    await setName(a, 'Турнир в браузере');
    await b.waitForFunction(() => document.querySelector('#top .tname')?.textContent === 'Турнир в браузере', null, { timeout: 5000 });
    await addAthlete(b, 'a1', 'Сидоров Сидор');
    await addAthlete(a, 'a2', 'Кузнецов Кузьма');
    await a.waitForFunction(() => Object.keys(window.__judo.state.athletes).length === 2, null, { timeout: 5000 });
    await b.waitForFunction(() => Object.keys(window.__judo.state.athletes).length === 2, null, { timeout: 5000 });

    // A new tab reads what both wrote.
    const c = await openApp(chrome.context, `${url}#turnir`);
    expect(await athleteIds(c)).toEqual(['a1', 'a2']);
    expect(await headerName(c)).toBe('Турнир в браузере');
    const keys = await c.evaluate(() => Object.keys(localStorage).sort());
    expect(keys).toContain('judo-turnir-v1-judo');
  });

  it('shows the build line on the about screen', async () => {
    const p = await openApp(chrome.context, `${url}#about`);
    expect(await p.evaluate(() => document.querySelector('#view .about')?.textContent)).toContain(`Сборка от ${buildDate()}`);
    expect(await p.title()).toBe('Кварелт соревнований по единоборствам');
  });
});
