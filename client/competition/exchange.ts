// The manual exchange of positions, offered while a drawn category has no result: athletes by
// club, each a chip with his position; two clicks exchange two positions.
import { JE, html, type SafeHtml } from '../foundation';
import type { CategoryEntry, ViewCtx } from './view/context';

const ELIMINATION = new Set(['ko', 'repf', 'repfin', 'repq']);
// Made on the first comparison: making a collator takes some tens of milliseconds.
let collatorMade: Intl.Collator | undefined;
const collator = { compare: (x: string, y: string) => (collatorMade ??= new Intl.Collator('ru')).compare(x, y) };

interface Chip {
  id: string;
  i: number;
  note: string;
}

export function exchangeOffered(cat: CategoryEntry): boolean {
  return !!cat.drawnAt && !JE().hasResults(cat) && cat.system !== 'solo' && (cat.slots ?? []).some((x) => JE().isAthlete(x));
}

/** The exchange screen of a category; `picked` is the first chosen position, if any. */
export function exchangeScreen(v: ViewCtx, picked: number | null): SafeHtml {
  const je = JE();
  const cat = v.cat;
  const slots = Array.isArray(cat.slots) ? cat.slots : [];
  const bracket = ELIMINATION.has(String(cat.system));
  const half = slots.length / 2;
  const groupOf = new Map<number, string>();
  for (const src of [cat.groups, cat.pgroups]) {
    for (const [k, idx] of Object.entries(src ?? {})) if (k !== 'all' && Array.isArray(idx)) for (const i of idx) groupOf.set(i, k);
  }
  const clash = je.slotClashes(cat, v.athletes);
  const clubs = new Map<string, Chip[]>();
  slots.forEach((id, i) => {
    if (!je.isAthlete(id)) return;
    const club = String(v.athletes[id]?.club ?? '').trim();
    const g = groupOf.get(i);
    const note = bracket ? (i < half ? 'верх' : 'низ') : g ? `подгруппа ${je.groupLetter(g)}` : '';
    const list = clubs.get(club) ?? [];
    list.push({ id, i, note });
    clubs.set(club, list);
  });
  const ordered = [...clubs.entries()].sort((x, y) => y[1].length - x[1].length || collator.compare(x[0] || 'Без клуба', y[0] || 'Без клуба'));
  const blocks = ordered.map(([club, chips]) => {
    chips.sort((x, y) => collator.compare(v.name(x.id), v.name(y.id)));
    const up = chips.filter((c) => c.i < half).length;
    const split = bracket && chips.length > 1 ? ` · верх ${up} · низ ${chips.length - up}` : '';
    const items = chips.map((c) => {
      const red = clash.positions.has(c.i);
      const tip = red ? (clash.kind === 'bracket' ? 'В первой схватке встречается с одноклубником' : 'В группе есть одноклубник') : '';
      const cls = `sw-chip${red ? ' clash' : ''}${picked === c.i ? ' on' : ''}`;
      return html`<button type="button" class="${cls}" data-key="${`sw-${c.i}`}" data-act="swap" data-id="${cat.id}" data-i="${String(c.i)}"${
        tip ? html` title="${tip}"` : ''
      }${picked === c.i ? html` aria-pressed="true"` : ''}><span class="sw-pos">${c.i + 1}</span> ${v.name(c.id)}${c.note ? html` <small>${c.note}</small>` : ''}</button>`;
    });
    return html`<div class="sw-club"><div class="sw-head"><b>${club || 'Без клуба'}</b> <span class="mute">${`${chips.length} чел.${split}`}</span></div><div class="sw-chips">${items}</div></div>`;
  });
  const red = clash.positions.size > 0;
  const hint = `Поменять участников местами: нажмите двоих. Число — номер места в сетке.${
    red ? ` Красным отмечены одноклубники, которые ${clash.kind === 'bracket' ? 'встречаются в первой схватке' : 'попали в одну группу'}.` : ''
  }`;
  return html`<div class="exchange"><h3>Обмен местами</h3><p class="mute small">${hint}${
    picked !== null ? html` <button type="button" class="linkbtn" data-act="swapCancel">Отменить выбор</button>` : ''
  }</p><div class="sw-clubs">${blocks}</div></div>`;
}
