#!/usr/bin/env node
// A whole tournament day played against the real hall server, the way a hall plays it: the roster
// written as an import writes it, everyone weighed in on a scales device, every category drawn
// and spread over the mats, then each mat's panel (another computer, through the relay), its
// scoreboard and its supervisor's screen, two information boards, the head judge, the award group,
// the secretariat and a crowd of waiting devices on the change feed; the panels fight every bout
// from the keyboard until every category is finished and awarded; the results, the site files and
// the history entry are made. Meanwhile the server may be killed and started again, one panel
// reloaded in the middle of a bout and one scoreboard cut off the network. At the end the data
// file and the saved documents alone are checked, and the figures printed.
//
//   node bench/rehearsal/rehearsal.mjs     (see bench/rehearsal/README.md for the settings)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, LAUNCH_ARGS } from '../../tests/e2e/chromium.mjs';
import { checkDay, readDataFile } from './checks.mjs';
import { startFeed, writeKey } from './feed.mjs';
import { grant, newJournal, openDevice, waitApp } from './pages.mjs';
import { startRelay } from './relay.mjs';
import { startHall } from './server.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const FULL_DAY = { mats: 4, athletes: 400, devices: 200, kill: true, reloadPanel: true, cutTabloMs: 10_000 };

/** The percentile `p` of `xs` (nearest rank). */
export function pct(xs, p) {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil((p / 100) * s.length) - 1))];
}

/** A fixed strength per athlete: the stronger one always wins, so no pool ends in a circle. */
function strength(id) {
  let h = 2166136261;
  for (const ch of id) h = Math.imul(h ^ ch.charCodeAt(0), 16777619) >>> 0;
  return h;
}

/**
 * Settings of this year's judo on `mats` mats and an entry list of `n` athletes in up to four age groups,
 * not yet weighed; returns the weight each athlete will show on the scales.
 */
async function writeRoster(main, mats, n) {
  return main.evaluate(
    async ([mats, n]) => {
      const j = window.__judo;
      const E = window.JE;
      const year = new Date().getFullYear();
      const base = E.DEFAULT_SETTINGS(year, 'judo');
      // Short bouts; the panels decide every bout by ippon long before the time is up.
      const ages = base.ages.map((g) => ({ ...g, time: 60, gs: 0 }));
      const groups = ages.filter((g) => typeof g.y1 === 'number' && (g.m?.length || g.f?.length)).slice(0, Math.max(1, Math.min(4, Math.round(n / 100))));
      const settings = {
        ...(j.state.settings ?? {}), ...base, ages, name: 'Первенство области (репетиция)', place: 'Тула, ДС «Арена»', date: `${year}-06-01`,
        tatami: mats, tatamiSet: true, minRest: 0,
      };
      await j.store.set('meta', 'settings', settings);
      const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов', 'Волков', 'Лебедев'];
      const male = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём', 'Илья', 'Кирилл'];
      const female = ['Анна', 'Мария', 'Дарья', 'Полина', 'Софья', 'Алиса', 'Ксения', 'Виктория'];
      const fathers = [['Андреевич', 'Андреевна'], ['Сергеевич', 'Сергеевна'], ['Игоревич', 'Игоревна'], ['Олегович', 'Олеговна'], ['Петрович', 'Петровна'], ['Ильич', 'Ильинична']];
      const clubs = ['СШ «Динамо» Тула', 'Клуб «Спарта»', 'СШОР № 3', 'Клуб «Олимп»', 'СШ «Локомотив»', 'Клуб «Север»', 'СШ «Торпедо»'];
      let x = 20261219;
      const rnd = (k) => ((x = (x * 1103515245 + 12345) % 2147483648), x % k);
      const kgOf = {};
      const docs = [];
      for (let i = 0; i < n; i++) {
        const g = groups[i % groups.length];
        const sex = g.f?.length && (!g.m?.length || rnd(3) === 0) ? 'f' : 'm';
        const weights = g[sex];
        const w = weights[rnd(weights.length)];
        const top = Number.parseFloat(w);
        const kg = w.endsWith('+') ? top + 1 + rnd(8) : top - 0.5 - rnd(2);
        const by = Math.min(g.y1, g.y2) + rnd(Math.abs(g.y2 - g.y1) + 1);
        const id = `r${String(i).padStart(4, '0')}`;
        // Every name once in a few hundred: the lists are read by people.
        const given = sex === 'f' ? female[Math.floor(i / sur.length) % female.length] : male[Math.floor(i / sur.length) % male.length];
        const surname = sur[i % sur.length] + (sex === 'f' ? 'а' : '');
        const father = fathers[Math.floor(i / (sur.length * 8)) % fathers.length];
        kgOf[id] = kg;
        docs.push({
          id, name: `${surname} ${given} ${father[sex === 'f' ? 1 : 0]}`, dob: `${by}-0${1 + rnd(9)}-1${rnd(9)}`, by, g: sex, decl: w,
          club: clubs[rnd(clubs.length)], region: 'Тульская область', coach: 'Тренеров Т. Т.', rank: '1 юн.', ias: '', level: '',
          age: E.ageGroupFor(settings, by, year), kg: null, cat: null, status: 'reg',
        });
      }
      await j.store.batch('Импорт', docs.map((d) => () => j.store.set('athletes', d.id, d)));
      return kgOf;
    },
    [mats, n],
  );
}

