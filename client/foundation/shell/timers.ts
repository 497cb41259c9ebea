// The page has no threads: one event loop with a few periodic timers, hosted here.
import { PERIODS, periodicHooks, resizeHandlers, type PeriodicKind } from './registry';

function runAll(fns: Array<() => void>): void {
  for (const fn of fns) {
    try {
      fn();
    } catch (e) {
      setTimeout(() => {
        throw e;
      }, 0);
    }
  }
}

export function startTimers(): void {
  for (const kind of Object.keys(PERIODS) as PeriodicKind[]) {
    setInterval(() => runAll(periodicHooks(kind)), PERIODS[kind]);
  }
  window.addEventListener('resize', () => runAll(resizeHandlers()));
}
