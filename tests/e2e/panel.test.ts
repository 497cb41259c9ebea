// The mat control panel in Chromium against the real hall server: whole bouts of judo, sambo and
// the games driven from the keyboard and committed, seen from a second page; calling over a bout
// that is on or ended unrecorded; a held key; undo; the rest chip; activity; a Russian layout; and
// a second panel of the same mat.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium.mjs';
import { useHall } from './fixture';
import { openApp } from './pages';
import { NAMES, boardOf, catIds, seedPanel, untilBoard, type Sport } from './panel-fixtures';

const hall = useHall();
let panel: Page;
let second: Page;

beforeAll(async () => {
  panel = await openApp(hall.context, `${hall.server.url}/#tatami-1`);
  second = await openApp(hall.context, `${hall.server.url}/#turnir`);
  // The panel is the tab in front: a tab behind runs its timers once a second and draws no frames.
  await panel.bringToFront();
});

afterAll(async () => {
  await second?.close();
  await panel?.close();
});

/** What another page of the hall makes of a category: each bout's status, sides and result. */
async function categoryOn(page: Page, catId: string): Promise<Record<string, { status: string; a: string; b: string; res: any }>> {
  return page.evaluate((id) => {
    const j = (window as any).__judo;
    const cat = j.state.cats[id];
    if (!cat) return {};
    const r = j.J.resolver(cat, j.state.settings);
    const out: Record<string, unknown> = {};
    for (const b of cat.matches) out[b.id] = { status: r.st[b.id].status, a: r.st[b.id].a, b: r.st[b.id].b, res: b.res };
    return out;
  }, catId) as any;
}

async function untilOn(page: Page, catId: string, boutId: string, status: string): Promise<void> {
  await page.waitForFunction(
    ([c, b, st]) => {
      const j = (window as any).__judo;
      const cat = j.state.cats[c!];
      return !!cat && j.J.resolver(cat, j.state.settings).st[b!]?.status === st;
    },
    [catId, boutId, status] as const,
    { timeout: 10_000, polling: 50 },
  );
}

async function start(sport: Sport, more: Partial<Parameters<typeof seedPanel>[1]> = {}): Promise<void> {
  await seedPanel(panel, { sport, time: 60, restAgo: 245_000, ...more });
  await panel.waitForFunction(() => document.querySelectorAll('#pnlQueue .q-item').length === 4, undefined, { timeout: 10_000 });
}

const call = (page: Page, catId: string, boutId: string) => page.click(`#pnlQueue .q-item[data-key="${catId}|${boutId}"] [data-act="load"]`);
const text = async (page: Page, sel: string) => (await page.locator(sel).textContent()) ?? '';
const press = async (page: Page, keys: string[]) => {
  for (const k of keys) await page.keyboard.press(k);
};
/** Waits for the ask of the modal and answers it with the button of that action. */
async function answer(page: Page, ask: RegExp, act: string): Promise<void> {
  await page.waitForFunction((src) => new RegExp(src).test(document.querySelector('#modal .ask')?.textContent ?? ''), ask.source, { timeout: 5_000 });
  await page.click(`#modal [data-act="${act}"]`);
}

