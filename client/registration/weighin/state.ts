// The screen state of the weigh-in: the add form as typed, and the athletes weighed from the list
// while its cursor is in it (they stay where they were until the cursor leaves the list, so rows
// never jump under the hands of someone typing weights one after another).
import { defineSlice } from '../../foundation';

export const ADD_FIELDS = ['name', 'dob', 'g', 'kg', 'club', 'coach', 'rank'] as const;
export type AddField = (typeof ADD_FIELDS)[number];
export type AddDraft = Record<AddField, string>;

export interface WeighState {
  draft: Partial<AddDraft> | undefined;
  kept: Set<string>;
}

export const weighState = defineSlice<WeighState>('weighin', () => ({ draft: undefined, kept: new Set() }));
