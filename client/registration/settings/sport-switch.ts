// Switching a tournament to another sport or sambo discipline: the new settings and the questions.
import { JE } from '../../foundation';
import type { SamboDiscipline, Settings, SportId } from '../../foundation';

export function sportQuestion(sport: SportId, hasDraw: boolean): string {
  return (
    `Переключить турнир на «${JE().SPORT_NAMES[sport]}»? Возрастные группы, веса и время заменятся стандартными для этого вида спорта.` +
    (hasDraw ? ' Жеребьёвка и результаты будут удалены.' : '')
  );
}

export const sportToast = (sport: SportId): string => `Турнир переключён на «${JE().SPORT_NAMES[sport]}»`;

/** The settings after a change of sport: the sport and the starting groups a new tournament of it gets. */
export function withSport(s: Settings, sport: SportId | string, year: number): Settings {
  const sp = JE().normSport(sport);
  return { ...s, sport: sp, ages: JE().startingAges(sp, year, s.disc) };
}

export function discQuestion(disc: SamboDiscipline, redo: boolean): string {
  return (
    `Переключить турнир на «${JE().DISC_NAMES[disc].name}»? Возрастные группы, весовые категории и время схваток заменятся стандартными для этой дисциплины.` +
    (disc === 'both' ? ' Мужчины и женщины пойдут по весам спортивного самбо, БС — по весам боевого.' : '') +
    (redo ? ' Взвешивание и жеребьёвку потребуется провести заново.' : '')
  );
}

export const discToast = (disc: SamboDiscipline): string =>
  `Вид соревнований: ${JE().DISC_NAMES[disc].name}. Веса и время заменены на стандартные.`;

/** The settings after a change of sambo discipline: the discipline and all of its groups. */
export function withDisc(s: Settings, disc: SamboDiscipline | string, year: number): Settings {
  const d = JE().normDisc(disc);
  return { ...s, disc: d, ages: JE().presetAges('sambo', year, d) };
}