describe('judo', () => {
  const { ko, rr } = catIds('judo');

  it('a whole bout from the keyboard: scores, penalties, time up into golden score, a hold to its end, committed', async () => {
    await start('judo', { time: 4, gs: 0 });
    // An athlete whose last bout ended 4 minutes ago, with 10 minutes of rest, rests 6 more.
    await expect.poll(() => text(panel, `#pnlQueue .q-item[data-key="${rr}|m2"] .q-a`)).toContain('отдых 6 мин');
    await expect.poll(() => text(panel, `#pnlQueue .q-item[data-key="${ko}|m1"]`)).not.toContain('отдых');

    await call(panel, ko, 'm1');
    let s = await untilBoard(panel, `s && s.matchId === 'm1' && s.catId === '${ko}'`);
    expect(s).toMatchObject({ phase: 'ready', a: { id: 'A', name: NAMES.A }, b: { id: 'B' }, catName: expect.stringContaining('до 46 кг') });
    await expect.poll(() => text(panel, '#pnlDesk .desk-no')).toBe('Полуфинал, схватка №1');

    await press(panel, ['Space', 'x', 'm', 'v', '.', '4', '0']);
    s = await boardOf(panel);
    expect(s.phase).toBe('live');
    expect(s.score).toEqual({ a: { i: 0, w: 1, y: 0, s: 2, h: 0 }, b: { i: 0, w: 1, y: 0, s: 2, h: 0 } });

    // A held key gives one yuko; undo takes it back.
    await panel.keyboard.down('c');
    await panel.keyboard.down('c');
    await panel.keyboard.down('c');
    await panel.keyboard.up('c');
    expect((await boardOf(panel)).score.a.y).toBe(1);
    await panel.click('[data-act="undo"]');
    expect((await boardOf(panel)).score.a).toEqual({ i: 0, w: 1, y: 0, s: 2, h: 0 });

    // Equal at time up: golden score, the clock counting up from 0:00.
    s = await untilBoard(panel, 's && s.gs === true');
    expect(s).toMatchObject({ phase: 'paused', bell: 1 });
    await expect.poll(() => text(panel, '#pnlClockCap')).toBe('Золотой счёт');
    await expect.poll(() => text(panel, '#pnlClock')).toBe('+0:00');
    // Space starts golden score; blue's hold ends by itself at 5 s with a yuko, which wins.
    await press(panel, ['Space']);
    await panel.click('.side-b [data-act="osae"]');
    await expect.poll(() => text(panel, '#pnlHolds')).toMatch(/^Osaekomi синий: \d с$/);
    s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s).toMatchObject({ winner: 'b', winType: 'yuko', bell: 2, score: { b: { y: 1 } } });
    await expect.poll(() => text(panel, '.act-row.end .act-win')).toContain('Победа: Борисов Богдан');
    // Space on an ended bout does nothing.
    await press(panel, ['Space']);
    expect((await boardOf(panel)).seq).toBe(s.seq);

    // The note of the bout record is written a moment after the typing stops, and kept.
    await panel.fill('#pnlNote', 'протест тренера');
    await untilBoard(panel, "s && s.note === 'протест тренера'");
    await panel.click('[data-act="commit"]');
    // The next pair of the queue is on the mat, ready.
    s = await untilBoard(panel, "s && s.matchId === 'm2'");
    expect(s).toMatchObject({ catId: ko, phase: 'ready', a: { id: 'C' }, b: { id: 'D' } });

    // Another page of the hall sees the result, and the final waiting for its second finalist.
    await untilOn(second, ko, 'm1', 'done');
    const cat = await categoryOn(second, ko);
    expect(cat.m1!.res).toMatchObject({ aId: 'A', bId: 'B', win: 'b', type: 'yuko', gs: true, tatami: 1 });
    expect(cat.m1!.res.log.b.map((m: [number, string]) => m[1])).toEqual(['W', 'SH1', 'SH2', '(Y)']);
    expect(cat.m1!.res.note).toBe('протест тренера');
    expect(cat.m3).toMatchObject({ status: 'pending', a: 'B' });
  });

  it('calling over a bout that is on asks; over an ended, unrecorded one asks to record or drop it', async () => {
    // Over a bout in phase "ready": no replacing without a yes.
    await call(panel, rr, 'm2');
    await answer(panel, /^На табло идёт другая схватка\. Заменить её\?$/, 'askNo');
    expect((await boardOf(panel)).matchId).toBe('m2');
    expect((await boardOf(panel)).catId).toBe(ko);

    // Letter keys by position in a Russian layout: Я (the Z key) gives white an ippon.
    const cdp = await hall.context.newCDPSession(panel);
    await press(panel, ['Space']);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'KeyZ', key: 'я', text: 'я', windowsVirtualKeyCode: 90 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'KeyZ', key: 'я', windowsVirtualKeyCode: 90 });
    let s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s).toMatchObject({ winner: 'a', winType: 'ippon', score: { a: { i: 1 } } });
    await cdp.detach();

    // Ended and not recorded: "Записать и вызвать" records it, then calls the chosen pair.
    await call(panel, rr, 'm2');
    await answer(panel, /^Результат не записан: схватка №2/, 'unrecRecord');
    s = await untilBoard(panel, `s && s.catId === '${rr}'`);
    expect(s).toMatchObject({ matchId: 'm2', phase: 'ready', a: { id: 'E' }, b: { id: 'G' } });
    await untilOn(second, ko, 'm2', 'done');
    expect((await categoryOn(second, ko)).m3).toMatchObject({ status: 'ready', a: 'B', b: 'C' });

    // "Не записывать" drops it: the bout stays to be fought.
    await press(panel, ['Space', 'n']);
    await untilBoard(panel, "s && s.phase === 'end'");
    await call(panel, rr, 'm3');
    await answer(panel, /^Результат не записан/, 'unrecDrop');
    s = await untilBoard(panel, "s && s.matchId === 'm3'");
    expect(s.phase).toBe('ready');
    expect((await categoryOn(panel, rr)).m2).toMatchObject({ status: 'ready', res: null });

    // The printed record takes the keys nowhere: right after it, Space starts the bout.
    await panel.click('[data-act="secPrint"]');
    await panel.waitForSelector('iframe[aria-hidden="true"]', { state: 'attached' });
    await panel.waitForTimeout(300);
    await press(panel, ['Space']);
    await untilBoard(panel, "s && s.phase === 'live'");
  });
});

