// The competition engine is its own part of the page, published as the global `JE`; the
// application reaches it here, typed by the engine's own exports.
import type * as Engine from '../engine/index';

export type EngineApi = typeof Engine;

export function JE(): EngineApi {
  const e = (globalThis as { JE?: EngineApi }).JE;
  if (!e) throw new Error('the engine part of the page is missing');
  return e;
}
