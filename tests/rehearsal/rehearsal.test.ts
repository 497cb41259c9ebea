// A short tournament day end to end against the real hall server: two mats, about forty athletes
// weighed on a scales device, every category drawn, fought from the panels' keyboards, awarded,
// its results, site files and history entry made; one panel reloaded in the middle of a bout and
// one scoreboard cut off the network meanwhile. The data file and the documents must agree.
import { expect, it } from 'vitest';
import { SERVER_BIN, PAGE } from '../support/hall-server';
import { report, runRehearsal } from '../../bench/rehearsal/rehearsal.mjs';

it('plays a short tournament day: every bout decided once, places as computed, nothing acknowledged lost, no page error', async () => {
  const opt = { mats: 2, athletes: 40, devices: 20, kill: false, reloadPanel: true, cutTabloMs: 3000, bin: SERVER_BIN, page: PAGE, log: () => {} };
  const day = await runRehearsal(opt);
  // The figures are printed, never judged here: the machine running the tests is busy.
  console.log(report(day, opt));
  const failed = day.checks.filter((c) => !c.ok && !c.name.startsWith('a scoreboard holds no more memory'));
  expect(failed).toEqual([]);
  expect(day.figures.bouts).toBeGreaterThan(20);
  expect(day.events.map((e) => e.what)).toEqual(
    expect.arrayContaining(['panel 1 reloaded in the middle of a bout', 'scoreboard 2 back on the network']),
  );
});
