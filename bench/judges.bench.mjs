#!/usr/bin/env node
// How fast the judges' panel and the award group answer, in Chromium against the real hall
// server: a tournament of 4,000 athletes in 150 drawn categories on 8 mats, a third of the bouts
// fought (every seventh category to the end), and a panel of 60 judges. Each figure runs from
// the user's event to the first frame drawn after it, measured in the page; then TRACED rounds
// under a Chromium trace split into script, style, layout and paint (bench/page-trace.mjs), and
// with PROFILE=1 the script functions that took most of one more round.
//
//   node bench/judges.bench.mjs   (HALL_SERVER, PAGE, ROUNDS, TRACED and PROFILE may be set)
import { launchChromium } from '../tests/e2e/chromium.mjs';
import { fmt, pct, startServer } from './page-server.mjs';
import { profiled, traced } from './page-trace.mjs';

const ROUNDS = Number(process.env.ROUNDS || 20);
const TRACED = Number(process.env.TRACED ?? 3);
const PROFILE = !!process.env.PROFILE;

/**
 * A judo tournament of `total` athletes in `cats` categories of one age group: one category of
 * 64, the others of sizes from 2 to 40 (as a tournament has them), clubs spread over 40.
 */
async function seed(page, total, cats) {
  await page.evaluate(
    async ([total, cats]) => {
      const j = window.__judo;
      const JE = window.JE;
      const year = new Date().getFullYear();
      for (const id of Object.keys(j.state.cats)) await j.store.del('cats', id);
      const old = Object.keys(j.state.athletes);
      await j.store.batch('Замер', old.map((id) => () => j.store.del('athletes', id)));
      const base = JE.DEFAULT_SETTINGS(year, 'judo');
      const s = { ...base, ...(j.state.settings ?? {}), ages: base.ages, tatami: 8, name: 'Замер', date: `${year}-06-01` };
      await j.store.set('meta', 'settings', s);
      const age = s.ages.find((g) => g.id === 'u15') ?? s.ages[0];
      const by = age.y1;
      let x = 4242;
      const rnd = (k) => {
        x = (x * 1103515245 + 12345) % 2147483648;
        return x % k;
      };
      const sizes = [64];
      let left = total - 64;
      for (let c = 1; c < cats; c++) {
        const n = c === cats - 1 ? left : Math.max(2, Math.min(40, Math.round(left / (cats - c)) + rnd(9) - 4));
        sizes.push(n);
        left -= n;
      }
      const sur = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков', 'Фёдоров', 'Морозов'];
      const given = ['Иван', 'Пётр', 'Сергей', 'Андрей', 'Алексей', 'Дмитрий', 'Максим', 'Артём'];
      const docs = [];
      sizes.forEach((n, c) => {
        const g = c % 2 ? 'f' : 'm';
        const w = String(20 + c);
        for (let i = 0; i < n; i++) {
          docs.push({
            id: `z${c}x${i}`, name: `${sur[rnd(sur.length)]}${g === 'f' ? 'а' : ''} ${given[rnd(given.length)]} ${i}`, dob: `${by}-03-03`, by, g,
            decl: w, club: `СШ №${1 + rnd(40)}`, region: '', coach: '', rank: '1 юн.', ias: '', level: '', age: age.id, kg: 20 + c, cat: w, status: 'ok',
          });
        }
      });
      await j.store.batch('Замер', docs.map((d) => () => j.store.set('athletes', d.id, d)));
    },
    [total, cats],
  );
  await page.waitForFunction((n) => Object.keys(window.__judo.state.athletes).length >= n, total, { timeout: 120_000 });
}

/** Draws every category with the draw screen's button, then fights a third of the bouts (every seventh category whole). */
async function drawAndFight(page) {
  await go(page, '#setki', 'table.cats');
  await page.click('[data-act="drawAll"]');
  await page.waitForFunction(() => /^Жеребьёвка проведена/.test(document.getElementById('toast')?.textContent ?? ''), null, { timeout: 120_000 });
  await page.evaluate(async () => {
    const j = window.__judo;
    const JE = window.JE;
    const s = JE.effectiveSettingsOf(j.state.settings);
    const docs = [];
    for (const c of Object.values(j.state.cats)) {
      let cat = c;
      const total = (cat.matches ?? []).length;
      const n = docs.length % 7 === 0 ? total : Math.floor(total / 3);
      for (let k = 0; k < n; k++) {
        const r = JE.resolver(cat, s);
        const b = r.bouts.find((m) => r.st[m.id].status === 'ready');
        if (!b) break;
        const st = r.st[b.id];
        const res = { aId: st.a, bId: st.b, win: k % 2 ? 'b' : 'a', type: 'ippon', a: { i: 1 }, b: {}, sec: 90, gs: false, at: Date.now(), tatami: cat.tatami };
        cat = JE.categoryForSave({ ...cat, matches: cat.matches.map((m) => (m.id === b.id ? { ...m, res } : m)) }, s);
      }
      docs.push(cat);
    }
    await j.store.batch('Замер', docs.map((d) => () => j.store.set('cats', d.id, d)));
  });
}

async function installTimer(page) {
  await page.evaluate(() => {
    const turn = () => new Promise((r) => setTimeout(r, 0));
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    window.__timed = async (fn) => {
      performance.mark('zt-t0');
      const t0 = performance.now();
      fn();
      await turn();
      await turn();
      await frame();
      await turn();
      const ms = performance.now() - t0;
      performance.mark('zt-t1');
      return ms;
    };
  });
}

async function go(page, hash, selector) {
  await page.evaluate((h) => {
    document.activeElement?.blur?.();
    location.hash = h;
  }, hash);
  await page.waitForSelector(selector, { timeout: 60_000 });
}

