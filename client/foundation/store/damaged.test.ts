import { describe, expect, it } from 'vitest';
import { readFullState } from './replica-writes';

describe('documents of the wrong shape', () => {
  it('are left out of a full state and named; a good map keeps its identity', () => {
    const athletes = { a1: { name: 'Иванов' } };
    const read = readFullState({ meta: { settings: 5 }, athletes, cats: { c1: [1], c2: { name: 'М-66' } }, tatami: 'x' });
    expect(read.settings).toBeNull();
    expect(read.maps.athletes).toBe(athletes);
    expect(read.maps.cats).toEqual({ c2: { name: 'М-66' } });
    expect(read.maps.tatami).toEqual({});
    expect(read.dropped).toEqual(['meta/settings', 'cats/c1']);
  });
});
