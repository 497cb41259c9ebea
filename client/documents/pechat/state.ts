// The filters of the "Шахматки" card: stage (games), age group and one weight category.
import { defineSlice } from '../../foundation';

export interface PechatState {
  /** Games stage key, '' for both. */
  stage: string;
  /** Age group id, '' for all. */
  age: string;
  /** A category (its base id in the games, so both stages go), '' for all weights. */
  w: string;
}

export const pechatState = defineSlice<PechatState>('pechat', () => ({ stage: '', age: '', w: '' }));
