import { describe, expect, it } from 'vitest';
import { ServerClock } from './server-clock';

/** Feeds offsets (local receive time − server time) and returns the estimate after each. */
function run(offsets: number[]): Array<number | null> {
  const c = new ServerClock();
  return offsets.map((o) => {
    c.sample(1_000_000, 1_000_000 + o);
    return c.offset;
  });
}

describe('server clock offset', () => {
  it.each([
    ['the first sample sets the offset', [500], [500]],
    ['the minimum of the recent samples wins (least network delay)', [500, 520, 480, 510], [500, 500, 480, 480]],
    ['only the last 8 samples count', [100, 200, 200, 200, 200, 200, 200, 200, 200], [100, 100, 100, 100, 100, 100, 100, 100, 200]],
    ['one or two outliers do not move it', [0, 5000, 6000, 10], [0, 0, 0, 0]],
    ['an outlier count is reset by a normal sample', [0, 5000, 6000, 10, 7000, 8000], [0, 0, 0, 0, 0, 0]],
    ['the third outlier in a row moves it to the smallest of them', [0, 6000, 5000, 7000, 5100], [0, 0, 0, 5000, 5000]],
    ['outliers below work the same way', [0, -9000, -8000, -8500], [0, 0, 0, -9000]],
  ])('%s', (_name, offsets, expected) => {
    expect(run(offsets)).toEqual(expected);
  });

  it('ignores answers without a server time', () => {
    const c = new ServerClock();
    c.sample(undefined);
    c.sample('12');
    expect(c.offset).toBeNull();
    expect(c.serverNow(1234)).toBe(1234);
  });
});
