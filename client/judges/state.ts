// The judges' panel's own view state on this device: whether the finals card is open, and the
// place selector being touched.
import { defineSlice } from '../foundation';

export interface JudgesState {
  finals: boolean;
  /**
   * The one selector of a crew or final place that carries every judge as an option (or of a
   * judge's position or category in the list, every choice). The others carry only the chosen
   * entry (8 mats and the finals would otherwise hold tens of thousands of options) and get the
   * rest when touched.
   */
  hot: string | null;
}

export const judgesState = defineSlice<JudgesState>('judges', () => ({ finals: false, hot: null }));
