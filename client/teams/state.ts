// Screen state of the team competitions, per window: the open protocol, the manual-draw panel,
// the draw position chosen for an exchange, and the age group and gender picked in the settings
// form before they are saved. Kept out of the settings so that two windows never fight over them.
import { defineSlice } from '../foundation';

export const teamsState = defineSlice('komandy', () => ({
  open: null as string | null,
  man: false,
  sel: null as number | null,
  fAge: null as string | null,
  fG: null as 'm' | 'f' | null,
}));

export type TeamsState = ReturnType<typeof teamsState.get>;
