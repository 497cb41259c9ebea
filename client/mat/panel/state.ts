// What the panel keeps between renders on this device: whether the bout record card is open.
// The undo stacks and the commit guard live with the write path (board-binding).
import { defineSlice } from '../../foundation';

export interface PanelState {
  /** The bout record card is expanded (the default). */
  secOpen: boolean;
}

export const panelState = defineSlice<PanelState>('panel', () => ({ secOpen: true }));
