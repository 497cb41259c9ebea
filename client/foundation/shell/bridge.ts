// The bridge object `window.__judo`, through which the team module and tests reach the page.
import { hasStore, state, store, ui } from '../app-context';
import { access, actions, bridgeExtras } from './registry';

export function publishBridge(engine: unknown): void {
  const bridge: Record<string, unknown> = {
    state,
    ui,
    A: actions,
    J: engine,
  };
  Object.defineProperty(bridge, 'access', { get: () => access().bridge(), enumerable: true });
  // Read-only: the bridge hands out the store, it never lets anyone replace it.
  Object.defineProperty(bridge, 'store', { get: () => (hasStore() ? store() : null), enumerable: true });
  Object.assign(bridge, bridgeExtras);
  (globalThis as { __judo?: unknown }).__judo = bridge;
}
