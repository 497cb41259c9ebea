// The papers of the report set, in their order, each built from the data given at the moment of
// the request; the full report joins them, each from a new page.
import { html, join, JE, type SafeHtml } from '../foundation';
import { chessDoc, printable, type PrintDoc } from '../documents';
import { actSheet } from './act';
import { reportSheet } from './frame';
import { doctorReport, titlePage } from './front';
import type { ReportInput } from './input';
import { judgesList, mandateProtocol, weighProtocol } from './lists';
import { mainReport } from './main-report';
import { resultsTable, teamResults } from './results-docs';

export const TEXT_PROTOCOLS_NONE = 'Протоколы появятся после жеребьёвки.';

export interface ReportPaper {
  key: string;
  title: string;
  desc: (t: ReportInput) => string;
  file: string;
  landscape?: boolean;
  /** The paper's sheets; null when there is nothing to print yet (the message says why). */
  build: (t: ReportInput) => SafeHtml | null;
  none?: string;
}

function protocols(t: ReportInput): SafeHtml | null {
  const cats = JE().categoryList(t.athletes, t.cats, t.settings).filter((c) => printable(c));
  return cats.length ? chessDoc(cats, { s: t.settings, athletes: t.athletes, blank: false }).body : null;
}

export const PAPERS: readonly ReportPaper[] = [
  {
    key: 'title',
    title: 'Титульный лист отчёта',
    desc: () => 'Организация, название, вид спорта, сроки и место проведения, главный судья и секретарь, город и год.',
    file: 'titulnyy-list.html',
    build: titlePage,
  },
  {
    key: 'actHall',
    title: 'Акт приёма места проведения',
    desc: () => 'По вашему бланку: комиссия, адрес, решение о готовности зала, пояснения, подписи. Сведения — в форме ниже.',
    file: 'akt-priema-mesta-provedeniya.html',
    build: (t) => actSheet(t.settings),
  },
  {
    key: 'weigh',
    title: 'Протокол взвешивания',
    desc: () =>
      'По вашему образцу: по весовым категориям — номер жребия, пол, вес, ФИО, команда, разряд, дата рождения, тренер; всего участников и подписи. Жребий подставляется после жеребьёвки, до неё в графе прочерк.',
    file: 'protokol-vzveshivaniya.html',
    build: weighProtocol,
  },
  {
    key: 'mandate',
    title: 'Протокол мандатной комиссии',
    desc: () => 'По вашему образцу: команды × весовые категории × разряды, итоги по категориям и разрядам; лист альбомный.',
    file: 'otchet-mandatnoy-komissii.html',
    landscape: true,
    build: mandateProtocol,
  },
  {
    key: 'doctor',
    title: 'Отчёт врача соревнования',
    desc: () => 'По вашему образцу: 15 пунктов — сведения о соревновании и участниках подставляются, травмы и замечания — линиями для врача.',
    file: 'otchet-vracha.html',
    build: doctorReport,
  },
  {
    key: 'main',
    title: 'Отчёт главного судьи соревнования',
    desc: () => 'Общие сведения, участники, судьи, ход соревнований, призёры, командный зачёт, замечания.',
    file: 'otchet-glavnogo-sudi.html',
    build: mainReport,
  },
  {
    key: 'judges',
    title: 'Список судейской коллегии',
    desc: () => 'Приложение к отчёту главного судьи: должность, ФИО, категория, город.',
    file: 'spisok-sudeyskoy-kollegii.html',
    build: judgesList,
  },
  {
    key: 'protocols',
    title: 'Протоколы соревнований',
    desc: () => 'Шахматки всех весовых категорий: таблицы групп, схватки, оценки, время.',
    file: 'protokoly-sorevnovaniy.html',
    build: protocols,
    none: TEXT_PROTOCOLS_NONE,
  },
  {
    key: 'results',
    title: 'Итоги соревнования',
    desc: () => 'По вашему образцу: одна таблица — вес, место, № жеребьёвки, ФИО, команда, разряд, дата рождения, тренер; призёры выделены.',
    file: 'itogi-sorevnovaniya.html',
    build: resultsTable,
  },
  {
    key: 'team',
    title: 'Итоги в командном зачёте',
    desc: (t) => `Места команд${t.settings.sport === 'games' ? ' отдельно по каждой игре' : ''}: медали и очки.`,
    file: 'itogi-komandnyy-zachet.html',
    build: teamResults,
  },
];

export const FULL_FILE = 'polnyy-otchet.html';
export const FULL_TITLE = 'Полный отчёт';

export const paperOf = (key: string | undefined): ReportPaper | undefined => PAPERS.find((p) => p.key === key);

/** One paper as a document, or null with nothing to print. */
export function paperDoc(p: ReportPaper, t: ReportInput): PrintDoc | null {
  const body = p.build(t);
  return body ? { title: p.title, body, landscape: p.landscape } : null;
}

/** Every paper in order, each from a new page; a paper with nothing yet says so on its page. */
export function fullDoc(t: ReportInput): PrintDoc {
  const parts = PAPERS.map((p) => p.build(t) ?? reportSheet({ key: p.key, head: p.title }, html`<p class="doc-empty">${p.none ?? ''}</p>`, t.settings));
  return { title: FULL_TITLE, body: join(parts) };
}
