// "Отчёт главного судьи соревнований": general facts, participants, judges, the course of the
// competition and the head judge's wording, fitted to one page.
import { html, JE, type SafeHtml } from '../foundation';
import { docHeader, signatureBlock, tournamentDates } from '../documents';
import { blank } from './frame';
import { officialLine, officialNames, officialOf, ROLE_CHIEF, ROLE_SECRETARY } from './officials';
import type { ReportInput } from './input';
import { mainRep, reportNote } from './texts';

const SPORT_NAME: Readonly<Record<string, string>> = { judo: 'дзюдо', sambo: 'самбо', games: 'борьба (детские игры)' };
const RULES: Readonly<Record<string, string>> = { judo: 'дзюдо', sambo: 'самбо', games: 'борьбе' };
const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();

const row = (label: string, value: SafeHtml | string): SafeHtml => html`<tr><th>${label}</th><td>${value}</td></tr>`;
const head = (n: number, title: string): SafeHtml => html`<h3 class="rp-h3">${`${n}. ${title}`}</h3>`;
const lines = (k: number): SafeHtml => html`${Array.from({ length: k }, () => html`<div class="rp-line"></div>`)}`;

function span(ms: number): string {
  const min = Math.max(0, Math.round(ms / 60_000));
  return `${Math.floor(min / 60)} ч ${min % 60} мин`;
}

const hhmm = (t: number): string => {
  const d = new Date(t);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

export function mainReport(t: ReportInput): SafeHtml {
  const J = JE();
  const s = t.settings;
  const f = J.reportFigures(t);
  const m = mainRep(s);
  const judo = s.sport === 'judo';
  const G = J.GENDER_WORD;
  const general = html`${head(1, 'Общие сведения')}<table class="rp-facts">${[
    row('Наименование', str(s.name) || blank(24)),
    row('Вид', SPORT_NAME[s.sport] ?? 'дзюдо'),
    row('Дата', tournamentDates(s) || blank(10)),
    row('Место проведения', [str(s.place), str(s.address)].filter(Boolean).join(', ') || blank(24)),
    row('Возрастные группы', s.ages.map((g) => g.name).join(', ')),
    row(judo ? 'Татами' : 'Ковров', String(s.tatami)),
    row('Главный судья', officialLine(officialOf(ROLE_CHIEF, s)) || blank(18)),
    row('Главный секретарь', officialLine(officialOf(ROLE_SECRETARY, s)) || blank(18)),
  ]}</table>`;
  const people = html`${head(2, 'Участники')}<table class="rp-facts">${[
    row('Заявлено', String(f.declared)),
    row('Допущено (взвешено)', String(f.admitted)),
    f.addedAtWeighIn ? row('Добавлены на взвешивании', String(f.addedAtWeighIn)) : '',
    row('Команд', String(f.clubs)),
    row('Регионов', String(f.regions.length)),
    f.regions.length ? row('Регионы', f.regions.map((r) => `${r.region} — ${r.n}`).join(', ')) : '',
    row(
      'По возрастам',
      html`${f.ages.map(
        (a) => html`<div>${`${a.name} — ${a.n}${a.byGender.length > 1 ? ` (${a.byGender.map((x) => `${G[x.g] ?? x.g} — ${x.n}`).join(', ')})` : ''}`}</div>`,
      )}`,
    ),
  ]}</table>`;
  const judges = html`${head(3, 'Судейская коллегия (список судей прилагается)')}${
    f.judges.total
      ? html`<table class="rp-facts">${row('Всего судей', String(f.judges.total))}${row('По категориям', f.judges.byCat.map((c) => `${c.cat} — ${c.n}`).join(', '))}</table>`
      : html`<p>Судьи не внесены (вкладка «Судьи»).</p>`
  }`;
  const system = html`${head(4, 'Система проведения соревнования')}<p>${f.systems.length ? f.systems.join('; ') : 'определяется жеребьёвкой'}</p>`;
  const single = f.categories - f.withBouts;
  const course = html`${head(5, 'Ход соревнований')}<table class="rp-facts">${[
    row('Весовых категорий', `${f.categories}${single > 0 ? ` (со схватками — ${f.withBouts})` : ''}`),
    row('Схваток проведено', `${f.boutsDone} из ${f.boutsAll}`),
    row(judo ? 'По татами' : 'По коврам', f.perMat.map((x) => `${x.mat} — ${x.n}`).join(', ') || '—'),
    row('Средняя длительность схватки', f.meanSec ? J.mmss(f.meanSec) : '—'),
    row('Время схваток', f.lastEnd > f.firstStart && f.firstStart > 0 ? `${hhmm(f.firstStart)} – ${hhmm(f.lastEnd)} (${span(f.lastEnd - f.firstStart)})` : '—'),
    row('Как побеждали', f.wins.map((w) => `${w.label} — ${w.n}`).join(', ') || '—'),
  ]}</table>`;
  const brig = m.brig ? Number(m.brig) : NaN;
  const brigWord = Number.isFinite(brig) ? J.plural(brig, 'бригада', 'бригады', 'бригад') : 'бригады';
  const rest = html`${head(6, 'Оценка места проведения')}<p>${`Место проведения соответствует требованиям правил соревнований по ${RULES[s.sport] ?? 'дзюдо'}.`}</p>${head(
    7,
    'Характеристика и оценка проведения соревнований',
  )}<p>${m.level}</p>${head(8, 'Нарушение дисциплины, правил соревнований')}${lines(3)}<p>${m.viol}</p>${head(9, 'Медицинское обслуживание')}<p>Медицинское обслуживание осуществляли ${
    m.brig ? m.brig : blank(4)
  } ${`${brigWord} врачей.`}</p>${head(10, 'Награждение')}<p>${`Все победители и призеры награждены дипломами, медалями${m.prizes ? ', ценными призами' : ''}.`}</p>${head(
    11,
    'Оценка работы судейской коллегии',
  )}<p>${m.judges}</p>${head(12, 'Замечания и предложения')}${reportNote(s) ? html`<p class="rp-pre">${reportNote(s)}</p>` : ''}${lines(3)}`;
  return html`<section class="doc-sheet rp-doc rp-main" data-fit="1" data-doc="main">${docHeader('Отчёт главного судьи соревнований', null, null, s)}<div class="doc-body"><div class="doc-inner rp-main-inner">${general}${people}${judges}${system}${course}${rest}</div></div><footer class="doc-foot">${signatureBlock(
    [[ROLE_CHIEF, officialNames(ROLE_CHIEF, s)]],
  )}</footer></section>`;
}