/**
 * Types every weight on the scales device: after Enter the cursor is in the next athlete's field;
 * where it is not (the weighed row left the list), the first field still empty is clicked.
 */
async function weighEveryone(scales, kgOf) {
  const p = scales.page;
  await p.waitForSelector('input[data-kg]', { timeout: 30_000 });
  const done = new Set();
  const lost = [];
  for (let guard = 0; guard < Object.keys(kgOf).length * 3 && done.size < Object.keys(kgOf).length; guard++) {
    let id = await p.evaluate(() => document.activeElement?.dataset?.kg ?? null);
    if (!id || !(id in kgOf) || done.has(id)) {
      id = await p.evaluate(
        (skip) => [...document.querySelectorAll('input[data-kg]')].find((el) => !el.value && !skip.includes(el.dataset.kg))?.dataset.kg ?? null,
        [...done],
      );
      if (!id || !(id in kgOf)) break;
      if (done.size) lost.push(done.size);
      await p.click(`input[data-kg="${id}"]`);
    }
    await p.keyboard.type(String(kgOf[id]).replace('.', ','));
    await p.keyboard.press('Enter');
    done.add(id);
  }
  return { typed: done.size, lost };
}

/** The weighed athletes as the server holds them. */
async function serverDocs(url) {
  const r = await fetch(`${url}/api/changes?since=-1`);
  return (await r.json()).full;
}

