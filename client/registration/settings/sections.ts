// Blocks that other parts of the application add to the card "Экраны для зала" (the copies of
// the tournament and the automatic copies), in the order they register.
import type { ScreenContext } from '../../foundation/shell/registry';

const sections: Array<(ctx: ScreenContext) => string> = [];

export function registerTurnirSection(fn: (ctx: ScreenContext) => string): void {
  sections.push(fn);
}

export function turnirSections(ctx: ScreenContext): string {
  return sections.map((fn) => fn(ctx)).join('');
}
