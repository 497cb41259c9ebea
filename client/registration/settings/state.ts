// The screen state of the tournament screen: unsaved edits of its forms and the ticked age groups.
import { defineSlice } from '../../foundation';
import type { Drafts } from './drafts';

export interface TurnirState {
  drafts: Drafts;
  /** The ticked rows of the age-group table. */
  ageSel: Set<string>;
}

export const turnirState = defineSlice<TurnirState>('turnir', () => ({ drafts: {}, ageSel: new Set() }));