async function until(what, fn, timeoutMs = 60_000, everyMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

/** Answers a confirmation if the page asks one. */
async function confirmIfAsked(page, ms = 1500) {
  const ask = await page.waitForSelector('#modal [data-act="askYes"]', { timeout: ms }).catch(() => null);
  if (ask) await ask.click();
}

/** Saves what `click` makes the page download into `dir`; returns its path. */
async function download(page, click, dir) {
  const [d] = await Promise.all([page.waitForEvent('download', { timeout: 60_000 }), click()]);
  const file = path.join(dir, d.suggestedFilename());
  await d.saveAs(file);
  return file;
}

/** The mat's state as its panel holds it: the bout on the mat, whether anything is left to call. */
function panelState(page, mat) {
  return page.evaluate((m) => {
    const j = window.__judo;
    const E = window.JE;
    const s = j.state.tatami[`t${m}`] ?? null;
    const eff = E.effectiveSettingsOf(j.state.settings, null);
    let left = 0;
    for (const c of Object.values(j.state.cats)) {
      if (c.tatami !== m || !Array.isArray(c.matches)) continue;
      const r = E.resolver(c, eff);
      for (const b of c.matches) if (r.st[b.id] && r.st[b.id].status !== 'done' && r.st[b.id].status !== 'bye' && r.st[b.id].status !== 'void') left++;
    }
    return {
      board: s && { phase: s.phase, bout: `${s.catId}|${s.matchId}`, a: s.a?.id, b: s.b?.id },
      call: !!document.querySelector('#pnlQueue [data-act="load"]'),
      commit: !!document.querySelector('[data-act="commit"]'),
      left,
      offline: !!j.store.fail,
    };
  }, mat);
}

/**
 * Fights every bout of `mat` from its panel: the clock started, a waza-ari to the weaker side now
 * and then, ippon to the stronger, the result committed; `hooks.midBout` runs once a bout is on.
 */
async function fightMat(dev, mat, day) {
  let fought = 0;
  let idle = 0;
  // A press or click the page has not answered is made again; a mat stuck a minute in one state stops the day.
  let same = { k: '', since: Date.now() };
  const settle = (fn, arg) => dev.page.waitForFunction(fn, arg, { timeout: 5_000, polling: 20 }).then(() => true, () => false);
  for (;;) {
    const page = dev.page;
    const st = await panelState(page, mat).catch(() => null);
    if (!st) {
      await sleep(200);
      continue;
    }
    const k = `${st.board?.bout}|${st.board?.phase}|${st.call}|${st.left}`;
    if (k !== same.k) same = { k, since: Date.now() };
    else if (Date.now() - same.since > 60_000) throw new Error(`mat ${mat} stuck for a minute: ${JSON.stringify(st)}`);
    if (st.board && st.board.phase === 'ready') {
      await page.keyboard.press('Space');
      if (fought % 3 === 1) await page.keyboard.press(strength(st.board.a) > strength(st.board.b) ? 'm' : 'x');
      await day.midBout(dev, mat, st.board.bout);
      continue;
    }
    if (st.board && (st.board.phase === 'live' || st.board.phase === 'paused')) {
      if (st.board.phase === 'paused') await page.keyboard.press('Space');
      await page.keyboard.press(strength(st.board.a) > strength(st.board.b) ? 'z' : 'n');
      await settle((m) => window.__judo.state.tatami[`t${m}`]?.phase === 'end', mat);
      continue;
    }
    if (st.board && st.board.phase === 'end') {
      if (!(await page.click('[data-act="commit"]', { timeout: 5_000 }).then(() => true, () => false))) continue;
      // The panel calls the next pair at once; a panel still showing the bout just recorded is
      // waited for a while before its timekeeper would press again.
      const gone = ([m, b]) => {
        const s = window.__judo.state.tatami[`t${m}`];
        return !s || `${s.catId}|${s.matchId}` !== b;
      };
      if (!(await settle(gone, [mat, st.board.bout]))) {
        const healed = await dev.page.waitForFunction(gone, [mat, st.board.bout], { timeout: 20_000, polling: 50 }).then(() => true, () => false);
        day.note(`panel ${mat} ${healed ? 'showed the recorded bout for more than 5 s' : 'still shows the recorded bout after 25 s'}: ${st.board.bout}`);
        day.reshown.push(`panel ${mat}: ${st.board.bout}`);
        if (!healed) continue;
      }
      fought++;
      day.done++;
      await day.afterBout();
      continue;
    }
    if (st.board && st.board.phase === 'decision') throw new Error(`mat ${mat}: a bout waits for a decision: ${st.board.bout}`);
    if (st.call) {
      if (await page.click('#pnlQueue [data-act="load"]', { timeout: 5_000 }).then(() => true, () => false)) {
        await settle((m) => !!window.__judo.state.tatami[`t${m}`], mat);
      }
      continue;
    }
    if (st.left === 0) return fought;
    if (++idle % 100 === 0) day.log(`  mat ${mat}: nothing to call, ${st.left} bouts left${st.offline ? ' (offline)' : ''}`);
    await sleep(100);
  }
}

/** Marks every finished category awarded on the award group's device, until `done()` says stop. */
async function awardAll(dev, done) {
  let marked = 0;
  for (;;) {
    const p = dev.page;
    const btn = await p.$('.ng-ready [data-act="awardDone"]').catch(() => null);
    if (btn) {
      const cat = await btn.evaluate((b) => b.closest('[data-cat]')?.dataset.cat ?? '').catch(() => '');
      await btn.click().catch(() => {});
      await p
        .waitForFunction((c) => !document.querySelector(`.ng-ready[data-cat="${c}"]`), cat, { timeout: 10_000, polling: 50 })
        .catch(() => {});
      marked++;
      continue;
    }
    if (await done()) return marked;
    await sleep(500);
  }
}

/** The JavaScript heap a page holds after a collection, and its element count. */
async function pageMemory(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    await cdp.send('Performance.enable');
    const m = await cdp.send('Performance.getMetrics');
    const nodes = m.metrics.find((x) => x.name === 'Nodes')?.value ?? 0;
    return { heapMb: heap.usedSize / 1048576, nodes };
  } finally {
    await cdp.detach().catch(() => {});
  }
}

