// The queue card ("Очередь"): the next bouts of the mat in calling order, each with its pair,
// their rest still due, and the button that calls it.
import { JE, displayName, html, type SafeHtml } from '../../foundation';
import type { PanelView, QueueItem } from './view';

export const QUEUE_SHOWN = 14;

export const queueEmptyText = (thisMat: string): string =>
  `Готовых схваток нет. Проведите жеребьёвку и назначьте категории на ${thisMat}.`;

function athleteHtml(v: PanelView, id: string, side: 'a' | 'b'): SafeHtml {
  const a = v.ctx.state.athletes[id];
  const rest = v.sched.restMinutes(id, v.hall);
  const about = [a?.club, a?.rank].filter((x) => typeof x === 'string' && x.trim()).join(', ');
  return html`<div class="q-ath q-${side}"><span class="q-dot"></span><span class="q-name">${displayName(a?.name ?? '')}</span>${
    rest > 0 ? html`<span class="chip warn q-rest">отдых ${rest} мин</span>` : ''
  }${about ? html`<div class="q-club mute">${about}</div>` : ''}</div>`;
}

/** The weight of a category; a team match is named by its teams (its bouts carry the weights). */
const catText = (it: QueueItem): string => (it.cat.kom ? String(it.cat.title ?? '') : JE().weightLabel(it.cat.w));

function itemHtml(v: PanelView, it: QueueItem): SafeHtml {
  const boutLabel = typeof it.bout.label === 'string' && it.bout.label !== 'Круговая' ? it.bout.label : '';
  // A team bout: its weight first, then the team match (long: it may wrap).
  const [head, label] = it.cat.kom ? [boutLabel, catText(it)] : [catText(it), boutLabel];
  const key = `${it.cat.id}|${it.bout.id}`;
  return html`<li class="q-item" data-key="${key}"><div class="q-head"><span class="q-what"><b>${head}</b>${
    label ? html` · ${label}` : ''
  } <span class="mute">№${it.bout.id.slice(1)}</span></span><button type="button" class="btn small pri q-call" data-act="load" data-cat="${it.cat.id}" data-m="${
    it.bout.id
  }" data-mat="${v.mat}">Вызвать</button></div>${athleteHtml(v, it.st.a, 'a')}${athleteHtml(v, it.st.b, 'b')}</li>`;
}

export function queueCard(v: PanelView): SafeHtml {
  const items = v.sched.queue(v.mat, v.hall).slice(0, QUEUE_SHOWN);
  const out: SafeHtml[] = [];
  items.forEach((it, i) => {
    const prev = items[i - 1];
    if (prev && prev.cat.id !== it.cat.id) {
      out.push(html`<li class="q-sep" data-key="sep-${i}-${it.cat.id}">${it.cat.kom ? 'Начало командной встречи' : 'Начало весовой категории'} ${catText(it)}</li>`);
    }
    out.push(itemHtml(v, it));
  });
  return html`<section class="card pnl-queue" id="pnlQueue"><h2>Очередь</h2>${
    items.length ? html`<ol class="q-list">${out}</ol>` : html`<p class="mute">${queueEmptyText(v.words.thisMat)}</p>`
  }</section>`;
}
