// "Кто на каких коврах борется": the team matches per mat in the order of play, each with its mat
// selector and its bouts numbered continuously on that mat.
import { versioned } from '../competition';
import { JE, html, words, type SafeHtml, type ScreenContext } from '../foundation';
import type { TeamEvent, TeamMatchView } from './read';

export const matsActs = { komSpread: 'komSpread' } as const;
export const matsChanges = { komTat: 'komTat' } as const;

const note = (w: ReturnType<typeof words>): string =>
  'Встречи идут в порядке кругов: сначала первый круг, потом утешительные, полуфиналы и финал. ' +
  `Внутри встречи схватки выстраиваются от меньшей весовой категории к большей и нумеруются подряд по ${w.sport === 'judo' ? 'татами' : 'ковру'}. ` +
  `${w.mat} у встречи можно поменять списком справа.`;

const twoWords = (name: unknown): string => String(name ?? '').trim().split(/\s+/).slice(0, 2).join(' ');

function matSelect(m: TeamMatchView, mats: number): SafeHtml {
  const list: [string, string][] = [['0', '—']];
  for (let i = 1; i <= Math.max(mats, m.mat); i++) list.push([String(i), String(i)]);
  return html`<select class="kom-tat" data-chg="${matsChanges.komTat}" data-m="${m.id}" aria-label="${`${words().mat}: встреча № ${m.no}`}">${list.map(
    ([v, t]) => html`<option value="${v}"${v === String(m.mat) ? html` selected` : ''}>${t}</option>`,
  )}</select>`;
}

export function matsCard(ctx: ScreenContext, ev: TeamEvent, shown?: ReadonlySet<string>): SafeHtml {
  if (!ev.cat) return html``;
  const mats = JE().matCount(ctx.settings);
  const w = words();
  const boxes: { mat: number; title: string; items: TeamMatchView[] }[] = [];
  for (let i = 1; i <= mats; i++) boxes.push({ mat: i, title: `${w.mat} ${i}`, items: [] });
  const none = { mat: 0, title: `Без ${w.matGen}`, items: [] as TeamMatchView[] };
  for (const m of ev.order) {
    const box = m.mat ? boxes.find((b) => b.mat === m.mat) : none;
    if (box) box.items.push(m);
    else boxes.push({ mat: m.mat, title: `${w.mat} ${m.mat}`, items: [m] });
  }
  if (none.items.length) boxes.push(none);
  let bouts = 0;
  const boxHtml = (b: (typeof boxes)[number]) => {
    let n = 0;
    const items = b.items.map((m, k) => {
      const na = (m.a && ev.teams.get(m.a)?.name) || '?';
      const nb = (m.b && ev.teams.get(m.b)?.name) || '?';
      const lines = m.a && m.b ? m.lines.filter((l) => l.aId && l.bId && !l.auto) : [];
      const rows = lines.map((l) => {
        n++;
        bouts++;
        const an = twoWords(ctx.state.athletes[l.aId!]?.name);
        const bn = twoWords(ctx.state.athletes[l.bId!]?.name);
        const score = l.win ? (l.win === 'a' ? '1 : 0' : '0 : 1') : '';
        return html`<li data-key="${`kmb-${m.id}-${l.index}`}"><span class="pn">${`${n}.`}</span> ${l.label} <span class="mute">${`${an} — ${bn}`}</span>${score ? html` <b>${score}</b>` : ''}</li>`;
      });
      return versioned(html`<li class="kom-mm${m.res ? ' done' : ''}" data-key="${`kmm-${m.id}`}"><div class="row"><span class="pn">${`${k + 1}.`}</span><span><b>${`${na} — ${nb}`}</b> <small class="mute">${`${m.label} · встреча № ${m.no}`}</small></span><span class="grow"></span>${matSelect(m, mats)}</div>${
        rows.length ? html`<ol class="kom-bouts">${rows}</ol>` : ''
      }</li>`, shown);
    });
    return html`<div class="mat-box kom-matbox${b.mat ? '' : ' nomat'}" data-key="${`kmat-${b.mat}`}"><div class="mb-head"><h3>${b.title}</h3></div>${
      items.length ? html`<ol class="mb-list kom-list">${items}</ol>` : html`<p class="mute small">Пока пусто</p>`
    }</div>`;
  };
  const body = boxes.map(boxHtml);
  return html`<section class="card kom-mats" id="komMats"><div class="row"><h2>${`Кто на каких ${w.matsPrep} борется`}</h2><span class="grow"></span><button type="button" class="btn" data-act="${matsActs.komSpread}">${`Распределить ${w.byMats}`}</button></div>
<p class="mute small">${`По порядку проведения. Встреч: ${ev.order.length} · схваток: ${bouts}`}</p>
<div class="mat-boxes">${body}</div><p class="mute small">${note(w)}</p></section>`;
}