async function measure(label, once) {
  const xs = [];
  for (let i = 0; i < ROUNDS; i++) xs.push(await once(i));
  console.log(`  ${label} (${ROUNDS}×): median ${fmt(pct(xs, 50))}, p95 ${fmt(pct(xs, 95))}, max ${fmt(Math.max(...xs))}`);
  if (!cdp) return;
  const ts = [];
  for (let i = 0; i < TRACED; i++) ts.push(await traced(cdp, () => once(ROUNDS + i)));
  if (TRACED) {
    const med = (k) => pct(ts.map((t) => t[k]), 50).toFixed(1);
    console.log(
      `    in the page, thread ms (median of ${TRACED}): script ${med('script')} + style ${med('style')} + layout ${med('layout')} + paint ${med('paint')} + other ${med('other')} = ${med('total')}`,
    );
  }
  if (PROFILE) {
    const p = await profiled(cdp, () => once(ROUNDS + TRACED));
    console.log(`    script by own time, one round: ${p.rows.map(([n, t]) => `${n} ${t.toFixed(1)}`).join('; ')}`);
  }
}

let cdp = null;

/** 60 judges of 12 organisations, the chief officials first. */
async function judges(page) {
  await page.evaluate(async () => {
    const j = window.__judo;
    const roles = ['Руководитель ковра', 'Арбитр', '', 'Судья-секундометрист', ''];
    const list = [
      { id: 'jchief', name: 'Главный Пётр Петрович', role: 'Главный судья соревнований', cat: 'ВК', city: 'Тула', org: 'Федерация' },
      { id: 'jsec', name: 'Секретарь Анна Ивановна', role: 'Главный секретарь', cat: '1К', city: 'Тула', org: 'Федерация' },
    ];
    for (let i = 0; i < 58; i++) list.push({ id: `j${String(i).padStart(9, '0')}`, name: `Судья${i} Иван Иванович`, role: roles[i % 5], cat: ['ВК', '1К', '2К', '3К', ''][i % 5], city: 'Тула', org: `СШ №${i % 12}` });
    await j.store.set('meta', 'settings', { ...j.state.settings, judges: list, judge: list[0].name, secretary: list[1].name });
  });
}

async function main() {
  const server = await startServer();
  const chrome = await launchChromium({ viewport: { width: 1366, height: 768 } });
  try {
    const page = await chrome.context.newPage();
    cdp = await chrome.context.newCDPSession(page);
    page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
    await page.goto(`${server.url}/#turnir`);
    await page.waitForFunction(() => !!window.__judo?.store && !!document.querySelector('#top .nav'));
    await installTimer(page);
    await seed(page, 4000, 150);
    await drawAndFight(page);
    await judges(page);
    const bouts = await page.evaluate(() => Object.values(window.__judo.state.cats).reduce((n, c) => n + (c.matches ?? []).length, 0));
    console.log(`tournament of 4000 athletes, 150 categories, ${bouts} bouts, 8 mats, 60 judges; viewport 1366×768`);

    await measure('open «Судьи»', async () => {
      await go(page, '#turnir', '.turnir-tiles');
      return page.evaluate(() => window.__timed(() => document.querySelector('#top .nav[data-r="sudi"]').click()));
    });
    await go(page, '#sudi', '#crewBlock');
    await page.click('[data-act="crewAuto"]');
    await page.waitForFunction(() => /^Судьи расставлены/.test(document.getElementById('toast')?.textContent ?? ''));
    await measure('choose a judge for a crew place (moved from another mat)', (i) =>
      page.evaluate((k) => {
        const sel = `select[data-chg="crewSet"][data-m="${1 + (k % 8)}"][data-k="side"][data-i="0"]`;
        // Touching the place fills its list; then the choice.
        document.querySelector(sel).dispatchEvent(new Event('focusin', { bubbles: true }));
        const el = document.querySelector(sel);
        const opts = [...el.options].filter((o) => o.value && !o.selected);
        el.value = opts[k % opts.length].value;
        return window.__timed(() => el.dispatchEvent(new Event('change', { bubbles: true })));
      }, i),
    );
    await measure('touch a crew place (its list filled with every judge)', (i) =>
      page.evaluate((k) => {
        const el = document.querySelector(`select[data-chg="crewSet"][data-m="${1 + (k % 8)}"][data-k="ref"][data-i="${k % 2}"]`);
        return window.__timed(() => el.dispatchEvent(new Event('focusin', { bubbles: true })));
      }, i),
    );
    await measure('open the referees of finals (every final and bronze bout)', async () => {
      if (await page.$('#finalsCard')) await page.click('#judgesCard [data-act="finalsToggle"]');
      await page.waitForSelector('#finalsCard', { state: 'detached' });
      return page.evaluate(() => window.__timed(() => document.querySelector('#judgesCard [data-act="finalsToggle"]').click()));
    });
    await measure('open «Награждение»', async () => {
      await go(page, '#turnir', '.turnir-tiles');
      return page.evaluate(() => window.__timed(() => document.querySelector('#top .nav[data-r="nagrada"]').click()));
    });
    await go(page, '#nagrada', '#dipBlock');
    await measure('mark a category awarded, then take it back', (i) =>
      page.evaluate((k) => {
        const b = k % 2 === 0 ? document.querySelector('[data-act="awardDone"]') : document.querySelector('[data-act="awardUndo"]');
        return window.__timed(() => b.click());
      }, i),
    );
    await measure('tick an athlete off the diplomas', () => page.evaluate(() => window.__timed(() => document.querySelector('input[data-chg="dipPick"]').click())));
  } finally {
    await chrome.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