/**
 * Plays the day. Options: mats, athletes, devices (waiting feed clients), kill (SIGKILL and
 * restart once at half the bouts), reloadPanel, cutTabloMs (0: none), bin, page, out (folder for
 * the documents), log (a function for progress lines). Returns { figures, checks, errors }.
 */
export async function runRehearsal(o = {}) {
  const opt = { ...FULL_DAY, log: console.log, ...o };
  const log = opt.log;
  const bin = opt.bin ?? process.env.HALL_SERVER ?? path.join(root, 'build/native/hall-server/server-zala');
  const pageFile = opt.page ?? process.env.PAGE ?? path.join(root, 'build/client/index.html');
  const out = opt.out ?? fs.mkdtempSync(path.join(os.tmpdir(), 'zt-rehearsal-docs-'));
  fs.mkdirSync(out, { recursive: true });
  const t0 = Date.now();
  const journal = newJournal();
  const hall = await startHall({ bin, page: pageFile });
  const relay = await startRelay(hall.port);
  const browsers = [];
  const launch = async () => {
    const b = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: LAUNCH_ARGS });
    browsers.push(b);
    return b;
  };
  let feed = null;
  const events = [];
  const note = (what) => {
    events.push({ t: Date.now(), what });
    log(`  [${((Date.now() - t0) / 1000).toFixed(0)} s] ${what}`);
  };
  try {
    // Panels in one browser, the scoreboards in two, everything else in a fourth: one browser
    // process drawing many windows would itself be the slowest part of the hall.
    const [bPanels, bBoards, bBoards2, bOthers] = [await launch(), await launch(), await launch(), await launch()];
    const main = await openDevice(bOthers, `${hall.url}/#turnir`, { journal, role: 'secretariat' });
    const kgOf = await writeRoster(main.page, opt.mats, opt.athletes);
    // The server computer records itself as the main computer once there is a tournament.
    await until('the main computer', () => main.page.evaluate(() => !!window.__judo.state.settings?.adminId));
    note(`roster of ${Object.keys(kgOf).length} athletes written`);

    // Weigh-in on the scales device.
    const scales = await openDevice(bOthers, `${relay.url}/#vesy`, { journal, role: 'scales', viewport: { width: 1280, height: 1000 } });
    await grant(main.page, scales, 'vesy');
    const { typed, lost } = await weighEveryone(scales, kgOf);
    await until('every weight on the server', async () => {
      const a = (await serverDocs(hall.url)).athletes ?? {};
      return Object.keys(kgOf).every((id) => typeof a[id]?.kg === 'number');
    }, 60_000).catch(async (e) => {
      const a = (await serverDocs(hall.url)).athletes ?? {};
      const missing = Object.keys(kgOf).filter((id) => typeof a[id]?.kg !== 'number');
      throw new Error(`${e.message}: ${typed} typed, ${missing.length} not weighed (${missing.slice(0, 5).join(', ')})`);
    });
    await scales.context.close();
    note(`${typed} weights typed on the scales ${lost.length ? ` (after Enter the cursor was in no next field ${lost.length} times, after weights ${lost.join(', ')})` : ''}`);

    // The draw of every category, spread over the mats.
    await main.page.evaluate(() => (location.hash = '#setki'));
    await main.page.waitForSelector('[data-act="drawAll"]');
    await main.page.click('[data-act="drawAll"]');
    await confirmIfAsked(main.page);
    const cats = await until(
      'every category drawn and on a mat',
      () =>
        main.page.evaluate((mats) => {
          const j = window.__judo;
          const E = window.JE;
          const eff = E.effectiveSettingsOf(j.state.settings, null);
          const list = E.categoryList(j.state.athletes, j.state.cats, eff);
          const drawn = Object.values(j.state.cats).filter((c) => Array.isArray(c.matches));
          const ok = list.length > 0 && list.every((e) => E.isDrawn(j.state.cats[e.id])) && drawn.every((c) => !c.matches.length || (c.tatami >= 1 && c.tatami <= mats));
          return ok ? drawn.map((c) => ({ id: c.id, tatami: c.tatami, n: c.ath?.length ?? 0, bouts: c.matches.length })) : null;
        }, opt.mats),
      60_000,
    );
    const perMat = Array.from({ length: opt.mats }, (_, i) => cats.filter((c) => c.tatami === i + 1).length);
    note(`${cats.length} categories drawn, ${cats.reduce((s, c) => s + c.bouts, 0)} bouts, per mat ${perMat.join('/')}`);

    // The hall's devices.
    const panels = [];
    const tablos = [];
    const others = [];
    for (let m = 1; m <= opt.mats; m++) {
      const p = await openDevice(bPanels, `${relay.url}/#tatami-${m}`, { journal, role: 'panel', mat: m });
      await grant(main.page, p, `tatami-${m}`);
      await p.page.waitForSelector('#pnlQueue', { timeout: 30_000 });
      panels.push(p);
      tablos.push(await openDevice(m % 2 ? bBoards : bBoards2, `${hall.url}/#tablo-${m}`, { journal, role: 'tablo', mat: m, viewport: { width: 1920, height: 1080 } }));
      others.push(await openDevice(bOthers, `${hall.url}/#ruk-${m}`, { journal, role: 'ruk', mat: m }));
    }
    for (const r of ['#info-1', '#info-2']) others.push(await openDevice(bOthers, `${hall.url}/${r}`, { journal, role: 'info', viewport: { width: 1920, height: 1080 } }));
    others.push(await openDevice(bOthers, `${hall.url}/#glavsud`, { journal, role: 'glavsud' }));
    const award = await openDevice(bOthers, `${relay.url}/#nagrada`, { journal, role: 'nagrada' });
    await grant(main.page, award, 'nagrada');
    feed = startFeed(hall.port, opt.devices);
    await until('the waiting devices', async () => (await feed.waiting()) >= opt.devices, 60_000);
    note(`${panels.length} panels, ${tablos.length} scoreboards, ${others.length + 2} other pages and ${opt.devices} waiting devices open`);

    // The day.
    const totalBouts = cats.reduce((s, c) => s + c.bouts, 0);
    let reloaded = false;
    let killed = !opt.kill;
    let cut = !opt.cutTabloMs;
    let firstMem = null;
    let outage = Promise.resolve();
    const day = {
      done: 0,
      /** Bouts a panel still showed 5 s after recording them. */
      reshown: [],
      log,
      note,
      async midBout(dev, mat) {
        // One panel is reloaded in the middle of a bout: it comes back to the bout as the server holds it.
        if (!reloaded && opt.reloadPanel && mat === 1 && day.done >= 3) {
          reloaded = true;
          await sleep(300);
          await dev.page.reload();
          await waitApp(dev.page);
          await dev.page.waitForFunction((m) => window.__judo.state.tatami[`t${m}`]?.phase === 'live', mat, { timeout: 30_000 });
          note('panel 1 reloaded in the middle of a bout');
        }
      },
      async afterBout() {
        if (!cut && day.done >= totalBouts / 4) {
          cut = true;
          const board = tablos[Math.min(1, tablos.length - 1)];
          note(`scoreboard ${board.mat} off the network for ${opt.cutTabloMs / 1000} s`);
          await board.context.setOffline(true);
          setTimeout(() => {
            board.context.setOffline(false).then(() => note(`scoreboard ${board.mat} back on the network`));
          }, opt.cutTabloMs);
        }
        if (!killed && day.done >= totalBouts / 2) {
          killed = true;
          note('hall server killed (SIGKILL)');
          outage = hall.killAndRestart(1000).then(() => note('hall server started again'));
        }
        if (!firstMem) {
          firstMem = 'taking';
          const finished = await main.page.evaluate(() => {
            const j = window.__judo;
            const eff = window.JE.effectiveSettingsOf(j.state.settings, null);
            return Object.values(j.state.cats).some((c) => c.tatami === 1 && c.matches?.length && window.JE.computePlaces(c, eff).finished);
          });
          if (finished) {
            firstMem = await pageMemory(tablos[0].page);
            note(`first category of mat 1 finished: scoreboard 1 holds ${firstMem.heapMb.toFixed(1)} MB, ${firstMem.nodes} nodes`);
          } else firstMem = null;
        }
      },
    };
    const fightStart = Date.now();
    let fightsOver = false;
    const awarding = awardAll(award, async () => {
      if (!fightsOver) return false;
      const c = (await serverDocs(hall.url).catch(() => ({}))).cats ?? {};
      return Object.values(c).every((x) => !x.matches?.length || typeof x.awarded === 'number');
    });
    const fought = await Promise.all(panels.map((p) => fightMat(p, p.mat, day)));
    fightsOver = true;
    await outage;
    const fightEnd = Date.now();
    note(`every bout fought: ${fought.join(' + ')} = ${fought.reduce((a, b) => a + b, 0)} in ${((fightEnd - fightStart) / 1000).toFixed(0)} s`);
    const awarded = await Promise.race([awarding, sleep(180_000).then(() => -1)]);
    if (awarded < 0) throw new Error('the award group did not get through every category');
    note(`${awarded} categories marked awarded`);
    const lastMem = await pageMemory(tablos[0].page);

    // The documents of the day.
    const p = main.page;
    const files = {};
    await p.evaluate(() => (location.hash = '#itogi'));
    await p.waitForSelector('[data-act="csv"]');
    files.results = await download(p, () => p.click('[data-act="csv"]'), out);
    files.protocol = await download(p, () => p.click('[data-act="protocol"]'), out);
    await p.evaluate(() => (location.hash = '#sayt'));
    await p.waitForSelector('[data-act="siteJson"]:not([disabled])');
    files.siteCsv = await download(p, () => p.click('[data-act="siteCsv"]'), out);
    files.siteJson = await download(p, () => p.click('[data-act="siteJson"]'), out);
    await p.evaluate(() => (location.hash = '#otchet'));
    await p.waitForFunction(() => window.__judo.ui.route === 'otchet');
    await sleep(300);
    const reportBuilt = !(await p.$('#view [data-placeholder]'));
    if (reportBuilt) {
      // The full report set as one file: the print frame the page makes holds it whole.
      await p.evaluate(() => document.querySelectorAll('iframe.doc-print-frame').forEach((f) => f.remove()));
      await p.waitForSelector('[data-act="docPrintAll"]');
      await p.click('[data-act="docPrintAll"]');
      const frame = await p.waitForSelector('iframe.doc-print-frame', { state: 'attached', timeout: 60_000 });
      files.report = path.join(out, (await frame.getAttribute('data-file')) || 'polnyy-otchet.html');
      fs.writeFileSync(files.report, (await frame.getAttribute('srcdoc')) ?? '');
      note('report set made');
    } else note('report set: the screen is not built yet (placeholder)');
    await p.evaluate(() => (location.hash = '#istoriya'));
    await p.waitForSelector('[data-act="histSave"]');
    await p.click('[data-act="histSave"]');
    await p.waitForFunction(() => document.getElementById('toast')?.textContent === 'Турнир сохранён в истории', undefined, { timeout: 30_000 });
    const histDir = path.join(hall.dir, 'arhiv', 'sorevnovaniya');
    files.history = await until(
      'the history file',
      () => fs.existsSync(histDir) && fs.readdirSync(histDir).filter((f) => f.endsWith('.json')).map((f) => path.join(histDir, f))[0],
      30_000,
    );
    note('results, site files and history entry made');

    // Every write must have settled before the data file is read.
    await until('every page to have sent its writes', async () => {
      const counts = await Promise.all([...panels, award, main].map((d) => d.page.evaluate(() => window.__judo.store.pendingCount ?? 0).catch(() => 0)));
      return counts.every((c) => c === 0);
    }, 60_000);
    const feedSeen = await feed.finish();
    feed = null;
    for (const b of browsers) await b.close().catch(() => {});
    browsers.length = 0;
    await hall.stop();
    fs.copyFileSync(hall.dataFile, path.join(out, 'turnir-data.json'));
    fs.copyFileSync(files.history, path.join(out, path.basename(files.history)));
    const wall = Date.now() - t0;

    // Figures.
    const server = hall.figures();
    const sends = new Map();
    for (const w of journal.writes) for (const k of w.keys) if (!sends.has(k)) sends.set(k, w.t);
    const minuteOf = (t) => Math.floor((t - fightStart) / 60_000);
    const perMinute = new Map();
    for (const t of sends.values()) if (t >= fightStart && t <= fightEnd) perMinute.set(minuteOf(t), (perMinute.get(minuteOf(t)) ?? 0) + 1);
    const byWrites = [...perMinute].sort((a, b) => b[1] - a[1]).map(([m]) => m);
    const busiest = byWrites[0] ?? 0;
    // The minute the server was down in (and its devices came back) says how long an outage
    // holds writes, not how fast the hall runs: the busiest minute without it is shown too.
    const killedAt = events.find((e) => e.what.startsWith('hall server killed'))?.t;
    const backAt = events.find((e) => e.what === 'hall server started again')?.t;
    const inOutage = (m) => killedAt !== undefined && fightStart + m * 60_000 <= (backAt ?? killedAt) + 10_000 && fightStart + (m + 1) * 60_000 > killedAt;
    const calm = byWrites.find((m) => !inOutage(m));
    const drawnAt = new Map(journal.drawn.map((d) => [d.bout, d.t]));
    const panelWrites = journal.writes.filter((w) => w.role === 'panel' && w.keys.some((k) => k.startsWith('tatami/')));
    const minuteFigures = (minute) => {
      const fanout = [];
      let followed = 0;
      let missedArrivals = 0;
      for (const [k, t] of sends) {
        if (minuteOf(t) !== minute || t < fightStart) continue;
        const seen = feedSeen.seen.get(k);
        if (!seen) continue;
        followed++;
        missedArrivals += Math.max(0, opt.devices - seen.length);
        for (const a of seen) fanout.push(a - t);
      }
      const pressToBoard = [];
      const pressToSent = [];
      for (const k of journal.keys) {
        if (minuteOf(k.t) !== minute) continue;
        const d = drawnAt.get(k.bout);
        if (d !== undefined && d >= k.t) pressToBoard.push(d - k.t);
        // Of that, the part before the panel's request left: the panel's own answer to the key.
        const w = panelWrites.find((x) => x.mat === k.mat && x.t >= k.t);
        if (w && w.t - k.t < 10_000) pressToSent.push(w.t - k.t);
      }
      return {
        minute: { index: minute, writes: perMinute.get(minute) ?? 0, followed, missedArrivals, outage: inOutage(minute) },
        fanoutMs: { p50: pct(fanout, 50), p99: pct(fanout, 99), max: fanout.reduce((m, x) => Math.max(m, x), -Infinity), n: fanout.length },
        pressToBoardMs: { p50: pct(pressToBoard, 50), p95: pct(pressToBoard, 95), n: pressToBoard.length },
        pressToSentMs: { p50: pct(pressToSent, 50), p95: pct(pressToSent, 95) },
      };
    };
    const top = minuteFigures(busiest);
    const figures = {
      wallS: wall / 1000,
      fightS: (fightEnd - fightStart) / 1000,
      // Bouts as the data file holds their results (a press the driver timed out on still counts).
      bouts: Object.values(readDataFile(hall.dataFile).cats).reduce((n, c) => n + (c.matches ?? []).filter((m) => m.res).length, 0),
      categories: cats.length,
      busiestMinute: top.minute,
      fanoutMs: top.fanoutMs,
      pressToBoardMs: top.pressToBoardMs,
      pressToSentMs: top.pressToSentMs,
      calm: calm !== undefined && calm !== busiest ? minuteFigures(calm) : null,
      server,
      tablo: { first: firstMem && typeof firstMem === 'object' ? firstMem : null, last: lastMem },
      feedReconnects: feedSeen.reconnects,
      netErrors: journal.netErrors,
      load: os.loadavg(),
      reportBuilt,
    };
    // What the pages noted, for a look after the run.
    fs.writeFileSync(path.join(out, 'journal.json'), JSON.stringify({ events, writes: journal.writes, keys: journal.keys, drawn: journal.drawn, errors: journal.errors }));
    const checks = await checkDay({ dataFile: hall.dataFile, files, journal, events });
    if (figures.tablo.first) {
      const grew = figures.tablo.last.heapMb / figures.tablo.first.heapMb - 1;
      checks.push({ name: 'a scoreboard holds no more memory after the day than after the first category (within 20 %)', ok: grew <= 0.2, detail: `${(grew * 100).toFixed(0)} %` });
    }
    checks.push({ name: "after each weight typed the cursor is in the next athlete's field", ok: lost.length === 0, detail: lost.length ? `lost after weights ${lost.join(', ')}` : `${typed} weights` });
    checks.push({ name: 'no panel shows a bout again once it is recorded', ok: day.reshown.length === 0, detail: day.reshown.slice(0, 10).join('; ') });
    checks.push({ name: 'no page logged an error', ok: journal.errors.length === 0, detail: journal.errors.slice(0, 10).join('\n') });
    void writeKey;
    return { figures, checks, errors: journal.errors, events, dir: hall.dir, out };
  } catch (e) {
    // What every page showed when the day broke off, for the one who reads the failure.
    let i = 0;
    for (const b of browsers) {
      for (const c of b.contexts()) {
        for (const pg of c.pages()) await pg.screenshot({ path: path.join(out, `failed-${i++}.png`) }).catch(() => {});
      }
    }
    log(`  screenshots of the pages in ${out}; the pages' errors: ${journal.errors.slice(0, 5).join(' | ') || 'none'}`);
    throw e;
  } finally {
    if (feed) await feed.finish().catch(() => {});
    for (const b of browsers) await b.close().catch(() => {});
    await hall.stop().catch(() => {});
    await relay.close();
  }
}

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : '—');

