// Names and sport-dependent words used across the screens.
import type { SamboDiscipline, SportId } from '../model/documents';
import { normDisc, normSport } from './presets';

export const DISC_NAMES: Readonly<Record<SamboDiscipline, { name: string; dative: string }>> = {
  sport: { name: 'Спортивное самбо', dative: 'спортивному самбо' },
  combat: { name: 'Боевое самбо', dative: 'боевому самбо' },
  both: { name: 'Спортивное и боевое самбо', dative: 'спортивному и боевому самбо' },
  beach: { name: 'Пляжное самбо', dative: 'пляжному самбо' },
};

export const DISC_IDS: readonly SamboDiscipline[] = ['sport', 'combat', 'both', 'beach'];

/** The sports by their own names, as offered when choosing one (a sambo tournament is named by its discipline). */
export const SPORT_NAMES: Readonly<Record<SportId, string>> = {
  judo: 'Дзюдо',
  sambo: 'Самбо',
  games: 'Игры в борьбу',
};

export interface SportWords {
  sport: SportId;
  /** "Дзюдо", the sambo discipline's name, "Игры в борьбу". */
  name: string;
  dative: string;
  /** "Татами" / "Ковёр". */
  mat: string;
  /** Lower case: "татами" / "ковёр". */
  matLower: string;
  /** Genitive singular: "татами" / "ковра" ("Порядок схваток на ковра…", "Судья-секретарь ковра 2"). */
  matGen: string;
  /** Lower-case plural genitive: "татами" / "ковров". */
  mats: string;
  /** Plural nominative, lower case and capitalised: "татами" / "ковры", "Татами" / "Ковры". */
  matsNom: string;
  matsNomCap: string;
  /** Prepositional: "на одном татами" / "ковре", "на разных татами" / "коврах". */
  matPrep: string;
  matsPrep: string;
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
    matLower: judo ? 'татами' : 'ковёр',
    matGen: judo ? 'татами' : 'ковра',
    mats: judo ? 'татами' : 'ковров',
    matsNom: judo ? 'татами' : 'ковры',
    matsNomCap: judo ? 'Татами' : 'Ковры',
    matPrep: judo ? 'татами' : 'ковре',
    matsPrep: judo ? 'татами' : 'коврах',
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

/** "Татами 2" / "Ковёр 2". */
export function matTitle(sport: unknown, n: number): string {
  return `${sportWords(sport).mat} ${n}`;
}
