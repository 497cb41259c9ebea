// Win types per sport: their order (also the tie-break order), labels and short codes.
import type { SportId } from '../../model/documents';

export const WIN: Readonly<Record<string, string>> = Object.freeze({
  ippon: 'Иппон',
  awasete: 'Вадза-ари авасэтэ иппон',
  waza: 'Вадза-ари',
  yuko: 'Юко',
  hansoku: 'Хансоку-макэ',
  fusen: 'Фусен-гачи',
  kiken: 'Кикен-гачи',
  hantei: 'Решение судей',
  chist: 'Чистая победа',
  sub: 'Болевой приём',
  adv: 'Преимущество 8 баллов',
  points: 'По баллам',
  act: 'По активности',
  warn: 'По предупреждениям',
  snyat: 'Снятие врачом',
  early: 'Досрочная победа (3 балла)',
});

export const WIN_SHORT: Readonly<Record<string, string>> = Object.freeze({
  ippon: 'И',
  awasete: 'ВИ',
  waza: 'В',
  yuko: 'Ю',
  hansoku: 'Х',
  fusen: 'Ф',
  kiken: 'К',
  hantei: 'Р',
  chist: 'Ч',
  sub: 'Бл',
  adv: 'П8',
  points: 'Б',
  act: 'А',
  warn: 'Пр',
  snyat: 'СВ',
  early: 'Д',
});

const WIN_OTHER: Readonly<Record<string, string>> = {
  hansoku: 'Дисквалификация соперника',
  fusen: 'Неявка соперника',
  kiken: 'Отказ соперника',
};
const SHORT_OTHER: Readonly<Record<string, string>> = { fusen: 'НЯ', kiken: 'О' };

const ORDER: Readonly<Record<SportId, readonly string[]>> = {
  judo: ['ippon', 'awasete', 'waza', 'yuko', 'hansoku', 'fusen', 'kiken', 'hantei'],
  sambo: ['chist', 'sub', 'adv', 'points', 'act', 'warn', 'snyat', 'hansoku', 'fusen', 'kiken', 'hantei'],
  games: ['early', 'points', 'warn', 'hantei', 'hansoku', 'fusen', 'kiken'],
};

const sportOf = (sport: unknown): SportId => (sport === 'sambo' || sport === 'games' ? sport : 'judo');
const has = (o: Readonly<Record<string, string>>, k: unknown): k is string =>
  typeof k === 'string' && Object.prototype.hasOwnProperty.call(o, k);

/** The sport's win-type keys in order. */
export function winKeys(sport: unknown): readonly string[] {
  return ORDER[sportOf(sport)];
}

/** [key, label] pairs in the sport's order. */
export function winTypes(sport: unknown): [string, string][] {
  return winKeys(sport).map((k) => [k, winLabel(k, sport)]);
}

export function winLabel(key: unknown, sport?: unknown): string {
  if (sportOf(sport) !== 'judo' && has(WIN_OTHER, key)) return WIN_OTHER[key]!;
  return has(WIN, key) ? WIN[key]! : '';
}

export function winShort(key: unknown, sport?: unknown): string {
  if (sportOf(sport) !== 'judo' && has(SHORT_OTHER, key)) return SHORT_OTHER[key]!;
  return has(WIN_SHORT, key) ? WIN_SHORT[key]! : '';
}
