// The screen state of the draw screen: the list filters, the exchange of positions under way and
// whether the plan of the mats is folded. The selected category is the shared `ui.cat`.
import { defineSlice } from '../foundation';

export interface SetkiState {
  /** Age group and gender filters of the category list ('' = all). */
  age: string;
  g: string;
  /** The first position picked for an exchange. */
  swap: { cat: string; i: number } | null;
  /** The card of the mats' plan is folded. */
  planFolded: boolean;
  /** After a category was chosen: bring its view into sight once it is drawn. */
  reveal: boolean;
  /**
   * The row whose selectors carry all their options. The others carry only the chosen one (a
   * list of 150 categories would otherwise hold 2,700 options) and get the rest when touched.
   */
  hot: string | null;
}

export const setkiState = defineSlice<SetkiState>('setki', () => ({ age: '', g: '', swap: null, planFolded: false, reveal: false, hot: null }));
