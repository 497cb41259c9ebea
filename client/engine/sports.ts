// Names and sport-dependent words used across the screens.
import type { SamboDiscipline, SportId } from '../foundation/model/documents';
import { normDisc, normSport } from './presets';

export const DISC_NAMES: Readonly<Record<SamboDiscipline, { name: string; dative: string }>> = {
  sport: { name: 'Спортивное самбо', dative: 'спортивному самбо' },
  combat: { name: 'Боевое самбо', dative: 'боевому самбо' },
  both: { name: 'Спортивное и боевое самбо', dative: 'спортивному и боевому самбо' },
  beach: { name: 'Пляжное самбо', dative: 'пляжному самбо' },
};

export interface SportWords {
  sport: SportId;
  /** "Дзюдо", the sambo discipline's name, "Игры в борьбу". */
  name: string;
  dative: string;
  /** "Татами" / "Ковёр". */
  mat: string;
  /** Lower-case plural genitive: "татами" / "ковров". */
  mats: string;
  /** "по татами" / "по коврам". */
  byMats: string;
  /** "этого татами" / "этого ковра". */
  thisMatGen: string;
  /** "этот татами" / "этот ковёр". */
  thisMat: string;
  /** "Пульт татами" / "Пульт ковра". */
  panel: string;
  /** Side a and side b colours: lower case, capitalised, genitive. */
  sideA: string;
  sideB: string;
  sideACap: string;
  sideBCap: string;
  sideAGen: string;
  sideBGen: string;
}

export function sportWords(sport: unknown, disc?: unknown): SportWords {
  const sp = normSport(sport);
  const judo = sp === 'judo';
  const name = judo ? 'Дзюдо' : sp === 'games' ? 'Игры в борьбу' : DISC_NAMES[normDisc(disc)].name;
  const dative = judo ? 'дзюдо' : sp === 'games' ? 'играм в борьбу' : DISC_NAMES[normDisc(disc)].dative;
  return {
    sport: sp,
    name,
    dative,
    mat: judo ? 'Татами' : 'Ковёр',
    mats: judo ? 'татами' : 'ковров',
    byMats: judo ? 'по татами' : 'по коврам',
    thisMatGen: judo ? 'этого татами' : 'этого ковра',
    thisMat: judo ? 'этот татами' : 'этот ковёр',
    panel: judo ? 'Пульт татами' : 'Пульт ковра',
    sideA: judo ? 'белый' : 'красный',
    sideB: 'синий',
    sideACap: judo ? 'Белый' : 'Красный',
    sideBCap: 'Синий',
    sideAGen: judo ? 'белого' : 'красного',
    sideBGen: 'синего',
  };
}
