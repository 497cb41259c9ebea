import type { BrowserContext, LaunchOptions } from 'playwright-core';

export const CHROMIUM: string;
export const LAUNCH_ARGS: string[];
export function launchChromium(opts?: Partial<LaunchOptions> & Record<string, unknown>): Promise<{
  context: BrowserContext;
  close(): Promise<void>;
}>;