/** The figures and checks as the closing lines of a run. */
export function report({ figures: f, checks }, opt) {
  const lines = [];
  lines.push(`rehearsal: ${opt.mats} mats, ${opt.athletes} athletes, ${f.categories} categories, ${f.bouts} bouts, ${opt.devices} waiting devices${opt.kill ? ', server killed once' : ''}`);
  lines.push(`  wall time ${f.wallS.toFixed(0)} s (bouts ${f.fightS.toFixed(0)} s); machine load ${f.load.map((x) => x.toFixed(1)).join(' ')}`);
  const minute = (title, m) => {
    lines.push(
      `  ${title} (#${m.minute.index + 1}, ${m.minute.writes} writes${m.minute.outage ? ', the server down and back in it' : ''}): fan-out to all waiting devices p50 ${ms(m.fanoutMs.p50)}, p99 ${ms(m.fanoutMs.p99)}, max ${ms(m.fanoutMs.max)} (${m.fanoutMs.n} arrivals of ${m.minute.followed} writes${m.minute.missedArrivals ? `, ${m.minute.missedArrivals} missed` : ''})`,
    );
    lines.push(`    key press to scoreboard drawn in that minute: p50 ${ms(m.pressToBoardMs.p50)}, p95 ${ms(m.pressToBoardMs.p95)} (${m.pressToBoardMs.n} presses; of that, key to the panel's request sent p50 ${ms(m.pressToSentMs.p50)}, p95 ${ms(m.pressToSentMs.p95)})`);
  };
  minute('busiest minute', { minute: f.busiestMinute, fanoutMs: f.fanoutMs, pressToBoardMs: f.pressToBoardMs, pressToSentMs: f.pressToSentMs });
  if (f.calm) minute('busiest minute without the outage', f.calm);
  lines.push(`  server: RSS peak ${f.server.rssPeakMb.toFixed(1)} MB, mean ${f.server.rssMeanMb.toFixed(1)} MB; CPU ${f.server.cpuS.toFixed(1)} s, ${(f.server.cpuShare * 100).toFixed(1)} % of a core over ${f.server.runs} run(s)`);
  const t = f.tablo;
  lines.push(
    `  scoreboard 1 memory: after the first category ${t.first ? `${t.first.heapMb.toFixed(1)} MB / ${t.first.nodes} nodes` : '—'}, after the day ${t.last.heapMb.toFixed(1)} MB / ${t.last.nodes} nodes`,
  );
  lines.push(`  waiting devices reconnected ${f.feedReconnects} times; the browsers noted ${f.netErrors} refused requests`);
  for (const c of checks) lines.push(`  ${c.ok ? 'ok  ' : 'FAIL'} ${c.name}${c.detail && !c.ok ? `: ${c.detail}` : c.detail ? ` (${c.detail})` : ''}`);
  return lines.join('\n');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const num = (k, d) => (process.env[k] === undefined ? d : Number(process.env[k]));
  const opt = {
    mats: num('MATS', FULL_DAY.mats),
    athletes: num('ATHLETES', FULL_DAY.athletes),
    devices: num('DEVICES', FULL_DAY.devices),
    kill: num('KILL', 1) !== 0,
    reloadPanel: true,
    cutTabloMs: num('CUT_MS', FULL_DAY.cutTabloMs),
    out: process.env.OUT,
  };
  runRehearsal(opt)
    .then((r) => {
      console.log(report(r, opt));
      console.log(`  documents in ${r.out}`);
      process.exit(r.checks.every((c) => c.ok) ? 0 : 1);
    })
    .catch((e) => {
      console.error(e);
      process.exit(1);
    });
}
