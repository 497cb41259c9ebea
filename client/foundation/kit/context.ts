// What every screen is a function of.
import type { Replica } from '../../model/collections';
import type { EffectiveSettings } from '../../model/documents';
import type { Store } from '../store/types';
import type { Ui } from '../shell/ui-state';

export interface ScreenContext {
  /** The replica of the whole tournament (collection maps are replaced on every change). */
  readonly state: Replica;
  /** The page's navigation state and the shared list filters. */
  readonly ui: Ui;
  /** The settings every rule is read from. */
  readonly settings: EffectiveSettings;
  readonly store: Store;
  /** Rendering for print or a saved document: names in full. */
  readonly print: boolean;
}
