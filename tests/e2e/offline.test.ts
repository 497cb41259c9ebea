// The hall has no internet: every screen of the page, a scoreboard, the information board and a
// printed document ask only the hall server (or nothing at all) for what they show, besides the
// optional web fonts, which the page uses when they are reachable and does without otherwise.
import { describe, expect, it } from 'vitest';

import { openApp } from './pages';
import { useHall } from './fixture';
import { seedTournament } from './boards-pages';
import { printedByFrame } from './documents-print';

const { server, context } = useHall();

/** Whether a request stays in the page or the hall: the server's own address, data: and blob: URLs. */
const local = (url: string, hall: string) => url.startsWith(`${hall}/`) || /^(data|blob|about):/.test(url);
const webFonts = (url: string) => /^https:\/\/fonts\.(googleapis|gstatic)\.com\//.test(url);

describe('offline hall', () => {
  it('no screen asks anything of an address outside the hall but the web fonts', async () => {
    const asked: string[] = [];
    context.on('request', (r) => asked.push(r.url()));
    const page = await openApp(context, `${server.url}/#turnir`);
    await seedTournament(page, { sizes: [4, 3] });
    const routes: string[] = await page.evaluate(() => [...new Set([...document.querySelectorAll<HTMLElement>('#top .nav[data-r]')].map((b) => b.dataset.r!))]);
    expect(routes.length).toBeGreaterThan(5);
    for (const r of [...routes, 'info', 'glavsud', 'tablo-1']) {
      await page.evaluate((h) => (location.hash = `#${h}`), r);
      await page.waitForFunction((h) => document.body.dataset.route === h.replace(/-\d+$/, ''), r);
    }
    // A document in its print frame, with the page's style sheet inside.
    await page.evaluate(() => (location.hash = '#pechat'));
    await page.waitForSelector('#peMatsCount');
    await printedByFrame(page, () =>
      page.evaluate(() => {
        const el = document.createElement('button');
        el.dataset.act = 'chessAll';
        document.body.appendChild(el);
        el.click();
        el.remove();
      }),
    );
    // Font and style requests are started by the frames drawn; all of them are in by now.
    await page.evaluate(() => document.fonts.ready);
    const outside = asked.filter((u) => !local(u, server.url) && !webFonts(u));
    expect(outside).toEqual([]);
    await page.close();
  });
});
