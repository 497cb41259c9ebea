// The pure parts of bout video: when a recording starts and stops, file names, the secure panel
// address, and the memory budget of the recordings list.
import { describe, expect, it } from 'vitest';
import type { BoutState } from '../../foundation';
import { controlStep, type ControlInput } from './control';
import { RecordingList, type Recording } from './library';
import { cleanName, overlayTitle, pickMime, securePanelAddress, videoFileName } from './names';

const board = (phase: BoutState['phase'], matchId = 'm1'): BoutState => ({ catId: 'c1', matchId, phase }) as BoutState;
const step = (o: Partial<ControlInput>) => controlStep({ now: 10_000, current: null, board: null, last: null, endT: 0, ...o });
const running = { key: 'c1/m1', manual: false };

describe('recording control', () => {
  it.each([
    ['a live bout starts a recording', { board: board('live') }, 'start', 0],
    ['a bout not yet started does not', { board: board('ready') }, 'none', 0],
    ['the same bout restarted within 4 s of its stop does not', { board: board('live'), last: { key: 'c1/m1', end: 7_000 } }, 'none', 0],
    ['the same bout 4 s after its stop does', { board: board('live'), last: { key: 'c1/m1', end: 6_000 } }, 'start', 0],
    ['another bout right after a stop does', { board: board('live', 'm2'), last: { key: 'c1/m1', end: 9_900 } }, 'start', 0],
    ['a pause keeps recording', { current: running, board: board('paused'), endT: 0 }, 'none', 0],
    ['the end is remembered', { current: running, board: board('end') }, 'none', 10_000],
    ['2.9 s after the end it still records', { current: running, board: board('end'), endT: 7_100 }, 'none', 7_100],
    ['3 s after the end it stops', { current: running, board: board('end'), endT: 7_000 }, 'stop', 0],
    ['a bout reopened after its end keeps the file and forgets the end', { current: running, board: board('live'), endT: 9_000 }, 'none', 0],
    ['the pair taken off stops at once', { current: running, board: null }, 'stop', 0],
    ['the next pair called stops at once', { current: running, board: board('ready', 'm2') }, 'stop', 0],
    ['a manual recording is never stopped', { current: { key: 'manual-1', manual: true }, board: null }, 'none', 0],
  ] as const)('%s', (_name, input, action, endT) => {
    expect(step(input as Partial<ControlInput>)).toEqual({ action, endT });
  });
});

describe('names', () => {
  it('cleans file-name parts and cuts them to 40 characters', () => {
    expect(cleanName('a\\b/c:d*e?f"g<h>i|j  k\tl')).toBe('abcdefghij_k_l');
    expect(cleanName('я'.repeat(50))).toHaveLength(40);
  });

  it('names a bout file by mat, start, weight and sides', () => {
    const start = new Date(2025, 4, 3, 9, 7).getTime();
    const r = { start, weight: '-66', a: 'Иванов И.', b: 'Петров П.', mime: 'video/webm;codecs=vp9' };
    expect(videoFileName('Татами', 2, r)).toBe('Татами2_09-07_-66_Иванов_И.-Петров_П..webm');
    expect(videoFileName('Ковёр', 10, { ...r, mime: 'video/mp4' })).toBe('Ковёр10_09-07_-66_Иванов_И.-Петров_П..mp4');
  });

  it('picks the first recording format the browser has', () => {
    expect(pickMime((m) => m === 'video/webm;codecs=vp8' || m === 'video/mp4')).toBe('video/webm;codecs=vp8');
    expect(pickMime(() => false)).toBe('');
    expect(
      pickMime(() => {
        throw new Error('unknown');
      }),
    ).toBe('');
  });

  it('offers the secure panel address only to a plain page in hall mode with a secure port', () => {
    const plain = { protocol: 'http:', hostname: '192.168.1.25' };
    expect(securePanelAddress(plain, true, 8443, 3)).toBe('https://192.168.1.25:8443/#tatami-3');
    expect(securePanelAddress({ protocol: 'https:', hostname: '192.168.1.25' }, true, 8443, 3)).toBe('');
    expect(securePanelAddress(plain, true, null, 3)).toBe('');
    expect(securePanelAddress(plain, false, 8443, 3)).toBe('');
    expect(securePanelAddress({ protocol: 'http:', hostname: 'fd00::2' }, true, 8443, 1)).toBe('https://[fd00::2]:8443/#tatami-1');
  });

  it('drops the word "Игра" from a games title', () => {
    expect(overlayTitle('Игра «Борьба за поясок», до 30 кг', true)).toBe('«Борьба за поясок», до 30 кг');
    expect(overlayTitle('Игра «Борьба за поясок»', false)).toBe('Игра «Борьба за поясок»');
  });
});

describe('recordings in memory', () => {
  const rec = (n: number, size: number, kept = false): Recording =>
    ({ key: `k${n}`, title: `r${n}`, url: `u${n}`, blob: { size } as Blob, ...(kept ? { saved: true } : {}) }) as Recording;

  it('keeps at most 40, dropping the oldest', () => {
    const l = new RecordingList(Infinity);
    for (let i = 1; i <= 40; i++) expect(l.add(rec(i, 1))).toEqual([]);
    expect(l.add(rec(41, 1)).map((r) => r.title)).toEqual(['r1']);
    expect(l.all()).toHaveLength(40);
    expect(l.all()[0]!.title).toBe('r41');
  });

  it('stays within the memory budget, oldest first, and always keeps the newest', () => {
    const l = new RecordingList(100);
    l.add(rec(1, 40, true));
    l.add(rec(2, 40));
    expect(l.add(rec(3, 40)).map((r) => r.title)).toEqual(['r1']);
    expect(l.bytes()).toBe(80);
    expect(l.add(rec(4, 150)).map((r) => r.title)).toEqual(['r2', 'r3']);
    expect(l.all().map((r) => r.title)).toEqual(['r4']);
  });
});
