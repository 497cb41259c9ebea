// A category drawn read-only, for the participants' board: the group
// tables, the bracket round by round, the other bouts, and the places. Nothing here can be
// pressed: it is a picture of the category as the resolver reads it.
import { JE, displayName, html, words, type Athlete, type Bout, type SafeHtml, type ScreenContext } from '../../foundation';
import type { CategoryEntry } from './data';

type Resolver = ReturnType<ReturnType<typeof JE>['resolver']>;

interface View {
  ctx: ScreenContext;
  cat: CategoryEntry;
  r: Resolver;
  /** Bout id → the mat it is on now. */
  live: Map<string, number>;
}

const athleteOf = (v: View, id: string): Athlete | undefined => v.ctx.state.athletes[id] as Athlete | undefined;

function who(v: View, id: string): SafeHtml {
  const je = JE();
  if (je.isAthlete(id)) {
    const a = athleteOf(v, id);
    return html`<span class="cv-who">${displayName(a?.name ?? '') || '—'}</span>`;
  }
  return html`<span class="cv-who cv-unknown">${id === je.UNK ? '…' : '—'}</span>`;
}

function boutBox(v: View, b: Bout): SafeHtml {
  const je = JE();
  const st = v.r.st[b.id];
  if (!st || st.status === 'void') return html``;
  const res = b.res;
  const line = (side: 'a' | 'b') => {
    const id = st[side];
    const won = st.status === 'done' && st.winner === id;
    return html`<div class="cv-line${won ? ' won' : ''}">${who(v, id)}${won && res ? html`<span class="cv-res">${je.winShort(res.type, v.ctx.settings.sport)}</span>` : ''}</div>`;
  };
  const bye = st.status === 'bye';
  const label = je.stageLabel(b.label);
  const mat = v.live.get(b.id);
  return html`<div class="cv-bout cv-${st.status}${mat ? ' cv-live' : ''}" data-key="${b.id}"><div class="cv-no">№${b.id.slice(1)}${label ? ` · ${label}` : ''}${
    mat ? html` <b class="cv-onmat">сейчас: ${words().mat} ${mat}</b>` : ''
  }</div>${
    bye ? html`<div class="cv-line won">${who(v, st.winner)}</div><div class="cv-line mute">без схватки</div>` : html`${line('a')}${line('b')}`
  }</div>`;
}

function groupTable(v: View, key: string): SafeHtml {
  const t = v.r.group(key);
  if (!t || !t.rows.length) return html``;
  const title = key === 'all' ? 'Круговая' : `Подгруппа ${JE().groupLetter(key)}`;
  const comma = (n: number) => String(Math.round(n * 100) / 100).replace('.', ',');
  return html`<div class="cv-group"><h4>${title}</h4><table class="cv-table"><thead><tr><th>№</th><th>Участник</th><th class="n">Побед</th><th class="n">Баллы</th></tr></thead><tbody>${t.rows.map(
    (row, i) => {
      const a = athleteOf(v, row.id);
      return html`<tr data-key="${row.id}"><td class="n">${i + 1}</td><td>${displayName(a?.name ?? '')}<div class="mute">${a?.club ?? ''}</div></td><td class="n">${row.wins}</td><td class="n">${comma(row.pts)}</td></tr>`;
    },
  )}</tbody></table></div>`;
}

function bracket(v: View, bouts: readonly Bout[]): SafeHtml {
  const rounds = new Map<number, Bout[]>();
  for (const b of bouts) {
    const r = b.round as number;
    let l = rounds.get(r);
    if (!l) rounds.set(r, (l = []));
    l.push(b);
  }
  const cols = [...rounds.keys()].sort((x, y) => x - y);
  return html`<div class="cv-bracket">${cols.map((r) => html`<div class="cv-round">${rounds.get(r)!.map((b) => boutBox(v, b))}</div>`)}</div>`;
}

function places(v: View): SafeHtml {
  const p = JE().computePlaces(v.cat, v.ctx.settings);
  if (!p.rows.length) return html``;
  const rows = [...p.rows].sort((x, y) => x.place - y.place);
  return html`<div class="cv-places"><h3>Места</h3><ol>${rows.map((row) => {
    const a = athleteOf(v, row.id);
    return html`<li data-key="${row.id}"><b class="cv-place">${row.place}</b> ${displayName(a?.name ?? '')} <span class="mute">${a?.club ?? ''}</span></li>`;
  })}</ol></div>`;
}

/** The drawn category as a picture: groups, bracket, other bouts, places. */
export function categoryBody(ctx: ScreenContext, cat: CategoryEntry): SafeHtml {
  const r = JE().resolver(cat, ctx.settings);
  const live = new Map<string, number>();
  if (!ctx.print) {
    for (const [id, d] of Object.entries(ctx.state.tatami)) {
      if (d && d.catId === cat.id && typeof d.matchId === 'string' && d.phase !== 'end') live.set(d.matchId, Number(id.slice(1)) || 0);
    }
  }
  const v: View = { ctx, cat, r, live };
  const groupKeys = Object.keys(cat.groups && typeof cat.groups === 'object' ? cat.groups : {}).sort();
  const inBracket = r.bouts.filter((b) => typeof b.round === 'number' && !b.group);
  const points = cat.system === 'pen6' || cat.system === 'lose2';
  const bracketBouts = points ? [] : inBracket;
  const rest = r.bouts.filter((b) => !bracketBouts.includes(b));
  const restByLabel = new Map<string, Bout[]>();
  for (const b of rest) {
    const key = b.group && b.group !== 'all' ? `Подгруппа ${JE().groupLetter(b.group)}` : JE().stageLabel(b.label);
    let l = restByLabel.get(key);
    if (!l) restByLabel.set(key, (l = []));
    l.push(b);
  }
  return html`<div class="cv">${groupKeys.length ? html`<div class="cv-groups">${groupKeys.map((k) => groupTable(v, k))}</div>` : ''}${
    bracketBouts.length ? html`<h3>Сетка</h3><div class="cv-scroll">${bracket(v, bracketBouts)}</div>` : ''
  }${[...restByLabel].map(([label, list]) => html`<div class="cv-block"><h4>${label || 'Схватки'}</h4><div class="cv-flow">${list.map((b) => boutBox(v, b))}</div></div>`)}${places(
    v,
  )}</div>`;
}
