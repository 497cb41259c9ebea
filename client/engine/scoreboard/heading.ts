// The head row of a mat's scoreboard: the mat, the category without its age description, the
// bout's stage label, and in the games the game of the stage.
import type { BoutState } from '../../model/bout-state';
import { STAGES } from '../competition/systems';

/** A part of a category title that only says the age: a span of years, "г.р." or "лет". */
export function isAgePart(part: string): boolean {
  return /\d{4}\s*[–—-]\s*\d{4}/.test(part) || /г\.\s*р\./.test(part) || /(^|[\s\d])лет($|[\s.,])/i.test(part);
}

/** "М - до 66 кг" from "2012–2013 г.р., М, до 66 кг": the parts that are not the age, then the weight. */
export function categoryHeading(title: unknown): string {
  // A games title leads with its game ("Игра «…»: …"), which the head row shows apart.
  const text = String(title ?? '').replace(/^[^:]*«[^»]*»:\s*/, '');
  const parts = text.split(',').map((p) => p.trim()).filter(Boolean);
  if (!parts.length) return '';
  const weight = parts.length > 1 ? parts.pop()! : '';
  const rest = parts.filter((p) => !isAgePart(p)).join(' ');
  if (!weight) return rest;
  return rest ? `${rest} - ${weight}` : weight;
}

/** The bout's stage label, unless it is the round robin's "Круговая". */
export function stageLabel(label: unknown): string {
  const l = typeof label === 'string' ? label.trim() : '';
  return l === 'Круговая' ? '' : l;
}

/** The name of a games stage: "Игра «Борьба за поясок»". */
export function stageName(stage: unknown): string {
  return STAGES.find((x) => x.key === stage)?.name ?? '';
}

/** The game of a games stage: "Борьба за поясок" (no word "Игра", no quotes). */
export function gameName(stage: unknown): string {
  return stageName(stage).replace(/^Игра\s*/, '').replace(/[«»"]/g, '').trim();
}

export interface BoardHead {
  /** Sambo: the stage label beside the mat. */
  matStage: string;
  /** The category heading. */
  category: string;
  /** Judo and games: the stage label after the category. */
  catStage: string;
  /** Games: the stage's name. */
  game: string;
}

export function boardHead(s: BoutState): BoardHead {
  const label = stageLabel(s.label);
  const sambo = s.sport === 'sambo';
  return {
    matStage: sambo ? label : '',
    category: categoryHeading(s.catName),
    catStage: sambo ? '' : label,
    game: s.sport === 'games' ? stageName(s.stage) : '',
  };
}
