// The weigh-in protocol, the mandate commission's protocol and the judges' list.
import { html, JE, type SafeHtml } from '../foundation';
import { wholeName } from '../documents';
import { judgesOf } from '../judges';
import { reportSheet } from './frame';
import { officialNames, POSITIONS, ROLE_CHIEF, ROLE_DOCTOR, ROLE_SECRETARY, ROLE_WEIGH } from './officials';
import type { ReportInput } from './input';

const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();
const kgText = (kg: unknown): string => String(Number(kg)).replace('.', ',');

export const TEXT_MANDATE_EMPTY = 'Протокол появится после взвешивания: в нём считаются допущенные к соревнованиям.';

export function weighProtocol(t: ReportInput): SafeHtml {
  const J = JE();
  const s = t.settings;
  const groups = J.weighGroups(t);
  const team = s.mode === 'kom';
  const cols = team ? 10 : 9;
  let n = 0;
  const body = groups.length
    ? groups.map(
        (g) => html`<tr class="rp-group"><td colspan="${cols}">${`${g.ageName || 'без группы'}, ${J.GENDER_WORD[g.g] ?? ''}, ${g.w ? J.weightLabel(g.w) : 'без категории'} — ${g.rows.length} чел.`}</td></tr>${g.rows.map(
          (r) =>
            html`<tr><td>${String(++n)}</td><td>${r.lot === null ? '—' : String(r.lot)}</td><td>${J.GENDER_SHORT_PRINT[r.a.g] ?? ''}</td><td>${kgText(r.a.kg)}</td><td class="rp-nm">${wholeName(
              r.a.name,
            )}</td><td>${str(r.a.club)}</td><td>${str(r.a.rank)}</td><td>${J.fmtDob(r.a)}</td><td>${str(r.a.coach)}</td>${team ? html`<td>${r.main ? 'основной' : 'запасной'}</td>` : ''}</tr>`,
        )}`,
      )
    : Array.from({ length: 5 }, (_, i) => html`<tr><td>${String(i + 1)}</td>${Array.from({ length: cols - 1 }, () => html`<td></td>`)}</tr>`);
  return reportSheet(
    {
      key: 'weigh',
      head: 'Протокол взвешивания',
      sign: [
        [ROLE_WEIGH, officialNames(ROLE_WEIGH, s)],
        [ROLE_DOCTOR, officialNames(ROLE_DOCTOR, s)],
        [ROLE_CHIEF, officialNames(ROLE_CHIEF, s)],
        [ROLE_SECRETARY, officialNames(ROLE_SECRETARY, s)],
      ],
    },
    html`<table class="rp-table rp-weigh"><thead><tr><th>№</th><th>Жребий</th><th>Пол</th><th>Вес</th><th>Ф. И. О.</th><th>Команда</th><th>Разряд/<br>звание</th><th>Дата<br>рождения</th><th>Тренер</th>${
      team ? html`<th>В команде</th>` : ''
    }</tr></thead><tbody>${body}</tbody></table>${
      team ? html`<p class="doc-note">В команде: первый спортсмен клуба в весовой категории — основной, остальные — запасные.</p>` : ''
    }<p class="rp-total"><b>Всего участников</b> ${String(J.weighedAthletes(t).length)}</p>`,
    s,
  );
}

const GENDER_HEAD: Readonly<Record<string, string>> = { m: 'Юноши', f: 'Девушки', x: 'Mix', b: 'Боевое самбо' };

