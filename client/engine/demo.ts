// Sample tournaments of fictitious athletes, for trying the program out: a small example and a
// trial competition of 100 entries, all weighed. A fixed generator drives every choice, so the
// same button always gives the same entry list (the big sample's weights aside).
import type { AgeGroup, Athlete, SexCode, Settings, SportId } from '../model/documents';
import { newSampleAthleteId } from '../model/ids';
import { ageGroupFor, weightFor } from './athletes';
import { localDate } from './dates';
import { DEFAULT_SETTINGS, GAMES_EXTRA, groupName, normSport, presetAges, startingAges } from './presets';

const SURNAMES = [
  'Иванов', 'Петров', 'Сидоров', 'Смирнов', 'Кузнецов', 'Попов', 'Васильев', 'Соколов', 'Михайлов', 'Новиков',
  'Фёдоров', 'Морозов', 'Волков', 'Алексеев', 'Лебедев', 'Семёнов', 'Егоров', 'Павлов', 'Козлов', 'Степанов',
  'Николаев', 'Орлов', 'Андреев', 'Макаров', 'Никитин', 'Захаров', 'Зайцев', 'Соловьёв', 'Борисов', 'Яковлев',
  'Григорьев', 'Романов', 'Воробьёв', 'Сергеев', 'Кузьмин', 'Фролов', 'Александров', 'Дмитриев', 'Королёв', 'Гусев',
  'Киселёв', 'Ильин', 'Максимов', 'Поляков', 'Сорокин', 'Медведев',
];
const MALE = [
  'Александр', 'Дмитрий', 'Максим', 'Сергей', 'Андрей', 'Алексей', 'Артём', 'Илья', 'Кирилл',
  'Михаил', 'Никита', 'Матвей', 'Роман', 'Егор', 'Арсений', 'Иван', 'Денис', 'Тимофей',
];
const FEMALE = [
  'Анастасия', 'Мария', 'Анна', 'Виктория', 'Екатерина', 'Наталья', 'Полина',
  'Елизавета', 'Дарья', 'Александра', 'Софья', 'Варвара', 'Алиса', 'Ксения',
];
const PATRONYMICS: ReadonlyArray<readonly [string, string]> = [
  ['Александрович', 'Александровна'], ['Сергеевич', 'Сергеевна'], ['Андреевич', 'Андреевна'], ['Дмитриевич', 'Дмитриевна'],
  ['Игоревич', 'Игоревна'], ['Олегович', 'Олеговна'], ['Викторович', 'Викторовна'], ['Николаевич', 'Николаевна'],
];
const CLUBS: ReadonlyArray<readonly [string, string]> = [
  ['Клуб Север', 'Белов А. В.'], ['Клуб Юг', 'Чернов С. П.'], ['Клуб Восток', 'Громов И. Н.'], ['Клуб Запад', 'Тихонов В. А.'],
  ['Клуб Центр', 'Русаков Д. Е.'], ['Клуб Олимп', 'Ветров П. С.'], ['СШ Динамо', 'Крылов О. Г.'], ['СШ Локомотив', 'Зимин А. А.'],
  ['СШ Спартак', 'Лаптев Р. М.'], ['СШ Торпедо', 'Мельников Ю. К.'],
];
const BIG_RANKS = ['б/р', 'б/р', 'б/р', '3 юн.', '2 юн.', '1 юн.', '3 разряд'];

/** The female form of a surname. */
export function femaleSurname(s: string): string {
  if (s.endsWith('ь')) return `${s.slice(0, -1)}я`;
  if (s.endsWith('й')) return s;
  return `${s}а`;
}

/** The linear congruential generator of the samples. */
export function sampleGenerator(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 9301 + 49297) % 233280;
    return state / 233280;
  };
}

export interface DemoOptions {
  sport: SportId | string;
  big: boolean;
  /** The device creating the sample becomes the main computer. */
  deviceId: string;
  now?: Date;
  /** The browser's random source, for the big sample's weights. */
  random?: () => number;
}

export interface DemoPlan {
  settings: Settings;
  athletes: Athlete[];
  label: string;
  message: string;
}

function sampleGroup(sport: SportId, big: boolean, year: number): AgeGroup {
  const [y1, y2] = big && sport !== 'games' ? [2012, 2014] : [2018, 2019];
  const wanted = big && sport !== 'games' ? (sport === 'sambo' ? 's12' : 'u13') : 'u9';
  const pool = sport === 'games' ? [...presetAges('games', year), ...GAMES_EXTRA()] : presetAges(sport, year);
  // The new tournament's starting group stands in when the sport has no such preset.
  const base = pool.find((g) => g.id === wanted) ?? startingAges(sport, year)[0] ?? pool[0]!;
  const g: AgeGroup = { ...base, y1, y2, min: year - y2, max: year - y1 };
  g.name = groupName(g, year);
  return g;
}

