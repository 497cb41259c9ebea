// The two sambo systems by points (elimination after six penalty points, after two defeats): a
// table per subgroup, then the bouts round by round with the subgroups side by side.
import { JE, html, join, type Bout, type SafeHtml } from '../../foundation';
import { clubLine, type PointsStat, type ViewCtx } from './context';
import { boxRow } from './groups';
import { placesBlock } from './places';
import { decimal } from './texts';

const roundOf = (b: Bout): number => (typeof b.round === 'number' ? b.round : 0);

function standing(v: ViewCtx, s: PointsStat, place: number | undefined, finished: boolean): SafeHtml {
  if (place && finished) return html`<span class="chip ok">${`${place}-е место`}</span>`;
  if (s.out) return html`<span class="chip">${`выбыл в ${s.out}-м круге`}</span>`;
  return html`<span class="chip warn">борется</span>`;
}

function subgroupTable(v: ViewCtx, key: string, list: readonly PointsStat[], two: boolean, pen6: boolean): SafeHtml {
  const p = JE().computePlaces(v.cat, v.settings);
  const place = new Map(p.rows.map((r) => [r.id, r.place]));
  const rows = list.map((s) => {
    const club = clubLine(v.athletes[s.id]);
    const who = html`<span class="gt-name">${v.name(s.id)}</span>${club ? html`<small>${club}</small>` : ''}`;
    if (v.blank) return html`<tr data-key="${`pt-${s.id}`}"><td class="n">${s.n}</td><td class="gt-who">${who}</td></tr>`;
    return html`<tr data-key="${`pt-${s.id}`}"><td class="n">${s.n}</td><td class="gt-who">${who}</td><td class="n">${s.win + s.loss}</td><td class="n">${s.win}</td><td class="n">${decimal(
      s.pen,
    )}</td><td>${standing(v, s, place.get(s.id), p.finished)}</td></tr>`;
  });
  const head = v.blank
    ? html`<tr><th class="n">№</th><th>Спортсмен</th></tr>`
    : html`<tr><th class="n">№</th><th>Спортсмен</th><th class="n">Схваток</th><th class="n">Побед</th><th class="n">${pen6 ? 'Штрафные' : 'Очки'}</th><th>Положение</th></tr>`;
  return html`<div class="gt" data-group="${key}">${two ? html`<h3>${`Подгруппа ${JE().groupLetter(key)}`}</h3>` : ''}<table class="ptable"><thead>${head}</thead><tbody>${rows}</tbody></table></div>`;
}

/** Members of each subgroup in number order, with their statistics. */
function subgroups(v: ViewCtx, stats: readonly PointsStat[]): [string, PointsStat[]][] {
  const byId = new Map(stats.map((s) => [s.id, s]));
  const slots = Array.isArray(v.cat.slots) ? v.cat.slots : [];
  const pg = v.cat.pgroups ?? {};
  return Object.keys(pg)
    .sort()
    .map((k): [string, PointsStat[]] => {
      const list: PointsStat[] = [];
      for (const i of pg[k] ?? []) {
        const s = byId.get(slots[i] as string);
        if (s && !list.includes(s)) list.push(s);
      }
      return [k, list.sort((x, y) => x.n - y.n)];
    });
}

function roundsHtml(v: ViewCtx, bouts: readonly Bout[], keys: readonly string[], stage: string): SafeHtml {
  const byes = Array.isArray(v.cat.byes) ? v.cat.byes : [];
  const rounds = [...new Set(bouts.filter((b) => b.stage === stage).map(roundOf))].sort((x, y) => x - y);
  const two = keys.length > 1;
  return join(
    rounds.map((n) => {
      const cols = keys.map((k) => {
        const list = bouts.filter((b) => b.stage === stage && roundOf(b) === n && (b.group ?? keys[0]) === k);
        const free = byes.filter((b) => b && b.round === n && (b.group ?? keys[0]) === k).map((b) => v.name(b.id));
        if (!list.length && !free.length) return html``;
        return html`<div class="sub">${two ? html`<h5>${`Подгруппа ${JE().groupLetter(k)}`}</h5>` : ''}${boxRow(v, list)}${
          free.length ? html`<p class="mute small">${`Свободен: ${free.join(', ')}`}</p>` : ''
        }</div>`;
      });
      return html`<div class="round"><h4>${`${n}-й круг`}</h4><div class="subs">${cols}</div></div>`;
    }),
  );
}

/** The whole view of a `pen6` or `lose2` category. */
export function pointsView(v: ViewCtx): SafeHtml {
  const je = JE();
  const pen6 = v.cat.system === 'pen6';
  const stats = pen6 ? je.pen6Stat(v.cat, v.settings) : je.lose2Stat(v.cat, v.settings);
  const subs = subgroups(v, stats);
  const keys = subs.map(([k]) => k);
  const tables = subs.map(([k, list]) => subgroupTable(v, k, list, subs.length > 1, pen6));
  if (v.blank) return html`<div class="gts">${tables}</div>`;
  const bouts = v.r.bouts;
  const stage = pen6 ? 'pen6' : 'lose2';
  const groupFinals = bouts.filter((b) => b.stage === 'lose2g');
  const finals = bouts.filter((b) => b.stage !== stage && b.stage !== 'lose2g');
  const left = html`<h3>Схватки</h3>${roundsHtml(v, bouts, keys, stage)}${
    groupFinals.length ? html`<div class="round"><h4>Групповые финалы</h4>${boxRow(v, groupFinals)}</div>` : ''
  }${finals.length ? html`<div class="round"><h4>Финальная часть</h4>${boxRow(v, finals)}</div>` : ''}`;
  return html`<div class="gts">${tables}</div><div class="bouts-and-places"><div class="bouts">${left}</div>${placesBlock(
    v,
    'Места определятся после финальных схваток.',
  )}</div>`;
}
