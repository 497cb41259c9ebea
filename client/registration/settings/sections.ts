// Blocks that other parts of the application add to the card "Экраны для зала" (the copies of
// the tournament and the automatic copies), in the order they register.
import { join, type SafeHtml, type ScreenContext } from '../../foundation';

const sections: Array<(ctx: ScreenContext) => SafeHtml> = [];

export function registerTurnirSection(fn: (ctx: ScreenContext) => SafeHtml): void {
  sections.push(fn);
}

export function turnirSections(ctx: ScreenContext): SafeHtml {
  return join(sections.map((fn) => fn(ctx)));
}