describe('sambo', () => {
  const { ko } = catIds('sambo');

  it('a whole bout: activity, points and warnings from the keyboard, a hold ended by the timekeeper, a win by 8 points, corrected by hand', async () => {
    await start('sambo', { disc: 'combat' });
    await expect.poll(() => text(panel, '.mat-tab.on')).toBe('Ковёр 1');
    await call(panel, ko, 'm1');
    await untilBoard(panel, "s && s.matchId === 'm1' && s.sport === 'sambo'");

    // Activity: given to red, blue's button is disabled; red may take it back after a point.
    await panel.click('.side-a [data-act="sc"][data-k="act"]');
    await untilBoard(panel, "s && s.activity === 'a'");
    await expect.poll(() => panel.isDisabled('.side-b [data-act="sc"][data-k="act"]')).toBe(true);
    await press(panel, ['Space', 'z', 'v', '.']);
    let s = await boardOf(panel);
    expect(s.score.a).toMatchObject({ p4: 1, w: 1 });
    expect(s.score.b).toMatchObject({ w: 1 });
    await expect.poll(() => text(panel, '.side-a [data-act="sc"][data-k="act"]')).toBe('Снять активность');
    await expect.poll(() => panel.isDisabled('.side-a [data-act="sc"][data-k="act"]')).toBe(false);
    await expect.poll(() => panel.isDisabled('.side-b [data-act="sc"][data-k="act"]')).toBe(true);
    await expect.poll(() => text(panel, '.side-a .vals')).toContain('П-1');

    // A hold of more than 10 s, ended with "Стоп удержание": 2 points.
    await panel.click('.side-a [data-act="osae"]');
    await expect.poll(() => panel.isDisabled('.side-b [data-act="osae"]')).toBe(true);
    await panel.waitForTimeout(10_300);
    await expect.poll(() => text(panel, '#pnlHolds')).toMatch(/^Удержание красный: 1\d с$/);
    await panel.click('[data-act="toketa"]');
    s = await untilBoard(panel, 's && !s.osae.side');
    expect(s.score.a).toMatchObject({ hold: 2, h2: 1 });
    expect(s.phase).toBe('live');

    // 4 + 2 + 2 = 8 points ahead: the bout ends by itself.
    await press(panel, ['x']);
    s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s).toMatchObject({ winner: 'a', winType: 'adv' });
    // Corrected and finished by hand: the leader and his way of winning are offered.
    await panel.click('[data-act="reopen"]');
    await untilBoard(panel, "s && s.phase === 'paused' && !s.winner");
    await panel.click('[data-act="manual"]');
    await panel.waitForSelector('#modal form[data-submit="saveFinish"]');
    expect(await panel.isChecked('#modal input[name="winpick"][value="a"]')).toBe(true);
    expect(await panel.inputValue('#modal select[name="type"]')).toBe('adv');
    await panel.selectOption('#modal select[name="type"]', 'points');
    await panel.click('#modal button[type="submit"]');
    s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s).toMatchObject({ winner: 'a', winType: 'points' });
    await panel.click('[data-act="commit"]');
    s = await untilBoard(panel, "s && s.matchId === 'm2'");
    expect(s.phase).toBe('ready');
    await untilOn(second, ko, 'm1', 'done');
    expect((await categoryOn(second, ko)).m1!.res).toMatchObject({ win: 'a', type: 'points', a: { p4: 1, p2: 1, hold: 2, w: 1 } });
  });
});

