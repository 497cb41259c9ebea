// The result files: the results table, the site's table and data, the federation's spreadsheet,
// and the signature that tells whether the published results are still the current ones.
import type { EffectiveSettings } from '../../model/documents';
import { makeXlsx } from '../xlsx-writer';
import { csvFile, plainCell, quotedCell } from './csv';
import { dobText, levelText, placeText, resultRows, text, titleWithGroup, type ResultRow, type TournamentData } from './rows';

export interface SiteRow {
  age: string;
  gender: string;
  weight: string;
  /** The number, or "3(1)" for a shared third place. */
  place: number | string;
  name: string;
  dob: string;
  rank: string;
  team: string;
  coach: string;
  finished: boolean;
}

export interface SiteData {
  tournament: string;
  date: string;
  days: number;
  place: string;
  address: string;
  organizer: string;
  sport: string;
  chief: string;
  secretary: string;
  rows: SiteRow[];
}

export const SITE_SPORT: Readonly<Record<string, string>> = { judo: 'дзюдо', sambo: 'самбо', games: 'игры в борьбу' };

/** "2026-05-30" → "30.05.2026"; anything else as it stands. */
export function dmyDate(date: unknown): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text(date));
  return m ? `${m[3]}.${m[2]}.${m[1]}` : text(date);
}

/** The category title's parts: the age (all but the last two), the gender and the weight. */
export function titleParts(title: string): { age: string; gender: string; weight: string } {
  const parts = title.split(', ');
  const weight = parts.length >= 1 ? parts[parts.length - 1]! : '';
  const gender = parts.length >= 2 ? parts[parts.length - 2]! : '';
  return { age: parts.slice(0, -2).join(', '), gender, weight };
}

function siteRow(r: ResultRow): SiteRow {
  const a = r.athlete;
  return {
    ...titleParts(r.title),
    place: r.sub ? placeText(r) : r.place,
    name: text(a?.name) || r.athleteId,
    dob: dobText(a),
    rank: text(a?.rank),
    team: text(a?.club),
    coach: text(a?.coach),
    finished: r.finished,
  };
}

/** The officials the site data names: [chief, secretary]. */
export type Officials = (s: EffectiveSettings) => { chief: string; secretary: string };

/** The site data: the tournament and one row per place. */
export function siteData(d: TournamentData, s: EffectiveSettings, officials: { chief: string; secretary: string }): SiteData {
  const days = Math.floor(Number(s.days));
  return {
    tournament: text(s.name),
    date: dmyDate(s.date),
    days: days >= 1 ? days : 1,
    place: text(s.place),
    address: text(s.address),
    organizer: text(s.orgName),
    sport: SITE_SPORT[s.sport] ?? SITE_SPORT.judo!,
    chief: officials.chief,
    secretary: officials.secretary,
    rows: resultRows(d.athletes, d.cats, s).map(siteRow),
  };
}

/** h = h × 31 + code, in 32-bit signed arithmetic. */
function hash(t: string): number {
  let h = 0;
  for (let i = 0; i < t.length; i++) h = (Math.imul(h, 31) + t.charCodeAt(i)) | 0;
  return h;
}

/**
 * The signature of what a publication carries: the number of rows, "-", and the hash of every
 * published field (the tournament, its date and officials, and every field of every row), so
 * that any correction counts as a change. Empty without rows.
 */
export function siteSignature(data: SiteData): string {
  if (!data.rows.length) return '';
  const head = [data.tournament, data.date, data.days, data.place, data.address, data.organizer, data.sport, data.chief, data.secretary].join('|');
  const rows = data.rows.map((r) => [r.age, r.gender, r.weight, r.place, r.name, r.dob, r.rank, r.team, r.coach, r.finished ? 1 : 0].join('\u0001')).join('\u0002');
  return `${data.rows.length}-${(hash(`${head}|${rows}`) >>> 0).toString(36)}`;
}

/** "itogi-dlya-sayta.csv": the tournament's pairs, an empty line, the header and the rows. */
export function siteCsv(data: SiteData): string {
  const lines: unknown[][] = [
    ['Соревнование', data.tournament],
    ['Дата', data.date],
    ['Место проведения', [data.place, data.address].filter(Boolean).join(', ')],
    ['Проводящая организация', data.organizer],
    ['Вид спорта', data.sport],
    ['Главный судья', data.chief],
    ['Главный секретарь', data.secretary],
    [],
    ['Возрастная группа', 'Пол', 'Весовая категория', 'Место', 'Фамилия Имя', 'Дата рождения', 'Разряд, звание', 'Команда (организация)', 'Тренер'],
    ...data.rows.map((r) => [r.age, r.gender, r.weight, r.place, r.name, r.dob, r.rank, r.team, r.coach]),
  ];
  return csvFile(lines, plainCell);
}

/** "rezultaty.csv": every value quoted, one line per place. */
export function resultsCsv(d: TournamentData, s: EffectiveSettings): string {
  const lines: unknown[][] = [['Категория', 'Место', 'Спортсмен', 'Дата рождения', 'Уровень', 'ID IAS', 'Организация', 'Регион или округ']];
  for (const r of resultRows(d.athletes, d.cats, s)) {
    const a = r.athlete;
    lines.push([titleWithGroup(r), placeText(r), text(a?.name) || r.athleteId, dobText(a), levelText(a), text(a?.ias), text(a?.club), text(a?.region)]);
  }
  return csvFile(lines, quotedCell);
}

/** Points of the federation's upload by place. */
const FED_POINTS: Readonly<Record<number, number>> = { 1: 7, 2: 5, 3: 3, 5: 1 };
export const FED_COLUMNS = ['category', 'weight_category', 'full_name', 'birthday', 'rank', 'club', 'district', 'award_position', 'points', 'trainers'] as const;

/** "Иванов Иван" → "ИВАНОВ Иван". */
export function surnameUpper(name: string): string {
  const m = /^(\S+)(.*)$/s.exec(name.trim());
  return m ? m[1]!.toLocaleUpperCase('ru') + m[2] : '';
}

/** The weight as the federation writes it: the number, "св. 100" for an open weight. */
function fedWeight(w: unknown): number | string {
  const s = text(w).replace(',', '.');
  const open = s.endsWith('+');
  const n = Number(open ? s.slice(0, -1) : s);
  if (!Number.isFinite(n) || !s) return s;
  return open ? `св. ${n}` : n;
}

/** The federation's rows: places 1, 2, 3 and 5 with their points; null without any. */
export function fedTable(d: TournamentData, s: EffectiveSettings): Array<Array<string | number>> | null {
  const rows: Array<Array<string | number>> = [];
  for (const r of resultRows(d.athletes, d.cats, s)) {
    const points = FED_POINTS[r.place];
    if (points === undefined) continue;
    const a = r.athlete;
    const cat = d.cats[r.catId];
    const g = a?.g ?? cat?.g;
    rows.push([
      g === 'f' ? 'Женщины' : 'Мужчины',
      fedWeight(cat?.w ?? a?.cat),
      surnameUpper(text(a?.name) || r.athleteId),
      dobText(a),
      text(a?.rank),
      text(a?.club),
      text(a?.region),
      r.place,
      points,
      text(a?.coach),
    ]);
  }
  return rows.length ? [[...FED_COLUMNS], ...rows] : null;
}

export function fedXlsx(table: ReadonlyArray<ReadonlyArray<string | number>>): Uint8Array {
  return makeXlsx('Лист1', table, { oneDecimal: true });
}
