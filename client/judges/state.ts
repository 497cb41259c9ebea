// The judges' panel's own view state on this device: whether the finals card is open.
import { defineSlice } from '../foundation';

export interface JudgesState {
  finals: boolean;
}

export const judgesState = defineSlice<JudgesState>('judges', () => ({ finals: false }));
