// The final block: under a regulation other than "during", the finals (and under "end_both" the
// bronze bouts) wait until no other bout is left, or until the secretary opens the block by hand.
import type { Settings } from '../../model/documents';
import { sportWords } from '../sports';
import { categoryBouts, isLaidOut } from './category-bouts';
import type { ScheduleCategory } from './estimate';
import { reglamentLabel, reglamentOf, type Reglament } from './rules';
import { sameRules } from '../same-rules';

export interface FinalBlock {
  reglament: Reglament;
  /** Ready and pending bouts of every laid-out category outside the final block. */
  left: number;
  /** Final-block bouts may be called. */
  open: boolean;
  /** Opened by hand while other bouts remain. */
  manual: boolean;
}

const cache = new WeakMap<object, { settings: Settings; value: FinalBlock }>();

/** The state of the final block. Memoised by the identity of the list and of the settings. */
export function finalBlock(list: readonly ScheduleCategory[], settings: Settings): FinalBlock {
  const hit = cache.get(list);
  if (hit && sameRules(hit.settings, settings)) return hit.value;
  const reglament = reglamentOf(settings);
  let left = 0;
  for (const c of list) if (c && isLaidOut(c)) left += categoryBouts(c, settings).beforeFinals;
  const byHand = settings?.finalsOpen === true;
  const value: FinalBlock = Object.freeze({
    reglament,
    left,
    open: reglament === 'during' || byHand || left === 0,
    manual: reglament !== 'during' && byHand && left > 0,
  });
  cache.set(list, { settings, value });
  return value;
}

export interface FinalsCard {
  /** Shown only when the regulation is not "during". */
  show: boolean;
  title: string;
  /** The regulation's label and a full stop. */
  rule: string;
  /** What happens to the final-block bouts now. */
  text: string;
  /** The one button of the card, if any. */
  button: null | {
    act: 'finalsOpenNow' | 'finalsHold';
    label: string;
    /** The question asked before the action, with its confirming button. */
    confirm?: { text: string; yes: string };
  };
}

/** The card "Финальный блок" of the draw screen. */
export function finalsCard(list: readonly ScheduleCategory[], settings: Settings): FinalsCard {
  const fb = finalBlock(list, settings);
  const both = fb.reglament === 'end_both';
  const kinds = both ? 'Схватки за 3-е место и финалы' : 'Финалы';
  const card: FinalsCard = { show: fb.reglament !== 'during', title: 'Финальный блок', rule: `${reglamentLabel(settings)}.`, text: '', button: null };
  if (fb.open) {
    card.text = `${kinds} идут${fb.manual ? ' (финальный блок открыт вручную)' : ''}.`;
    if (fb.manual) card.button = { act: 'finalsHold', label: 'Снова отложить до конца соревнований' };
  } else {
    card.text = `${kinds} отложены до конца соревнований. До финального блока осталось схваток: ${fb.left}`;
    const mats = sportWords(settings?.sport).mats;
    card.button = {
      act: 'finalsOpenNow',
      label: 'Начать финальный блок сейчас',
      confirm: {
        text: `Начать финальный блок сейчас? Схватки за 1-е${both ? ' и 3-е' : ''} место появятся в очереди ${mats}, даже если остались другие схватки.`,
        yes: 'Начать',
      },
    };
  }
  return card;
}

/** "Начать финальный блок сейчас": the settings document to write, and the message. */
export function finalsOpenNow<T extends Settings>(settings: T): { doc: T; message: string } {
  return { doc: { ...settings, finalsOpen: true }, message: 'Финальный блок начат' };
}

/** "Снова отложить до конца соревнований". */
export function finalsHold<T extends Settings>(settings: T): { doc: T; message: string } {
  const doc = { ...settings };
  delete doc.finalsOpen;
  return { doc, message: 'Финалы снова отложены до конца соревнований' };
}
