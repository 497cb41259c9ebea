// The judges' panel's own view state on this device: whether the finals card is open, and the
// place selector being touched.
import { defineSlice } from '../foundation';

export interface JudgesState {
  finals: boolean;
  /**
   * The one selector of a crew or final place that carries every judge as an option. The others
   * carry only the chosen judge (8 mats and the finals would otherwise hold tens of thousands of
   * options) and get the rest when touched.
   */
  hot: string | null;
}

export const judgesState = defineSlice<JudgesState>('judges', () => ({ finals: false, hot: null }));
