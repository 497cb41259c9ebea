// The screen state of the athletes screen: what was typed into the form, kept over renders so
// that a change arriving from another device never wipes a half-filled form.
import { defineSlice } from '../../foundation';

export const FORM_FIELDS = ['decl', 'name', 'dob', 'g', 'age', 'club', 'region', 'coach', 'rank', 'ias', 'level'] as const;
export type FormField = (typeof FORM_FIELDS)[number];
export type FormDraft = Record<FormField, string>;

export interface AthletesState {
  /** The form as typed; undefined shows the edited athlete (or an empty form). */
  form: Partial<FormDraft> | undefined;
}

export const athletesState = defineSlice<AthletesState>('athletes', () => ({ form: undefined }));
