// The title page of the report and the doctor's report.
import { html, JE, type EffectiveSettings, type SafeHtml } from '../foundation';
import { officialName, tournamentDates } from '../documents';
import { blank, orBlank, reportSheet } from './frame';
import { officialLine, officialOf, ROLE_CHIEF, ROLE_DOCTOR, ROLE_SECRETARY } from './officials';
import type { ReportInput } from './input';

const SPORT_WORD: Readonly<Record<string, string>> = { judo: 'дзюдо', sambo: 'самбо', games: 'борьба' };
const str = (v: unknown): string => (v === null || v === undefined ? '' : String(v)).trim();

/** "30 мая 2026 г.", or for several days "30.05.2026 – 31.05.2026". */
export function termText(s: EffectiveSettings): string {
  return Number(s.days) > 1 ? tournamentDates(s) : JE().dateInWords(s.date);
}

/** The city: the part of the address beginning "г." (up to the next comma). */
export function cityOf(s: EffectiveSettings): string {
  const m = /(?:^|[\s,])(г\.\s*[^,]+)/.exec(str(s.address)) ?? /(?:^|[\s,])(г\.\s*[^,]+)/.exec(str(s.place));
  return m ? m[1]!.trim() : '';
}

const yearOf = (s: EffectiveSettings): string => /^(\d{4})-/.exec(str(s.date))?.[1] ?? '';

export function titlePage(t: ReportInput): SafeHtml {
  const s = t.settings;
  const ages = s.ages.map((g) => g.name).filter(Boolean).join(', ');
  const where = [str(s.place), str(s.address)].filter(Boolean).join(', ');
  const city = cityOf(s);
  const year = yearOf(s);
  const person = (label: string, role: string) => {
    const line = officialLine(officialOf(role, s));
    return html`<div class="rp-tp-person"><div>${label}</div><div class="rp-tp-name">${orBlank(line, 18)}</div></div>`;
  };
  return reportSheet(
    { key: 'title', cls: 'rp-title' },
    html`<div class="rp-tp-org">${str(s.orgName) || blank(24)}</div><div class="rp-tp-band"><div class="rp-tp-big">ОТЧЁТ</div><div>о проведении соревнования</div><div class="rp-tp-tname">${orBlank(
      str(s.name),
      30,
    )}</div><div>${`по виду спорта «${SPORT_WORD[s.sport] ?? 'дзюдо'}»`}</div>${ages ? html`<div class="rp-tp-ages">${ages}</div>` : ''}</div><div class="rp-tp-facts"><div><b>Сроки проведения:</b> ${orBlank(
      termText(s),
      16,
    )}</div><div><b>Место проведения:</b> ${orBlank(where, 24)}</div></div><div class="rp-tp-people">${person('Главный судья соревнований:', ROLE_CHIEF)}${person(
      'Главный секретарь соревнований:',
      ROLE_SECRETARY,
    )}</div><div class="rp-tp-foot">${[city, year ? `${year} г.` : ''].filter(Boolean).join(', ') || blank(12)}</div>`,
    s,
  );
}

const item = (n: number, label: string, value: SafeHtml | string): SafeHtml => html`<li class="rp-item"><span class="rp-n">${`${n}.`}</span><span><b>${label}</b> ${value}</span></li>`;
const lines = (k: number): SafeHtml => html`${Array.from({ length: k }, () => html`<div class="rp-line"></div>`)}`;

/** "Отчёт руководителя медицинской службы соревнований": fifteen items and the page of the appendix. */
export function doctorReport(t: ReportInput): SafeHtml {
  const s = t.settings;
  const f = JE().reportFigures(t);
  const chief = officialOf(ROLE_CHIEF, s);
  const doctor = officialOf(ROLE_DOCTOR, s);
  const sign = [[ROLE_DOCTOR, doctor.name]] as const;
  const where = [str(s.address), str(s.place)].filter(Boolean).join(', ');
  const days = Math.max(1, Math.floor(Number(s.days)) || 1);
  const first = reportSheet(
    { key: 'doctor', head: 'Отчёт руководителя медицинской службы соревнований', sign: [...sign] },
    html`<ol class="rp-items">${[
      item(1, 'Вид спорта:', (SPORT_WORD[s.sport] ?? 'дзюдо').toUpperCase()),
      item(2, 'Наименование соревнования:', orBlank(str(s.name), 30)),
      item(3, 'Дата проведения:', orBlank(JE().dateInWords(s.date), 14)),
      item(4, 'Количество дней:', String(days)),
      item(5, 'Место проведения (адрес):', orBlank(where, 30)),
      item(6, 'Главный судья:', orBlank(chief.name ? `${officialName(chief.name)}${chief.cat ? `, ${chief.cat}` : ''}` : '', 20)),
      item(7, 'Санитарно-гигиеническое состояние мест соревнований:', 'соответствует санитарно-гигиеническим требованиям.'),
      item(8, 'Количество участников:', html`Всего: ${String(f.admitted)}; Юноши: ${String(f.boys)}; Девушки: ${String(f.girls)}.`),
      item(9, 'Допуск участников:', 'все участники допущены к соревнованиям по медицинским показаниям.'),
      item(10, 'Акт приёма места проведения:', 'прилагается.'),
      item(11, 'Медицинский персонал (врачей / медицинских сестёр / бригад скорой помощи):', html`${blank(6)} / ${blank(6)} / ${blank(6)}`),
      item(12, 'Заболевания и травмы (всего, из них лёгких / средней тяжести / тяжёлых):', html`${blank(6)}, ${blank(6)} / ${blank(6)} / ${blank(6)}${lines(2)}`),
      item(13, 'Сняты с соревнований по медицинским показаниям:', lines(2)),
      item(14, 'Недостатки в организации медицинского обеспечения:', lines(2)),
      item(15, 'Предложения:', 'предложений не было.'),
    ]}</ol>`,
    s,
  );
  const second = reportSheet(
    { key: 'doctor', sign: [...sign], cls: 'rp-doc2' },
    html`<div class="rp-band">ОТЧЁТ О МЕДИЦИНСКОМ ОБСЛУЖИВАНИИ</div><div class="rp-right">приложение № 1</div><div class="rp-frame"><span>стр.2</span></div>`,
    s,
  );
  return html`${first}${second}`;
}
