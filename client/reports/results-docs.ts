// "Итоги соревнования" (one table of the places of every drawn category) and "Итоги в командном
// зачёте" (the standings by club).
import { html, JE, type SafeHtml } from '../foundation';
import { officialsRows, wholeName } from '../documents';
import { reportSheet } from './frame';
import type { ReportInput } from './input';

const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();
export const TEXT_TEAM_EMPTY = 'Командный зачёт появится после первых результатов';

type PlaceRow = { id: string; place: number; sub?: number };

/** Places from 5 on shared by several are written as a range ("5-6"); a sub-rank in parentheses. */
export function placeLabels(rows: readonly PlaceRow[]): string[] {
  const count = new Map<number, number>();
  for (const r of rows) count.set(r.place, (count.get(r.place) ?? 0) + 1);
  return rows.map((r) => {
    const k = count.get(r.place) ?? 1;
    const base = r.place >= 5 && k > 1 ? `${r.place}-${r.place + k - 1}` : String(r.place);
    return r.sub ? `${base} (${r.sub})` : base;
  });
}

export function resultsTable(t: ReportInput): SafeHtml {
  const J = JE();
  const s = t.settings;
  const cats = J.drawnCategories(t.athletes, t.cats, s);
  const lots = J.drawNumbers(t);
  let block = '';
  const body = cats.map((c) => {
    const w = str(c.cat.w);
    const label = w ? J.weightLabel(w) : '';
    const blockTitle = label && c.title.endsWith(`, ${label}`) ? c.title.slice(0, -label.length - 2) : c.title;
    const headRow = blockTitle !== block ? html`<tr class="rp-block"><td colspan="8">${blockTitle}</td></tr>` : '';
    block = blockTitle;
    const places = J.computePlaces(c.cat, s);
    const rows = places.rows.filter((r) => r.place <= 6);
    const labels = placeLabels(rows);
    const weightCell = (n: number) => html`<td class="rp-wcell" rowspan="${String(n)}"><span>${label || c.title}</span></td>`;
    if (!rows.length) return html`${headRow}<tr>${weightCell(1)}<td colspan="7" class="rp-none">${places.finished ? '—' : 'категория не завершена'}</td></tr>`;
    return html`${headRow}${rows.map((r, i) => {
      const a = t.athletes[r.id];
      const lot = lots.get(r.id);
      return html`<tr class="${r.place <= 3 ? 'rp-prize' : ''}">${i === 0 ? weightCell(rows.length) : ''}<td>${labels[i]!}</td><td>${lot ? String(lot) : ''}</td><td><b>${wholeName(
        a?.name ?? r.id,
      )}</b></td><td>${str(a?.club)}</td><td>${str(a?.rank)}</td><td>${J.fmtDob(a)}</td><td>${str(a?.coach)}</td></tr>`;
    })}`;
  });
  return reportSheet(
    { key: 'results', head: 'Итоги соревнования', sign: officialsRows(s).filter(([role]) => role !== 'Зам. главного судьи') },
    cats.length
      ? html`<table class="rp-table rp-results"><thead><tr><th>Вес</th><th>Место</th><th>№<br>жр.</th><th>Ф. И. О.</th><th>Команда</th><th>Разряд</th><th>Дата рождения</th><th>Тренер</th></tr></thead><tbody>${body}</tbody></table>`
      : html`<p class="doc-empty">Итоги появятся после жеребьёвки.</p>`,
    s,
  );
}

export function teamResults(t: ReportInput): SafeHtml {
  const J = JE();
  const s = t.settings;
  const list = J.tournamentStandings(t.cats, t.athletes, s);
  const shown = list.filter((st) => st.rows.length);
  const several = list.length > 1;
  const body = shown.length
    ? html`<p>${`Очки за места: ${s.teamPts}`}</p><table class="rp-table rp-team"><thead><tr><th>Место</th><th>Команда</th><th>1 место</th><th>2 место</th><th>3 место</th><th>5 место</th><th>Очки</th></tr></thead><tbody>${shown.map(
        (st) =>
          html`${several ? html`<tr class="rp-block"><td colspan="7">${st.title}</td></tr>` : ''}${st.rows.map(
            (r, i) => html`<tr class="${i < 3 ? 'rp-prize' : ''}"><td>${String(i + 1)}</td><td>${r.club}</td><td>${String(r.g)}</td><td>${String(r.s)}</td><td>${String(r.b)}</td><td>${String(
              r.f,
            )}</td><td><b>${String(r.pts)}</b></td></tr>`,
          )}`,
      )}</tbody></table>`
    : html`<p class="doc-empty">${TEXT_TEAM_EMPTY}</p>`;
  return reportSheet({ key: 'team', head: 'Итоги в командном зачёте', sign: officialsRows(s).filter(([role]) => role !== 'Зам. главного судьи') }, body, s);
}