/** Mean weight by birth year, then the noise, rounded to half a kilogram and clamped. */
function weightOf(o: { sport: SportId; big: boolean; by: number; female: boolean; lcg: () => number; random: () => number }): number {
  const heavy = o.big && o.sport !== 'games';
  let mean: number;
  if (heavy) mean = ({ 2012: 50, 2013: 46, 2014: 42 } as Record<number, number>)[o.by] ?? 46;
  else if (o.big) mean = o.by === 2018 ? 28 : 25.5;
  else mean = o.by === 2018 ? 27 : 24.5;
  if (o.female && o.big) mean -= heavy ? 2 : 1;
  let noise: number;
  if (o.big) {
    // Box–Muller: a standard normal deviate from two uniform values.
    const u = Math.max(o.random(), 1e-12);
    const v = o.random();
    noise = Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v) * (o.sport === 'games' ? 3.8 : 6);
  } else {
    noise = (o.lcg() + o.lcg() + o.lcg() + o.lcg() - 2) * 4.3;
  }
  const [lo, hi] = heavy ? [24, 85] : [18, 40];
  return Math.min(hi, Math.max(lo, Math.round((mean + noise) * 2) / 2));
}

const pad2 = (n: number): string => String(n).padStart(2, '0');

/** The settings and the weighed entry list of a sample tournament, and the texts to show. */
export function demo(o: DemoOptions): DemoPlan {
  const sport = normSport(o.sport);
  const now = o.now ?? new Date();
  const random = o.random ?? Math.random;
  const year = now.getFullYear();
  const big = !!o.big;
  const group = sampleGroup(sport, big, year);
  const settings: Settings = {
    ...DEFAULT_SETTINGS(year, sport),
    ages: [group],
    adminId: o.deviceId,
    date: localDate(now),
    demo: true,
    name: big ? 'Пробное соревнование: открытое первенство (100 участников)' : 'Пример: открытое первенство клуба',
    place: 'Спортивный зал',
    judge: 'Судья Пример',
    secretary: 'Секретарь Пример',
  };
  if (big) settings.tatami = 4;

  const count = big ? 100 : 56;
  const lcg = sampleGenerator(big ? 11 : 7);
  const pick = <T>(list: readonly T[]): T => list[Math.min(list.length - 1, Math.floor(lcg() * list.length))]!;
  const clubs = big ? CLUBS : CLUBS.slice(0, 6);
  const used = new Set<string>();
  const stamp = now.getTime();
  const athletes: Athlete[] = [];
  for (let i = 0; i < count; i++) {
    const g: SexCode = sport === 'games' ? 'x' : (big ? i >= 70 : i % 4 === 3) ? 'f' : 'm';
    const female = g === 'f';
    let name = '';
    for (let tries = 0; tries < 1000; tries++) {
      const surname = pick(SURNAMES);
      const given = pick(female ? FEMALE : MALE);
      const [pm, pf] = pick(PATRONYMICS);
      name = `${female ? femaleSurname(surname) : surname} ${given} ${female ? pf : pm}`;
      if (!used.has(name)) break;
    }
    used.add(name);
    const by = group.y1! + Math.min(group.y2! - group.y1!, Math.floor(lcg() * (group.y2! - group.y1! + 1)));
    const month = 1 + Math.min(11, Math.floor(lcg() * 12));
    const day = 1 + Math.min(27, Math.floor(lcg() * 28));
    const kg = weightOf({ sport, big, by, female, lcg, random });
    const [club, coach] = pick(clubs);
    const rank = big ? pick(BIG_RANKS) : 'б/р';
    const age = ageGroupFor(settings, by, year);
    const w = weightFor(settings, age, g, kg);
    athletes.push({
      id: newSampleAthleteId(i, stamp),
      name,
      dob: `${by}-${pad2(month)}-${pad2(day)}`,
      by,
      g,
      decl: w ?? '',
      club,
      region: big ? 'Москва' : '',
      coach,
      rank,
      ias: '',
      level: '',
      age,
      kg,
      cat: w,
      status: w ? 'ok' : 'reg',
    });
  }
  const years = `${group.y1}–${group.y2}`;
  const message = big
    ? `Пробное соревнование создано: 100 участников (${sport === 'games' ? 'смешанные пары' : '70 юношей и 30 девушек'}), ${years} г.р., все взвешены. Откройте «Жеребьёвка и протоколы».`
    : 'Пример загружен: 56 участников 2018–2019 г.р. Откройте «Жеребьёвка и протоколы».';
  return { settings, athletes, label: big ? 'Создаём пробное соревнование' : 'Загружаем пример', message };
}
