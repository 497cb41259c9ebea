// The lines pasted into the import card and not loaded yet: they survive every render.
import { defineSlice } from '../../foundation';

export const importState = defineSlice('import', () => ({ roster: '' }));
