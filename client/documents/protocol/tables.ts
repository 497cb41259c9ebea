// The tables of a protocol: a round-robin group's cross table, the places list, and the athlete
// tables of the two elimination-by-points systems.
import { html, join, JE, type Bout, type SafeHtml } from '../../foundation';
import { nameParts, wholeName } from '../print/names';
import { athleteOf, clubLine, type CatView } from './context';

/** Points with a decimal comma. */
export const points = (n: number): string => (Number.isInteger(n) ? String(n) : String(Math.round(n * 100) / 100).replace('.', ','));

function nameCell(v: CatView, id: string, no?: number): SafeHtml {
  const a = athleteOf(v, id);
  const { surname, rest } = nameParts(a ? wholeName(a.name) : id);
  const club = clubLine(a);
  return html`${no !== undefined ? `${no}. ` : ''}<b>${surname}</b>${rest ? ` ${rest}` : ''}${club ? html`<div class="pr-small">${club}</div>` : ''}`;
}

/** The slot-ordered members of a group. */
function members(v: CatView, key: string): string[] {
  const J = JE();
  const idx = v.cat.groups?.[key];
  const slots = v.cat.slots ?? [];
  const out: string[] = [];
  for (const i of Array.isArray(idx) ? idx : []) {
    const id = slots[i];
    if (J.isAthlete(id) && !out.includes(id)) out.push(id);
  }
  return out;
}

/** The group's bout between two athletes that counts for the table (not a tie-break bout), when decided. */
function pairBout(v: CatView, key: string, x: string, y: string): Bout | null {
  let found: Bout | null = null;
  for (const b of v.r.bouts) {
    if (b.group !== key || b.tb) continue;
    const st = v.r.st[b.id]!;
    if (st.status !== 'done') continue;
    if ((st.a === x && st.b === y) || (st.a === y && st.b === x)) found = b;
  }
  return found;
}

function cell(v: CatView, key: string, row: string, col: string): SafeHtml {
  if (row === col) return html`<td class="pr-diag"></td>`;
  if (v.c.blank) return html`<td></td>`;
  const b = pairBout(v, key, row, col);
  if (!b || !b.res) return html`<td></td>`;
  const J = JE();
  const st = v.r.st[b.id]!;
  const mySide = st.a === row ? 'a' : 'b';
  const won = st.winner === row;
  const parts = [won ? J.winShort(b.res.type, v.c.s.sport) || '+' : '·', J.scoreText(b.res, v.c.s, mySide), J.mmss(b.res.sec)].filter(Boolean);
  return html`<td class="${won ? 'pr-won' : 'pr-lost'}">${parts.join(' ')}</td>`;
}

function circleLine(v: CatView): SafeHtml {
  const J = JE();
  const c = J.circlePoints(v.c.s.circle);
  const names: Record<string, string> = {
    clean: 'чистая победа',
    pts: 'по баллам',
    ptsNo: 'по баллам, у проигравшего нет баллов',
    min: 'минимальное преимущество',
  };
  const list = J.CIRCLE_KEYS.map((k) => `${names[k]} ${points(c[k][0])} : ${points(c[k][1])}`).join(', ');
  return html`<p class="pr-note pr-legend">Баллы в круге: ${list}. Место выше у того, у кого баллов в круге больше.</p>`;
}

/** A group's cross table, with the tie note when its order stays undecided. */
export function groupTable(v: CatView, key: string): SafeHtml {
  const J = JE();
  const ids = members(v, key);
  if (!ids.length) return html``;
  const t = v.r.group(key);
  const rows = new Map((t?.rows ?? []).map((r) => [r.id, r]));
  const sambo = v.c.s.sport === 'sambo';
  const head = key === 'all' ? '' : `Группа ${J.groupLetter(key)}`;
  const tie =
    !v.c.blank && t && t.complete && t.unresolved && t.ties.length
      ? html`<p class="pr-note">Равенство побед и баллов: ${t.ties.map((g) => g.map((id) => wholeName(athleteOf(v, id)?.name ?? id)).join(', ')).join('; ')}</p>`
      : '';
  return html`<div class="pr-group">${head ? html`<h4 class="pr-gh">${head}</h4>` : ''}<table class="pr-gt"><thead><tr><th>Спортсмен</th>${ids.map(
    (_, i) => html`<th class="pr-n">${i + 1}</th>`,
  )}<th>Побед</th><th>${sambo ? 'Баллы в круге' : 'Баллы'}</th></tr></thead><tbody>${ids.map((id, i) => {
    const r = rows.get(id);
    return html`<tr><td class="pr-who">${nameCell(v, id, i + 1)}</td>${ids.map((col) => cell(v, key, id, col))}<td class="pr-n">${
      v.c.blank || !r ? '' : r.wins
    }</td><td class="pr-n">${v.c.blank || !r ? '' : points(r.pts)}</td></tr>`;
  })}</tbody></table>${sambo ? circleLine(v) : ''}${tie}</div>`;
}