describe('games', () => {
  const { ko } = catIds('games');

  it('every letter key gives a point, penalties by the buttons, three points end the first stage early', async () => {
    await start('games');
    await call(panel, ko, 'm1');
    await untilBoard(panel, "s && s.matchId === 'm1' && s.sport === 'games'");
    await press(panel, ['Space', 'z', ',']);
    expect((await boardOf(panel)).score).toEqual({ a: { p: 1, w: 0 }, b: { p: 1, w: 0 } });
    // Blue's second penalty gives red a point.
    await panel.click('.side-b [data-act="sc"][data-k="w"][data-d="1"]');
    await panel.click('.side-b [data-act="sc"][data-k="w"][data-d="1"]');
    await expect.poll(() => text(panel, '.side-b [data-act="sc"][data-k="w"][data-d="1"]')).toBe('Предупреждение (2П)');
    await expect.poll(() => text(panel, '.side-a .val.big')).toContain('2');
    // The penalty position of the keyboard is a point in the games: red's third, an early win.
    await press(panel, ['v']);
    const s = await untilBoard(panel, "s && s.phase === 'end'");
    expect(s).toMatchObject({ winner: 'a', winType: 'early', score: { a: { p: 2 }, b: { p: 1, w: 2 } } });
    await panel.click('[data-act="commit"]');
    expect(await untilBoard(panel, "s && s.matchId === 'm2'")).toMatchObject({ phase: 'ready', sport: 'games' });
    await untilOn(second, ko, 'm1', 'done');
    expect((await categoryOn(second, ko)).m1!.res).toMatchObject({ win: 'a', type: 'early' });
  });
});

describe('two panels of one mat', () => {
  it('a second tab, and a second device, on the same mat show the warning on both', async () => {
    const twin = (p: Page) => p.waitForSelector('#pnlTwin', { timeout: 10_000 });
    const tab = await openApp(hall.context, `${hall.server.url}/#tatami-1`);
    await twin(tab);
    await twin(panel);
    await expect.poll(() => text(panel, '#pnlTwin')).toMatch(/^Внимание: этот ковёр открыт ещё на одном пульте/);
    await tab.close();
    await panel.bringToFront();
    await panel.waitForSelector('#pnlTwin', { state: 'detached', timeout: 10_000 });

    const other = await launchChromium();
    try {
      const device = await openApp(other.context, `${hall.server.url}/#tatami-1`);
      await twin(device);
      await twin(panel);
      // Another mat is no twin.
      await device.click('.mat-tab[data-t="2"]');
      await device.waitForSelector('#pnlTwin', { state: 'detached', timeout: 10_000 });
      await panel.waitForSelector('#pnlTwin', { state: 'detached', timeout: 10_000 });
    } finally {
      await other.close();
    }
  });
});