export function mandateProtocol(t: ReportInput): SafeHtml {
  const J = JE();
  const s = t.settings;
  const m = J.mandateTables(t);
  const sign = [
    [ROLE_CHIEF, officialNames(ROLE_CHIEF, s)],
    [ROLE_SECRETARY, officialNames(ROLE_SECRETARY, s)],
  ] as const;
  if (!m.tables.length) return reportSheet({ key: 'mandate', head: 'Протокол мандатной комиссии', landscape: true, sign: [...sign] }, html`<p class="doc-empty">${TEXT_MANDATE_EMPTY}</p>`, s);
  const wText = (w: string) => (w ? J.weightLabel(w).replace(/^до /, '') : 'б/к');
  const tables = m.tables.map((tb) => {
    const cols = tb.weights.flatMap((w) => w.ranks.map((r) => `${w.w}|${r}`));
    return html`<h3 class="rp-h3">${`${GENDER_HEAD[tb.g] ?? ''} ${tb.ageName}`.trim()}</h3><table class="rp-table rp-mandate"><thead><tr><th rowspan="3">№<br>п/п</th><th rowspan="3">Субъект</th><th colspan="${String(
      cols.length,
    )}">Весовые категории</th><th rowspan="3">Всего</th></tr><tr>${tb.weights.map((w) => html`<th colspan="${String(w.ranks.length)}">${wText(w.w)}</th>`)}</tr><tr>${tb.weights.map((w) =>
      w.ranks.map((r) => html`<th class="rp-rank">${J.rankText(r)}</th>`),
    )}</tr></thead><tbody>${tb.rows.map(
      (row, i) => html`<tr><td>${String(i + 1)}</td><td class="rp-club">${row.club || '—'}</td>${cols.map((c) => html`<td>${row.cells[c] ? String(row.cells[c]) : ''}</td>`)}<td><b>${String(row.total)}</b></td></tr>`,
    )}<tr class="rp-sum"><td></td><td>Итого по разрядам</td>${cols.map((c) => html`<td>${String(tb.byColumn[c] ?? 0)}</td>`)}<td><b>${String(tb.total)}</b></td></tr><tr class="rp-sum"><td></td><td>Итого по весовым категориям</td>${tb.weights.map(
      (w) => html`<td colspan="${String(w.ranks.length)}">${String(tb.byWeight[w.w] ?? 0)}</td>`,
    )}<td><b>${String(tb.total)}</b></td></tr></tbody></table>`;
  });
  return reportSheet(
    { key: 'mandate', head: 'Протокол мандатной комиссии', landscape: true, sign: [...sign] },
    html`${tables}<h3 class="rp-h3">Разряды и звания</h3><table class="rp-table rp-ranks"><thead><tr>${m.ranks.map((r) => html`<th>${J.rankText(r.rank)}</th>`)}<th>Всего</th></tr></thead><tbody><tr>${m.ranks.map(
      (r) => html`<td>${String(r.n)}</td>`,
    )}<td><b>${String(m.total)}</b></td></tr></tbody></table>`,
    s,
  );
}

/** "Список судейской коллегии": by position in the list's order, then name. */
export function judgesList(t: ReportInput): SafeHtml {
  const s = t.settings;
  const order: readonly string[] = POSITIONS;
  const rank = (role: string) => {
    const i = order.indexOf(role);
    return i >= 0 ? i : role ? order.length : order.length + 1;
  };
  const list = judgesOf(s)
    .filter((j) => j.name)
    .sort((x, y) => rank(x.role) - rank(y.role) || x.name.localeCompare(y.name, 'ru'));
  return reportSheet(
    { key: 'judges', head: 'Список судейской коллегии', sign: [[ROLE_CHIEF, officialNames(ROLE_CHIEF, s)]] },
    html`<table class="rp-table rp-judges"><thead><tr><th>№</th><th>Должность</th><th>Фамилия, имя, отчество</th><th>Категория</th><th>Город</th></tr></thead><tbody>${
      list.length
        ? list.map((j, i) => html`<tr><td>${String(i + 1)}</td><td>${j.role}</td><td>${j.name}</td><td>${j.cat}</td><td>${j.city}</td></tr>`)
        : html`<tr><td>1</td><td></td><td></td><td></td><td></td></tr>`
    }</tbody></table>`,
    s,
  );
}