/** The places list: place (and the sub-rank in games), name, club; places 1–3 tinted. */
export function placesList(v: CatView, opts: { heading?: boolean; pending?: string } = {}): SafeHtml {
  const J = JE();
  const p = J.computePlaces(v.cat, v.c.s);
  const head = opts.heading === false ? '' : html`<h3 class="pr-h">Места</h3>`;
  if (!p.rows.length) return opts.pending ? html`<div class="pr-places-box">${head}<p class="pr-note">${opts.pending}</p></div>` : html``;
  const byGroup = v.cat.system === 'fours';
  let lastGroup: string | undefined;
  const items: SafeHtml[] = [];
  for (const row of p.rows) {
    if (byGroup && row.group !== lastGroup) {
      lastGroup = row.group;
      items.push(html`<li class="pr-pg">Подгруппа ${J.groupLetter(row.group ?? '')}</li>`);
    }
    const a = athleteOf(v, row.id);
    const club = clubLine(a);
    items.push(
      html`<li class="pr-place${row.place <= 3 ? ` p${row.place}` : ''}"><span class="pr-pn">${row.place}${row.sub ? ` (${row.sub})` : ''}</span><span class="pr-pw"><b>${
        wholeName(a?.name ?? row.id)
      }</b>${club ? html`<span class="pr-small"> ${club}</span>` : ''}</span></li>`,
    );
  }
  const note = !p.finished && opts.pending ? html`<p class="pr-note">${opts.pending}</p>` : '';
  return html`<div class="pr-places-box">${head}<ol class="pr-places">${join(items)}</ol>${note}</div>`;
}

/** The athlete tables of elimination by points (one per subgroup). */
export function pointsTables(v: CatView): SafeHtml {
  const J = JE();
  const sys = v.cat.system === 'lose2' ? 'lose2' : 'pen6';
  const stats = sys === 'pen6' ? J.pen6Stat(v.cat, v.c.s) : J.lose2Stat(v.cat, v.c.s);
  const byId = new Map(stats.map((x) => [x.id, x]));
  const places = new Map(J.computePlaces(v.cat, v.c.s).rows.map((r) => [r.id, r.place]));
  const pg = v.cat.pgroups ?? {};
  const keys = Object.keys(pg).sort();
  const slots = v.cat.slots ?? [];
  return join(
    keys.map((key) => {
      const ids = (pg[key] ?? []).map((i) => slots[i]).filter((id): id is string => J.isAthlete(id));
      const head = keys.length > 1 ? html`<h4 class="pr-gh">Подгруппа ${J.groupLetter(key)}</h4>` : '';
      const full = !v.c.blank;
      return html`<div class="pr-group">${head}<table class="pr-gt"><thead><tr><th>№</th><th>Спортсмен</th>${
        full ? html`<th>Схваток</th><th>Побед</th><th>${sys === 'pen6' ? 'Штрафные' : 'Очки'}</th><th>Положение</th>` : ''
      }</tr></thead><tbody>${ids.map((id) => {
        const st = byId.get(id);
        const no = st?.n ?? slots.indexOf(id) + 1;
        if (!full) return html`<tr><td class="pr-n">${no}</td><td class="pr-who">${nameCell(v, id)}</td></tr>`;
        const place = places.get(id);
        const state = place ? `${place}-е место` : st?.out ? `выбыл в ${st.out}-м круге` : 'борется';
        return html`<tr><td class="pr-n">${no}</td><td class="pr-who">${nameCell(v, id)}</td><td class="pr-n">${st ? st.win + st.loss : 0}</td><td class="pr-n">${
          st?.win ?? 0
        }</td><td class="pr-n">${points(st?.pen ?? 0)}</td><td><span class="pr-chip">${state}</span></td></tr>`;
      })}</tbody></table></div>`;
    }),
  );
}
